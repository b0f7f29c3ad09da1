#pragma once

#include "core/missing_entries.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <vector>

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

    static EntrySources withListName(QStringList paths, const QString &listName)
    {
        EntrySources sources;
        sources.paths = std::move(paths);
        sources.listName = listName;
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

// Where these lines went missing, the place of most lines first. Folders
// are looked at once each: a missing drive leaves thousands of lines in
// a few folders.
QStringList missingPlaces(const std::vector<MissingEntries::Line> &lines, const std::atomic<bool> &cancelled);

} // namespace tarvo
