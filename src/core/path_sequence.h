#pragma once

#include "core/entry_list.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace tarvo {

// Paths in order for whatever takes a whole list at once (a playlist file
// written, a player given them, their lengths added up): the entries of a
// list shared as they stand (nothing is copied, and the list may change
// meanwhile), some of its rows, or plain texts. Cheap to copy; may be read
// on another thread.
class PathSequence {
public:
    PathSequence() = default;
    // Plain texts.
    PathSequence(QStringList paths);
    PathSequence(std::initializer_list<QString> paths) : PathSequence(QStringList(paths)) {}

    // Every entry of the list.
    static PathSequence of(const EntryList &list);
    // Items of the list in this order: an item k >= 0 is entry k, an item
    // -1 - k is lines[k].
    static PathSequence of(const EntryList &list, std::vector<int> items, QStringList lines = {});

    qsizetype size() const;
    bool isEmpty() const { return size() == 0; }
    QString at(qsizetype i) const;
    // The bytes the path names on the system (nativePath).
    void appendNative(qsizetype i, QByteArray &out) const;
    QStringList toStringList() const;

    bool operator==(const PathSequence &other) const { return toStringList() == other.toStringList(); }

private:
    struct Data {
        QStringList lines;
        std::optional<EntryList> list;
        bool allEntries = false;
        std::vector<int> items;
    };
    std::shared_ptr<const Data> m_data;
};

} // namespace tarvo
