#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace tarvo {

struct AppState;
class OpenedFile;

// One list to open into the virtual playlist: a file (opened already, read
// later on a worker) or lines read before, each entry named by listName,
// each line put after prefix (the mount point of a media CD).
struct ListSource {
    std::shared_ptr<OpenedFile> file;
    QStringList lines;
    QString listName;
    QString prefix;
};

// Opens a list file for a source. Throws TarvoError("Cannot open file
// <path>") when it cannot be read, as reading it would.
ListSource listFileSource(const QString &path, const QString &listName);

// Opening saved lists (a saved playlist, a media CD, all of them, Revert, the
// list restored at start) into the virtual playlist, emptied for them. Each
// line is handed to the add-entry operation, in order.
//
// Long lists come in on a worker, in pieces: the first rows show as soon as
// they are read. The existence test runs once every line is in, the rows on
// screen first, and marks the missing entries as it finds them; when it is
// done they are left out of the list at once, kept for saving
// (music_list_class::missing) and counted on the message line. Until then
// the playlist is owed the result (see PlaylistWork); once every row is
// shown, the view's own input may change the selection meanwhile, which
// then keeps to its entries.
//
// When a list cannot be read after all (an M3U named in it), undo puts back
// what the command took away and the error is reported.
void openLists(AppState &state, std::vector<ListSource> sources, std::function<void()> then = {},
               std::function<void()> undo = {});

// The same, then the search runs with the new list.
void openListsThenSearch(AppState &state, std::vector<ListSource> sources, std::function<void()> undo = {});

// All saved playlists or all media CDs, one after another, each named by
// its name: a file that cannot be opened ends the command with its error,
// the lists before it being shown.
void openNamedListsThenSearch(AppState &state, const QStringList &names,
                              const std::function<QString(const QString &name)> &pathOf);

} // namespace tarvo
