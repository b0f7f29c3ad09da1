/*
 * Declares the settings as constant Key entries, together with the functions that read and write
 * them. A caller passes an entry to the function for its type; a reader takes the default from the
 * entry when it asks the IniDocument, and a writer sends the new value to the IniFile. Settings
 * whose names are known only at run time, the player locations and file-type flags, have functions
 * of their own that take the name instead of an entry.
 */
#pragma once

#include <QString>
#include <cstdint>

namespace tarvo {

// Forward declarations are enough, since the functions below take both classes by reference only.
class IniDocument;
class IniFile;

// Every key of tarvo.ini with its section, type and default. All readers and
// writers go through this table, so a default is stated exactly once.
namespace settings {

// Key entries refer to these strings instead of copying them. As inline variables they are one
// object each for the whole program, however many source files include this header.
inline const QString kSettings = QStringLiteral("Settings");
inline const QString kAdvanced = QStringLiteral("Advanced");
inline const QString kAutoPlaylister = QStringLiteral("AutoPlaylister");

// Records which read and write functions suit an entry. The functions do not test it, so reading a
// Text entry with readInteger() would quietly use its intDefault.
enum class KeyType { Text, Integer, Bool, Colour };

// An entry fills both default fields, whatever its type; the function used to read it decides
// which one counts, and the other is only a filler.
struct Key {
    const QString &section;
    const char *name;
    KeyType type;
    // A colour default is kept as a signed int and cast to uint32_t by readColour(). The colours
    // below go up to 0xFFFFFF, which fits without turning negative.
    int intDefault;          // Integer, Bool (0/1), Colour
    const char *textDefault; // Text

    // Converts from Latin-1, so names in the table must stay within that character set. A new
    // string is built on each call.
    QString keyName() const { return QString::fromLatin1(name); }
};

// Section "Settings"
inline const Key MainForeColor{kSettings, "MainForeColor", KeyType::Colour, 0xFFFFFF, ""};
inline const Key MainBackColor{kSettings, "MainBackColor", KeyType::Colour, 0x800000, ""};
inline const Key PanelColor{kSettings, "PanelColor", KeyType::Colour, 0xC08000, ""};
inline const Key PanelBorderColor{kSettings, "PanelBorderColor", KeyType::Colour, 0x000000, ""};
inline const Key MiscBackColorOff{kSettings, "MiscBackColorOff", KeyType::Colour, 0x400000, ""};
inline const Key MiscBackColorOn{kSettings, "MiscBackColorOn", KeyType::Colour, 0xA00000, ""};
inline const Key MiscForeColorOff{kSettings, "MiscForeColorOff", KeyType::Colour, 0xC08000, ""};
inline const Key MiscForeColorOn{kSettings, "MiscForeColorOn", KeyType::Colour, 0xFFFF80, ""};
// The stored name is the string, not the C++ identifier. The identifier can be renamed freely, but
// changing the string makes readers miss the values already saved under the old name and fall back
// on the default.
inline const Key BackImage{kSettings, "back_image", KeyType::Text, 0, ""};
inline const Key BackImageType{kSettings, "back_image_type", KeyType::Integer, 0, ""};
inline const Key PlsFontSize{kSettings, "pls_font_size", KeyType::Integer, 7, ""};
inline const Key SearchType{kSettings, "search_type", KeyType::Bool, 1, ""};
inline const Key SortType{kSettings, "sort_type", KeyType::Bool, 1, ""};
inline const Key SelectedPlayer{kSettings, "SelectedPlayer", KeyType::Integer, -1, ""};
inline const Key EnhancedWinamp{kSettings, "EnhancedWinamp", KeyType::Bool, 1, ""};
inline const Key EnhancedNAD{kSettings, "EnhancedNAD", KeyType::Bool, 1, ""};
// The bridge that gives players on the D-Bus session bus WinAMP's and NAD's windows.
inline const Key PlayerBridge{kSettings, "PlayerBridge", KeyType::Bool, 1, ""};
inline const Key UnderscoreWithSpace{kSettings, "underscore_with_space", KeyType::Bool, 1, ""};
// "%20" is a literal part of the stored name; keyName() does not decode it.
inline const Key Percent20WithSpace{kSettings, "%20_with_space", KeyType::Bool, 1, ""};
inline const Key DotWithSpace{kSettings, "dot_with_space", KeyType::Bool, 1, ""};
inline const Key RemoveBrackets{kSettings, "remove_brackets", KeyType::Bool, 1, ""};
inline const Key ShowFileExtension{kSettings, "ShowFileExtension", KeyType::Bool, 1, ""};
inline const Key VerifyOnStartup{kSettings, "verify_on_startup", KeyType::Bool, 1, ""};
inline const Key AddPlaylistType{kSettings, "add_playlist_type", KeyType::Bool, 1, ""};
inline const Key SystemTrayIcon{kSettings, "system_tray_icon", KeyType::Integer, 0, ""};
// Both defaults are filled in, so the entry gives 0 through readInteger() and "0" through
// readText() when nothing is stored.
inline const Key ShowIn{kSettings, "show_in", KeyType::Integer, 0, "0"};
inline const Key DragNDrop{kSettings, "drag_n_drop", KeyType::Integer, 0, ""};
inline const Key DragNDropRnd{kSettings, "drag_n_drop_rnd", KeyType::Bool, 0, ""};
// Separate from search_type above: this is an Integer with default 0, that one a Bool with default
// 1.
inline const Key SearchMode{kSettings, "SearchMode", KeyType::Integer, 0, ""};
inline const Key MediaColumnWidth{kSettings, "MediaColumnWidth", KeyType::Integer, 244, ""};
inline const Key ListNameColumnWidth{kSettings, "ListNameColumnWidth", KeyType::Integer, 65, ""};
inline const Key PlaylistMode{kSettings, "PlaylistMode", KeyType::Integer, -1, ""};
inline const Key PlaylistName{kSettings, "playlist_name", KeyType::Text, 0, ""};
inline const Key LastDir{kSettings, "LastDir", KeyType::Text, 0, ""};
inline const Key TreeSavedPlsState{kSettings, "Tree_SavedPls_State", KeyType::Bool, 0, ""};
inline const Key TreeMediaCdState{kSettings, "Tree_MediaCD_State", KeyType::Bool, 0, ""};

// Section "Advanced"
inline const Key DoubleClick{kAdvanced, "Double_Click", KeyType::Integer, 1, ""};
// This section also holds the file-type flags, stored under the bare type name such as "MP3". A
// new entry here must not share its name with a file type, or both would use the same value.
inline const Key RandomizeTimes{kAdvanced, "RandomizeTimes", KeyType::Integer, 1, ""};

// Section "AutoPlaylister"
inline const Key AutoEnabled{kAutoPlaylister, "enabled", KeyType::Bool, 0, ""};
inline const Key AutoDir{kAutoPlaylister, "dir", KeyType::Text, 0, ""};
inline const Key AutoEnqueue{kAutoPlaylister, "enqueue", KeyType::Bool, 0, ""};
inline const Key AutoAddCurrPlaylist{kAutoPlaylister, "add_curr_playlist", KeyType::Bool, 0, ""};
inline const Key AutoAddSavedPlaylist{kAutoPlaylister, "add_saved_playlist", KeyType::Bool, 0, ""};
inline const Key AutoSavedPlaylist{kAutoPlaylister, "saved_playlist", KeyType::Text, 0, ""};

// Keys named after table entries: one location per player (text, default
// empty) and one enable flag per file type (boolean, default true).
QString playerLocationKeyName(const QString &playerName);
// Used by readFileTypeEnabled(), so a file type that has never been stored counts as enabled.
inline constexpr bool kFileTypeEnabledDefault = true;

// Typed access through the table.
QString readText(const IniDocument &ini, const Key &key);
int readInteger(const IniDocument &ini, const Key &key);
bool readBool(const IniDocument &ini, const Key &key);
uint32_t readColour(const IniDocument &ini, const Key &key);
// The location is stored in "Settings" under the player's name alone, so a player named like one
// of the entries above would share that entry's value.
QString readPlayerLocation(const IniDocument &ini, const QString &playerName);
bool readFileTypeEnabled(const IniDocument &ini, const QString &fileType);

// Writers pass the value on even when it equals the entry's default. Once stored, it no longer
// follows a later change of the default in the table.
void writeText(IniFile &ini, const Key &key, const QString &value);
void writeInteger(IniFile &ini, const Key &key, int value);
void writeBool(IniFile &ini, const Key &key, bool value);
void writeColour(IniFile &ini, const Key &key, uint32_t value);
void writePlayerLocation(IniFile &ini, const QString &playerName, const QString &location);
void writeFileTypeEnabled(IniFile &ini, const QString &fileType, bool enabled);

} // namespace settings
} // namespace tarvo
