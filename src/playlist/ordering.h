#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

namespace tarvo {

struct AppState;
class music_list_class;

// ---- keys

// The part of a path that sorting and searching look at: the file name only
// (after the last "/") or the whole path, upper-cased (accented letters too;
// a name that is not UTF-8 as it is shown, see readablePath).
QString upperKey(const QString &path, bool fileNameOnly);
// The same into key, reusing its memory (for loops over many paths).
void upperKeyInto(const QString &path, bool fileNameOnly, QString &key);

// ---- the pseudo-random generator behind the shuffle

// Seeds it; the window seeds it from the clock at start-up, tests with fixed
// numbers so that a shuffle can be repeated.
void seedRandomGenerator(uint32_t seed);
uint32_t nextRandom();

// ---- list operations (music_list_class)

// The quicksort over the sort keys (file name or full path by the sort key
// flag); entries with equal keys end in the order this quicksort leaves them.
void sortAscending(music_list_class &list);
// Sort ascending, then the whole list reversed.
void sortDescending(music_list_class &list);
// One shuffle pass: each entry in list order goes to a slot drawn at random
// among those still free. random() gives non-negative whole numbers.
void shufflePass(music_list_class &list, const std::function<uint32_t()> &random);

// The orders these give: position k of the result is the entry that goes
// to position k. The ranks of the keys are kept with the list for the next
// sort.
std::vector<int> ascendingOrder(music_list_class &list);
std::vector<int> descendingOrder(music_list_class &list);
std::vector<int> shuffleOrder(int n, const std::function<uint32_t()> &random);

// The order the quicksort gives keys: position i of the result is the index
// of the key that ends at i. Keys compare byte by byte as unsigned values.
std::vector<int> quicksortOrder(const std::vector<QByteArray> &keys);

// ---- commands

// Sort ascending / descending: nothing on an empty list; otherwise the next
// header click takes the other direction, names are rebuilt and the header
// shows the matching sort indicator.
void sortAscendingCommand(AppState &state);
void sortDescendingCommand(AppState &state);
// The "Media Name" header was clicked (column 1 does nothing).
void columnClickCommand(AppState &state, int column);
// The randomize command: "RandomizeTimes" shuffle passes, then the name
// rebuild.
void randomizeCommand(AppState &state);

} // namespace tarvo
