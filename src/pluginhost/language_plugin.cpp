#include "pluginhost/language_plugin.h"

#include "core/language_texts.h"
#include "pluginhost/string_list.h"
#include "tarvo/plugin_abi.h"

#include <QFile>
#include <QLibrary>

namespace tarvo {
namespace {

// Main list. Every position is also kept as a language text, so windows
// made later find the wording in the table; rows without a control are
// texts only.
constexpr LanguageRow kMainFirst[] = {
    {1, "lblMyOrgTree"},
    {2, "lblFilesInDir"},
    {3, "VolumeLabel", nullptr, "pnlVolume", 5},
    {4, "lblVirtualPlaylist"},
    {5, "lblSearch", nullptr, "txtSearch", 5},
    {6}, {7},
    {8, "lblSelected"},
    {10, "lblInformation"},
    {11, "mnuPlayAllPlaylists"},
    {13, "mnuPlaySelected"},
    {14, "mnuEnableID3Read"},
    {15}, {16}, {17}, {18}, {19},
    {20, "mnuPlayCurrentPlaylist"},
    {21}, {22}, {23}, {24}, {25}, {26}, {27}, {28}, {29}, {30}, {31}, {32}, {33}, {34},
    {35, "lblArtist"},
    {36, "lblTitle"},
    {37, "lblAlbum"},
    {38, "lblYear"},
    {39, "lblPath"},
    {40}, {41}, {42}, {43}, {44}, {45}, {46}, {47}, {48}, {49}, {50}, {51},
    {52, "AddM3UPlaylist"},
    {53, "AddPLSPlaylist"},
    {54}, {55}, {56}, {57}, {58}, {59}, {60}, {61}, {62},
    {63, "AddNewMediaCD", "AddNewMediaCD1"},
    {64, "RemoveMediaCD"},
    {65, "RenameMediaCD"},
    {66, "SaveMediaCD"},
    {67, "mnuID3"},
    {68, "RemoveAllSelected"},
    {69, "RemoveAllbutSelected"},
    {70, "RemoveAll"},
    {71, "RemoveAllDeadFiles"},
    {72, "mnuSelectthatHave"},
    {73, "mnuRevertPlaylist"},
    {74, "mnuCloneSong"},
    {75, "mnuMoveSelectedTop"},
    {76, "mnuMoveSelectedBottom"},
    {77, "mnuSelectAll"},
    {78, "mnuInvertSelection"},
    {79, "mnuAbout"},
    {80, "mnuAdd_File"},
    {81, "mnuAdd_Directory"},
    {82, "mnuAdd_Files"},
    {83, "mnuNewPls"},
    {84, "mnuDeletePlaylist"},
    {85, "RenamePlaylist"},
    {86, "AddPlaylistFile"},
    {87, "ConvertPlaylist"},
    {88, "mnuSaveFavorite"},
    {89, "mnuSaveAs"},
};

constexpr LanguageRow kMainSecond[] = {
    {91},
    {92, "lblLength"},
    {93}, {94}, {95}, {96},
    {97, "mnuPlaySelectedTemp"},
    {98}, {99}, {100}, {101}, {102},
    {103, "mnuShow"},
    {104, "mnuExit"},
    {105, "mnuPlayAllPlaylistsRandomized"},
    {106, "mnuEnqueuePlaylist"},
    {107, "mnuEnqueueSelected"},
    {108, "mnuShowFileInfo"},
    {109, "mnuMoveSelectedUp"},
    {110, "mnuMoveSelectedDown"},
    {111, "mnuExitTarvo"},
    {112, "mnuDisplayAllMediaCDs"},
    {113, "mnuDisplayAllSavedPlaylists"},
    {114}, // the virtual playlist's second column: the window sets it
    {115, "ExportTo"},
    {116, "mnuSendTo"},
    {117, "mnuSelect"},
    {118, "mnuMove"},
    {119, "mnuDelete"},
    {120}, // the watch limit warning: only lists longer than 120 items carry it
};

// Options list. Positions 3, 40, 51 and 52 also (or only) set the dialog's
// own texts; the dialog handles those by number.
constexpr LanguageRow kOptionsFirst[] = {
    {2, "GroupBox_MP3_Players"},
    {3, "lblSpecify"},
    {4, "GroupBoxPreferences"},
    {5, "GroupBoxGUI"},
    {6, "lblSpecifyBackColor"},
    {7, "lblSpecifyForeColor"},
    {8, "lblSpecifyPanelColor"},
    {9, "lblBackgroundImage"},
    {11, "chkEnhancedWinamp"},
    {12, "chkEnhancedNAD"},
    {13, "chkUnderscore"},
    {14, "chkPrctWithSpace"},
    {15, "chkDotWithSpace"},
    {16, "chkShowExtension"},
    {17, "chkVeryfiyMP3"},
    {18, "cmdDesktopIcon"},
    {19, "cmdQuickLaunchIcon"},
    {20, "GroupBoxRandomize"},
    {21, "lblRandomize"},
    {22, "GroupBoxAdvancedI"},
    {23, "GroupBoxFileTypes"},
    {24, "lblFileTypes"},
    {25, "GroupBoxDblClick"},
    {26, "lblDblClick"},
    {27, "rdoEnqueue"},
    {28, "rdoPlay"},
    {29, "rdoRemove"},
    {30, "rdoSelectAll"},
    {31, "GroupBoxDragNDrop"},
    {32, "lblDragNDrop"},
    {33, "rdoAtBottom"},
    {34, "rdoCurrsorPos"},
    {35, "rdoAtTop"},
    {37, "chkDragNDrop_Rnd"},
    {38, "GroupBoxAutoPlaylisterMain"},
    {39, "GroupBoxAutoPlaylister"},
    {40}, // the folder browser's title
    {41, "lblAutoPlaylisterInfo"},
    {42, "chkEnableAutoPlayliser"},
    {43, "lblDir"},
    {44, "lblTakeAction"},
    {45, "chkEnqueue"},
    {46, "chkAddCurrPlaylist"},
    {47, "chkAddSavedPlaylist"},
};

constexpr LanguageRow kOptionsSecond[] = {
    {48, "GroupBoxAdvancedI"},
    {49, "GroupBoxAdvancedII"},
    {50, "GroupBoxPlugins", "GroupBoxResourcePlugin"},
    {51}, // the Resource page's name in the tree
    {52}, // the Export page's name in the tree
    {53, "lblResourcePlugin"},
    {54, "lblResourcePluginInfo"},
    {55, "lblExpPluginNames"},
    {56, "cmdConfig"},
    {57, "cmdAbout"},
    {58, "chkRemoveBracket"},
    {59, "GroupBoxMainColor"},
    {60, "lblSpecifyPanelBorderColor"},
    {61, "GroupBoxMiscColorSettings"},
    {62, "lblMiscBackColorOff"},
    {63, "lblMiscForeColorOff"},
    {64, "lblMiscBackColorOn"},
    {65, "lblMiscForeColorOn"},
    {66, "cmdRestoreDefaults"},
    {67, "lblFontSize"},
    {68, "rdoTilled"},
    {69, "rdoCentered"},
    {70, "GroupBoxPlaylistAdding"},
    {71, "lblAddingPlaylistsInfo"},
    {72, "chkAddPlaylistContents"},
    {73, "chkAddPlaylist"},
    {74, "GroupBoxSearchSort"},
    {75, "chkSearchFullPath"},
    {76, "chkSearchFileName"},
    {77, "chkSortFullPath"},
    {78, "chkSortFileName"},
};

} // namespace

std::span<const LanguageRow> mainLanguageRows(int table)
{
    return table == 1 ? std::span<const LanguageRow>(kMainFirst) : std::span<const LanguageRow>(kMainSecond);
}

std::span<const LanguageRow> optionsLanguageRows(int table)
{
    return table == 1 ? std::span<const LanguageRow>(kOptionsFirst)
                      : std::span<const LanguageRow>(kOptionsSecond);
}

namespace {

// An entry point of the library at path, or null. Only the file itself is
// loaded: QLibrary would otherwise look in the system's library folders
// under other names. The library is never unloaded: it keeps its lists, and
// other windows ask it again later.
tarvo_list_fn languageEntry(const QString &path, const char *entryPoint)
{
    if (!QFile::exists(path))
        return nullptr;
    QLibrary library(path);
    if (!library.load())
        return nullptr;
    return reinterpret_cast<tarvo_list_fn>(library.resolve(entryPoint));
}

} // namespace

std::optional<QStringList> readLanguageList(const QString &path, const char *entryPoint)
{
    if (tarvo_list_fn get = languageEntry(path, entryPoint))
        return copyStringList(get());
    return std::nullopt;
}

std::optional<QStringList> loadMainLanguage(const QString &path, LanguageTexts &texts)
{
    texts.setDefaults();
    std::optional<QStringList> list = readLanguageList(path, "_get_main_language");
    if (list)
        forEachLanguageRow(*list, mainLanguageRows(1), mainLanguageRows(2), kMainSecondTableAfter,
                           [&](const LanguageRow &row, const QString &text) {
                               texts.setText(row.number, text);
                           });
    return list;
}

std::optional<TagEditorLanguage> loadTagEditorLanguage(const QString &path)
{
    // Both entry points must be there before either is called.
    tarvo_list_fn getMain = languageEntry(path, "_get_main_language");
    tarvo_list_fn getId3 = getMain ? languageEntry(path, "_get_id3_language") : nullptr;
    if (!getId3)
        return std::nullopt;
    return TagEditorLanguage{copyStringList(getId3()), copyStringList(getMain())};
}

std::optional<QStringList> loadOptionsLanguage(const QString &path)
{
    return readLanguageList(path, "_get_options_language");
}

} // namespace tarvo
