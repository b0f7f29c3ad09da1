#pragma once

#include "core/playlist_work.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace tarvo {

struct AppState;

// Many paths for the add-entry operation at once. What the operation
// decides for each path (playlist files expanded, the type test, the
// existence test) is worked out in one go, the existence of the files folder
// by folder, and the accepted entries are then appended together, exactly as
// the operation would have appended them one by one.
struct EntrySources {
    QStringList paths;
    QStringList listNames; // one per path, or empty: listName for all
    QString listName;
    // The search refill: the paths are the search snapshot; each row keeps
    // the snapshot entry it came from, and the snapshot is not added to.
    bool fromSnapshot = false;
    // Only the paths whose search key contains this upper-cased text.
    std::optional<QString> filter;
    // Opening a saved list: the lines the existence test leaves out are kept
    // with the list for saving (music_list_class::missing) and the message
    // line says how many and where they went missing.
    bool keepMissing = false;

    static EntrySources withListName(QStringList paths, const QString &listName)
    {
        EntrySources sources;
        sources.paths = std::move(paths);
        sources.listName = listName;
        return sources;
    }
    // The lines of a saved playlist or media CD being opened.
    static EntrySources savedList(QStringList paths, const QString &listName)
    {
        EntrySources sources = withListName(std::move(paths), listName);
        sources.keepMissing = true;
        return sources;
    }
    const QString &listNameOf(int i) const { return listNames.isEmpty() ? listName : listNames[i]; }
};

// The add-entry operation for every path in order, now. Like the operation
// itself, it leaves the count refresh to the caller.
void addEntries(AppState &state, const EntrySources &sources);

// The message line's text for count lines of an opened list not found,
// places: where they went missing, the most common first.
QString missingEntriesMessage(int count, const QStringList &places);

// The same for a command that has just emptied the virtual playlist: the
// playlist shows no rows at once, and when the entries are worked out (off
// the user-interface thread when there are many) they are put in, the count
// refresh runs, the selection becomes what it would have been, and then
// runs. Until then the playlist is owed them (see PlaylistWork).
// When the work fails (an M3U in the list that cannot be read), undo puts
// back what the command took away; the error is then reported.
void fillInBackground(AppState &state, EntrySources sources, PlaylistWork::Kind kind,
                      std::function<void()> then = {}, std::function<void()> undo = {});

// What opening a list does with its lines: the emptied playlist is filled
// (in the background when they are many) and the search runs once they are in.
void fillThenSearch(AppState &state, EntrySources sources, std::function<void()> undo = {});

// The same for several lists one after another (all saved playlists, all
// media CDs): each list's lines in order, named by it. When one cannot be
// read, the lists read before it are shown and the error goes on.
void fillWithListsThenSearch(AppState &state, const QStringList &names,
                             const std::function<QStringList(const QString &name)> &read);

} // namespace tarvo
