#include "playlist/sort_order.h"

#include "core/entry_list.h"
#include "core/parallel.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string_view>

namespace tarvo {
namespace {

constexpr size_t kGrain = 32 * 1024;

// A key as the one or two texts it is made of (folder key, file name key).
struct Key {
    std::string_view head;
    std::string_view tail;
    size_t size() const { return head.size() + tail.size(); }
    uint8_t at(size_t i) const
    {
        return uint8_t(i < head.size() ? head[i] : tail[i - head.size()]);
    }
};

Key keyOf(const EntryList &list, int index, bool fileNameOnly)
{
    const Entry &e = list.entry(index);
    const std::string_view name = list.pool().nameText(e.name).key;
    if (fileNameOnly)
        return {name, {}};
    return {list.pool().folderText(e.folder).key, name};
}

// Eight bytes of a key from offset as a number that orders like them
// (missing bytes count as 0), and how many bytes of the key are left from
// offset, 9 standing for more than eight. Equal numbers with fewer bytes
// left mean a key that is the beginning of the other: it sorts first.
struct Digit {
    uint64_t value;
    uint32_t entry;
    uint32_t left;
};

bool lessDigit(const Digit &a, const Digit &b)
{
    return a.value != b.value ? a.value < b.value : a.left < b.left;
}

bool sameDigit(const Digit &a, const Digit &b) { return a.value == b.value && a.left == b.left; }

Digit digitOf(const Key &key, size_t offset, uint32_t entry)
{
    const size_t size = key.size();
    const size_t left = size > offset ? size - offset : 0;
    uint8_t bytes[8] = {};
    if (offset + 8 <= key.head.size()) {
        std::memcpy(bytes, key.head.data() + offset, 8);
    } else if (offset >= key.head.size()) {
        const size_t from = offset - key.head.size();
        std::memcpy(bytes, key.tail.data() + from, std::min<size_t>(8, key.tail.size() - std::min(from, key.tail.size())));
    } else {
        for (size_t k = 0; k < 8 && offset + k < size; ++k)
            bytes[k] = key.at(offset + k);
    }
    uint64_t value;
    std::memcpy(&value, bytes, 8);
    return {__builtin_bswap64(value), entry, uint32_t(std::min<size_t>(left, 9))};
}

// Sorts digits[begin, end) (all equal up to offset) by their keys, marking in
// starts where a key differs from the one before it.
void refine(const EntryList &list, bool fileNameOnly, std::vector<Digit> &digits, std::vector<uint8_t> &starts,
            size_t begin, size_t end, size_t offset)
{
    for (;;) {
        for (size_t k = begin; k < end; ++k)
            digits[k] = digitOf(keyOf(list, int(digits[k].entry), fileNameOnly), offset, digits[k].entry);
        std::sort(digits.begin() + begin, digits.begin() + end, lessDigit);
        // Runs of equal digits that go on are refined further; the last one
        // by this loop, the others by recursion.
        size_t runBegin = begin;
        size_t lastBegin = end, lastEnd = end;
        for (size_t k = begin + 1; k <= end; ++k) {
            if (k < end && sameDigit(digits[k], digits[runBegin]))
                continue;
            if (k < end)
                starts[k] = 1;
            if (k - runBegin > 1 && digits[runBegin].left > 8) {
                if (lastBegin != end)
                    refine(list, fileNameOnly, digits, starts, lastBegin, lastEnd, offset + 8);
                lastBegin = runBegin;
                lastEnd = k;
            }
            runBegin = k;
        }
        if (lastBegin == end)
            return;
        begin = lastBegin;
        end = lastEnd;
        offset += 8;
    }
}

// Bytes every key begins with: no digit need look at them.
size_t sharedPrefix(const EntryList &list, bool fileNameOnly)
{
    const int n = list.count();
    if (n == 0)
        return 0;
    const Key first = keyOf(list, 0, fileNameOnly);
    std::atomic<size_t> shared{first.size()};
    parallelFor(size_t(n), kGrain, [&](size_t begin, size_t end) {
        size_t mine = shared.load();
        for (size_t i = begin; i < end && mine > 0; ++i) {
            const Key key = keyOf(list, int(i), fileNameOnly);
            const size_t limit = std::min(mine, key.size());
            size_t k = 0;
            while (k < limit && key.at(k) == first.at(k))
                ++k;
            mine = k;
        }
        size_t seen = shared.load();
        while (mine < seen && !shared.compare_exchange_weak(seen, mine)) {
        }
    });
    return shared.load();
}

using Item = uint64_t; // rank << 32 | entry

inline uint32_t rankOf(Item item) { return uint32_t(item >> 32); }

// One partition step of the quicksort over [lo, hi]; the parts left to
// sort are [lo, j] and [i, hi].
void partition(std::vector<Item> &items, int lo, int hi, int &i, int &j)
{
    const uint32_t pivot = rankOf(items[size_t(lo + hi) / 2]);
    i = lo;
    j = hi;
    do {
        while (rankOf(items[size_t(i)]) < pivot)
            ++i;
        while (pivot < rankOf(items[size_t(j)]))
            --j;
        if (i <= j) {
            std::swap(items[size_t(i)], items[size_t(j)]);
            ++i;
            --j;
        }
    } while (i <= j);
}

// The quicksort. The two halves of a partition never touch each other, so
// sorting the smaller one first (to bound the stack) leaves the same order as
// the plain recursion.
void quicksort(std::vector<Item> &items, int lo, int hi)
{
    while (lo < hi) {
        int i, j;
        partition(items, lo, hi, i, j);
        if (j - lo < hi - i) {
            if (lo < j)
                quicksort(items, lo, j);
            lo = i;
        } else {
            if (i < hi)
                quicksort(items, i, hi);
            hi = j;
        }
    }
}

} // namespace

SortRanks rankSortKeys(const EntryList &list, bool fileNameOnly)
{
    SortRanks result;
    const size_t n = size_t(list.count());
    result.ranks.assign(n, 0);
    if (n == 0) {
        result.distinct = true;
        return result;
    }
    const size_t offset = sharedPrefix(list, fileNameOnly);
    std::vector<Digit> digits(n);
    parallelFor(n, kGrain, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
            digits[i] = digitOf(keyOf(list, int(i), fileNameOnly), offset, uint32_t(i));
    });
    parallelSort(digits, lessDigit);

    // Runs of equal first digits, each refined on its own.
    std::vector<uint8_t> starts(n, 0);
    starts[0] = 1;
    std::vector<std::pair<size_t, size_t>> runs;
    size_t runBegin = 0;
    for (size_t k = 1; k <= n; ++k) {
        if (k < n && sameDigit(digits[k], digits[runBegin]))
            continue;
        if (k < n)
            starts[k] = 1;
        if (k - runBegin > 1 && digits[runBegin].left > 8)
            runs.emplace_back(runBegin, k);
        runBegin = k;
    }
    parallelFor(runs.size(), 256, [&](size_t first, size_t last) {
        for (size_t r = first; r < last; ++r)
            refine(list, fileNameOnly, digits, starts, runs[r].first, runs[r].second, offset + 8);
    });

    result.ascending.resize(n);
    uint32_t rank = 0;
    size_t distinctKeys = 0;
    for (size_t k = 0; k < n; ++k) {
        if (starts[k]) {
            rank = uint32_t(k);
            ++distinctKeys;
        }
        result.ranks[digits[k].entry] = rank;
        result.ascending[k] = int(digits[k].entry);
    }
    result.distinct = distinctKeys == n;
    return result;
}

std::vector<int> orderOfDistinctRanks(const std::vector<uint32_t> &ranks)
{
    uint32_t highest = 0;
    for (const uint32_t r : ranks)
        highest = std::max(highest, r);
    std::vector<int> byRank(size_t(highest) + 1, -1);
    for (size_t k = 0; k < ranks.size(); ++k) {
        int &slot = byRank[ranks[k]];
        if (slot >= 0)
            return {};
        slot = int(k);
    }
    std::vector<int> order;
    order.reserve(ranks.size());
    for (const int k : byRank)
        if (k >= 0)
            order.push_back(k);
    return order;
}

std::vector<int> quicksortOrderOfRanks(const std::vector<uint32_t> &ranks)
{
    const int n = int(ranks.size());
    std::vector<Item> items(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k)
        items[size_t(k)] = Item(ranks[size_t(k)]) << 32 | uint32_t(k);
    // The first partitions split the list into parts that are sorted side
    // by side; a part is partitioned exactly as the recursion would.
    std::vector<std::pair<int, int>> parts;
    if (n > 1)
        parts.emplace_back(0, n - 1);
    const size_t enough = size_t(parallelWidth()) * 4;
    constexpr int kSplitFrom = 64 * 1024;
    while (!parts.empty() && parts.size() < enough) {
        bool split = false;
        std::vector<std::vector<std::pair<int, int>>> children(parts.size());
        parallelFor(parts.size(), 1, [&](size_t first, size_t last) {
            for (size_t p = first; p < last; ++p) {
                const auto [lo, hi] = parts[p];
                if (hi - lo < kSplitFrom) {
                    children[p].emplace_back(lo, hi);
                    continue;
                }
                int i, j;
                partition(items, lo, hi, i, j);
                if (lo < j)
                    children[p].emplace_back(lo, j);
                if (i < hi)
                    children[p].emplace_back(i, hi);
            }
        });
        std::vector<std::pair<int, int>> next;
        for (size_t p = 0; p < parts.size(); ++p) {
            if (children[p].size() != 1 || children[p][0] != parts[p])
                split = true;
            next.insert(next.end(), children[p].begin(), children[p].end());
        }
        parts = std::move(next);
        if (!split)
            break;
    }
    parallelFor(parts.size(), 1, [&](size_t first, size_t last) {
        for (size_t p = first; p < last; ++p)
            quicksort(items, parts[p].first, parts[p].second);
    });
    std::vector<int> order(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k)
        order[size_t(k)] = int(uint32_t(items[size_t(k)]));
    return order;
}

} // namespace tarvo
