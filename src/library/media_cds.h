#pragma once

#include "library/media_cd_poll.h"
#include "library/mp3_cd_class.h"
#include "platform/volumes.h"

#include <QString>
#include <optional>

namespace tarvo {

struct AppState;

// The store over the program's Media CDs folder.
mp3_cd_class mediaCdStore(const AppState &state);

// Creates the Media CDs folder when missing. On failure shows "Tarvo was NOT
// able to create the Media CDs directory." and asks the program to end;
// returns false then.
bool ensureMediaCdsFolder(AppState &state);

// Names of the media CD catalogues, sorted without regard to case.
QStringList mediaCdNames(const AppState &state);

// ---- drive helpers (over systemVolumes())

// The drive whose root holds path (the one mounted deepest), if any.
std::optional<Drive> driveOfPath(const QVector<Drive> &drives, const QString &path);
// What a catalogue line leaves out of a path on drive root: the mount point
// without its trailing "/" (empty for "/").
QString driveDesignator(const QString &root);
// The volume label of a root as the program shows it: at most 10 characters.
QString volumeLabel(const QString &root);
// The volume serial of a root as the register compares it (4294967295 when
// the volume reports none, rounded).
float volumeSerial(const QString &root);

// ---- the children of "My Media CDs" (AppState::mediaCdNodes)

// One node per catalogue name, none marked inserted. The window follows
// AppEvents::mediaCdsChanged, which the commands emit after this.
void rebuildMediaCdNodes(AppState &state);

// ---- commands (ask through state.prompts, tell the window through state.events)

// "Add New Media CD": catalogues the medium of the current folder's drive,
// which must be a catalogue drive (optical, or removable or hot-pluggable).
void addNewMediaCd(AppState &state);
// Loads media CD name into the virtual playlist (list mode 1), its entries on
// the first catalogue drive that holds the disc.
void loadMediaCd(AppState &state, const QString &name);
// "Display All Media CDs": list mode 4, every catalogue's entries.
void displayAllMediaCds(AppState &state);
// "Save Media CD": writes the virtual playlist as the open media CD.
void saveMediaCd(AppState &state);
// "Remove Media CD"; mediaCdNodeSelected: the tree's selected node is a
// child of My Media CDs.
void removeMediaCd(AppState &state, bool mediaCdNodeSelected);
// "Rename Media CD": renames the current media CD.
void renameMediaCd(AppState &state);

// "Send To" -> "Another Folder": copies the files of the selected entries
// into a folder the user chooses. An entry whose file is missing is looked
// for on the catalogue drives through its media CD's catalogue, asking for that
// disc once ("Please insert the Media CD, Named: <list name>"; Cancel stops).
// Files of the same name already in the folder are never replaced; what was
// not copied is reported at the end.
void sendSelectedToAnotherFolder(AppState &state);

} // namespace tarvo
