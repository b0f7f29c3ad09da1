#pragma once

#include <cstdint>
#include <vector>

namespace tarvo {

class EntryList;

// Sorting a long list in two steps. The keys are the ones kept with the
// list's texts (upper-cased, as UTF-8), compared byte by byte as unsigned
// values, a key that begins another sorting first.
//
// First each entry's rank among all keys (equal keys, equal rank) is found
// once, by sorting eight bytes of the keys at a time as whole numbers, on
// several threads: no comparison looks at a text. Then the quicksort of the
// list operation runs over the ranks, which order the entries exactly as
// their keys do; it decides only where equal keys end, and is skipped when
// no two keys are equal.
struct SortRanks {
    std::vector<uint32_t> ranks; // per entry
    std::vector<int> ascending;  // the entries in key order (ties in no particular order)
    bool distinct = false;       // no two keys are equal
};

SortRanks rankSortKeys(const EntryList &list, bool fileNameOnly);

// The order the quicksort leaves the entries in, given their ranks in list
// order: position k of the result is the entry that goes to position k.
std::vector<int> quicksortOrderOfRanks(const std::vector<uint32_t> &ranks);

// The same when no two ranks are equal (nullopt-like empty result when two
// are): a scatter by rank.
std::vector<int> orderOfDistinctRanks(const std::vector<uint32_t> &ranks);

} // namespace tarvo
