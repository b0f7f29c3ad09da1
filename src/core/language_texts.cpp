/*
 * Holds the built-in English wording in one constant table and serves texts from a per-object
 * array indexed by the same numbers. setDefaults copies the table into that array and setText
 * replaces single places in it, so whichever runs last decides what text returns. defaultText and
 * designedCaption bypass the array: they read the constant wording alone, whatever has been loaded
 * into an object. Numbers that are out of range or have no wording give an empty string rather
 * than an error.
 */
#include "core/language_texts.h"

#include <array>

namespace tarvo {
namespace {

// One built-in text with its position. The number is written out instead of following from the
// order of the rows, so the table can have gaps: 0, 9 and 12 have no row.
struct Row {
    // Must lie in 0..kCount - 1, because setDefaults uses it as an index without a test: with
    // kCount at 133 the last row, 132, takes the last place, and a row 133 needs a larger kCount
    // first. Each number belongs in one row only; of two rows with the same number, setDefaults
    // would keep the later and defaultText return the earlier.
    int number;
    // Decoded as UTF-8 at each use and otherwise passed on as written: the blank at the end of 92
    // stays, and marks such as %1 are not filled in by the methods here.
    const char *wording;
};

// Built-in English wording, typos included: users and translations know
// these texts as they stand.
constexpr Row kDefaults[] = {
    {1, "My Organization Tree:"},
    {2, "Files in current directory:"},
    {3, "Volume:"},
    {4, "Virtual Playlist"},
    {5, "Search:"},
    {6, "Media Names"},
    {7, "Total Files"},
    {8, "Selected Entries:"},
    {10, "Media Information:"},
    {11, "Play All Playlists"},
    {13, "Play Selected"},
    {14, "Enable ID3 Read"},
    {15, "My Computer Operations Menu"},
    {16, "My Playlists Operations Menu"},
    {17, "My Media CDs Operations Menu"},
    {18, "Left Click: Moves selected Up, Right Click: Moves selected to Top."},
    {19, "Left Click: Moves selected Down, Right Click: Moves selected to Bottom."},
    {20, "Play the Current playlist."},
    {21, "Attempt to Stop the currently selected Media Player."},
    {22, "Randomize the current playlist."},
    {23, "Sort in Ascending order"},
    {24, "Sort in Descending order"},
    {25, "Show the commands Menu."},
    {26, "Show the preferences Menu."},
    {27, "<none>"},
    {28, "Please go to the prefrences menu and specify the location of: "},
    {29, "Please go to My Computer and choose a Directory"},
    {30, "Save to PLS file"},
    {31, "Save to M3U file"},
    {32, "Can't Save! Please Choose a Playlist to Save or Not in Playlist Mode."},
    {33, "Please Enter Playlist Name."},
    {34, "Nothing was entered."},
    {35, "Artist:"},
    {36, "Title:"},
    {37, "Album:"},
    {38, "Year:"},
    {39, "Path:"},
    {40, "Only Drives and Folders can be dropped on the Virtual Playlist."},
    {41, "Are you sure you want to Revert the current Playlist?  All Changes will be Lost!"},
    {42, "My Computer"},
    {43, "My Playlists"},
    {44, "My Media CDs"},
    {45, "This Media CD is not inserted!  Please insert the selected Media CD in your CD Drive and retry."},
    {46, "Please Enter a New Playlist Name."},
    {47, "Are you sure you want to DELETE the currently selected Playlist: "},
    {48, "Please Choose a Playlist to Delete."},
    {49, "Can't Add Files Here."},
    {50, ";Please Enter a New Playlist Name for: "},
    {51, "Tarvo was NOT able to create the Playlists directory."},
    {52, "Add M3U playlist"},
    {53, "Add PLS playlist"},
    {54, "This will convert your previously saved Tarvo v2.0 Playlists to Tarvo v3.0 Playlists.  Do you wish to proceed?"},
    {55, "Conversion Complete.  Do you want to delete your Tarvo v2.0 Playlists?"},
    {56, "Please enter a name for your new Media CD."},
    {57, "The Selected Drive is not a CD-ROM!"},
    {58, "Are you sure you want to DELETE the currently selected Media CD, called: "},
    {59, "Please Choose an Media CD to Delete."},
    {60, "Can't Save or not in Media CD Mode."},
    {61, "Select all entries that have..."},
    {62, "Couldn't Load Language file."},
    {63, "Add New Media CD"},
    {64, "Remove Media CD"},
    {65, "Rename Media CD"},
    {66, "Save Media CD"},
    {67, "Edit ID3 Tag"},
    {68, "Delete Selected"},
    {69, "Delete All but Selected"},
    {70, "Delete All"},
    {71, "Delete Broken Files"},
    {72, "Select that Have..."},
    {73, "Revert Playlist"},
    {74, "Clone Selected"},
    {75, "Move Selected to Top"},
    {76, "Move Selected to Bottom"},
    {77, "Select All"},
    {78, "Invert Selection"},
    {79, "About Tarvo."},
    {80, "Add Selected Files."},
    {81, "Add Directory"},
    {82, "Add Files."},
    {83, "New Playlist"},
    {84, "Delete Playlist"},
    {85, "Rename Playlist"},
    {86, "Import a Playlist File"},
    {87, "Convert Playlist"},
    {88, "Save Playlist"},
    {89, "Save Playlist As.."},
    // Not filled by language plug-ins (the position is unused in their
    // lists): always this wording.
    {90, "Files not added because their names could not be read: "},
    {91, "There is nothing in your playlist."},
    {92, "Length: "},
    {93, "Please Enter a New Media CD Name for: "},
    {94, "Please go to My Computer and choose a Directory."},
    {95, "Play This Drive"},
    {96, "Play This Folder"},
    {97, "Play Selected"},
    {98, "Search Type: Partial Search, Full Display.  Click to change to Partial Search, Partial Display."},
    {99, "Search Type: Partial Search, Partial Display.  Click to change to Exact Search."},
    {100, "Search Type: Exact Search, Full Display.  Click to change to Partial Search, Full Display."},
    {101, "This feature only works when WinAMP or NAD is running and must be selected."},
    {102, "There is Nothing Selected."},
    {103, "Show Tarvo"},
    {104, "Exit Tarvo"},
    {105, "Play All Playlists (Randomized)"},
    {106, "Enqueue Playlist"},
    {107, "Enqueue Selected"},
    {108, "Show File Info"},
    {109, "Move Selected Up"},
    {110, "Move Selected Down"},
    {111, "Exit"},
    {112, "Display All Media CDs"},
    {113, "Display All Saved Playlists"},
    {114, "List Name"},
    {115, "Export To"},
    {116, "Send To"},
    {117, "Select"},
    {118, "Move"},
    {119, "Delete"},
    {120, "Tarvo can not watch every sub-directory of the Auto Playlister's directory: the system's limit of "
          "watched directories (fs.inotify.max_user_watches) was reached.  New files in the others are found "
          "every 30 seconds."},
    // What became of files and commands handed to a player ("%1" the player).
    {121, "%1 ended before it had every file: %2 of %3 files arrived."},
    {122, "%1 can not be given files to enqueue: %2 of %3 files arrived."},
    {123, "%1 can not carry out this command: %2."},
    {124, "The link to %1 was lost while files were handed over (%2 of %3 had arrived); Tarvo starts it again."},
    {125, "%1 stopped taking files: %2 of %3 files were handed over."},
    {126, "%1 is driven by another Tarvo window; this one leaves it alone."},
    {127, "Handing files to %1: %2 of %3."},
    {128, "%1 has been handed %2 files."},
    {129, "%1 does not answer; Tarvo takes it as not running for now."},
    {130, "Left out of the list, as a name with a line break cannot be one of its lines: %1"},
    {131, "Left out of the list, as a name with a line break cannot be one of its lines: %1 and %2 more"},
    {132, "%1 can not be given names with a line break: %2 of %3 files arrived."},
};

} // namespace

QString LanguageTexts::text(int n) const
{
    // Both ends are tested because the array access itself has no fallback: 132 is the last number
    // that reaches it, while -1 and 133 give an empty string. An empty result therefore does not
    // tell an unset text from a bad number.
    return n >= 0 && n < kCount ? m_texts[n] : QString();
}

void LanguageTexts::setText(int n, const QString &text)
{
    // A number outside the table is dropped without notice, so the array never grows past kCount.
    // An empty text is stored like any other and does not bring the built-in wording back.
    if (n >= 0 && n < kCount)
        m_texts[n] = text;
}

void LanguageTexts::setDefaults()
{
    // Only positions that have a row are written. Whatever setText put at 0, 9 or 12 stays, while
    // texts set earlier at the other positions are overwritten, so wording meant to replace a
    // default has to be set after this call.
    for (const Row &row : kDefaults)
        m_texts[row.number] = QString::fromUtf8(row.wording);
}

QString LanguageTexts::defaultText(int n)
{
    // Searched row by row, since the gaps make a row's index differ from its number: number 10 is
    // the ninth row. The order of the rows does not matter to the result.
    for (const Row &row : kDefaults)
        if (row.number == n)
            return QString::fromUtf8(row.wording);
    // Reached for the gaps in the table as well as for negative numbers and those past the last
    // row.
    return QString();
}

// Starts from the built-in wording, not from the loaded texts, so a caption does not change with
// setText. For 20 the table holds a longer sentence, and for 92 the same word with a blank behind
// it.
QString LanguageTexts::designedCaption(int n)
{
    switch (n) {
    case 20: return QStringLiteral("Play Current Playlist");
    case 92: return QStringLiteral("Length:");
    // Any other number gets its table wording: 21 gives the sentence about stopping the player,
    // and 9, which has no row, gives an empty string.
    default: return defaultText(n);
    }
}

} // namespace tarvo
