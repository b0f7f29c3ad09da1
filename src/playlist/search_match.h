#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <vector>

namespace tarvo {

class EntryList;

// A search text as the search compares it with the keys kept with a list's
// texts (upper-cased, UTF-8). The few entries whose key cannot be compared
// that way (a name that is not UTF-8, one that upper-cases into more
// letters) are compared as the search always compared them, from their
// texts.
struct SearchQuery {
    SearchQuery(const QString &text, bool fileNameOnly);

    QString text;       // as typed
    QString upper;      // upper-cased
    QByteArray upper8;  // as UTF-8
    bool fileNameOnly;
    // The text's own form allows comparing keys as bytes (no lone
    // surrogate in it).
    bool bytesComparable;
    // Upper-casing kept the text's length (mode 0 compares the key cut to
    // the length of the text as typed).
    bool sameLength;
};

// Mode 1 and 2: the entry's search key contains the upper-cased text.
bool keyContains(const EntryList &list, int index, const SearchQuery &query);
// Mode 0: the entry's key cut to the length of the text, upper-cased,
// equals the upper-cased text.
bool keyBegins(const EntryList &list, int index, const SearchQuery &query);

// The first of entries [0, rows) that matches, or -1; on several threads.
// -1 too once cancelled is set.
int firstMatch(const EntryList &list, int rows, const SearchQuery &query, bool beginning,
               const std::atomic<bool> &cancelled);
// Every entry whose key contains the text, in order; on several threads.
std::vector<int> allContaining(const EntryList &list, const SearchQuery &query, const std::atomic<bool> &cancelled);

} // namespace tarvo
