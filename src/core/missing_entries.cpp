/*
 * Puts left-out lines back among the entries of a list that may have changed since it was opened.
 * assign records the shown entries as path hashes; placesIn looks these up in the present list and
 * turns each line's count into an insertion index. mergedInto uses the indexes to build the
 * sequence to save, and rebase makes them the new counts.
 */
#include "core/missing_entries.h"

#include "core/parallel.h"

#include <QHashFunctions>
#include <algorithm>
#include <numeric>
#include <unordered_map>

namespace tarvo {
namespace {

uint64_t numberOf(const StringPool::Text &text, uint64_t seed)
{
    // The flags go into the seed, so texts with the same bytes but different flags get different
    // numbers.
    return uint64_t(qHashBits(text.stored.data(), text.stored.size(), size_t(seed) ^ text.flags));
}

} // namespace

std::vector<uint64_t> pathNumbers(const EntryList &list)
{
    const PathPool &pool = list.pool();
    std::vector<uint64_t> folders(pool.folderCount());
    // Each folder is hashed once, and its number then seeds the hash of every name in it.
    // parallelFor returns only when all pieces are done, so the second pass reads finished
    // numbers.
    parallelFor(folders.size(), 16 * 1024, [&](size_t begin, size_t end) {
        for (size_t f = begin; f < end; ++f)
            folders[f] = numberOf(pool.folderText(uint32_t(f)), 0x5EED);
    });
    std::vector<uint64_t> numbers(size_t(list.count()));
    const std::vector<Entry> &entries = list.entries();
    parallelFor(numbers.size(), 64 * 1024, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
            numbers[i] = numberOf(pool.nameText(entries[i].name), folders[entries[i].folder]);
    });
    return numbers;
}

void MissingEntries::assign(const EntryList &shown, std::vector<Line> lines)
{
    // Without left-out lines the numbers are not needed, as mergedInto and rebase return before
    // using them.
    m_shown = lines.empty() ? std::vector<uint64_t>() : pathNumbers(shown);
    m_lines = std::move(lines);
}

std::vector<int> MissingEntries::placesIn(const EntryList &present) const
{
    const std::vector<uint64_t> numbers = pathNumbers(present);
    std::unordered_map<uint64_t, int> position;
    position.reserve(numbers.size());
    for (int i = int(numbers.size()) - 1; i >= 0; --i)
        position[numbers[size_t(i)]] = i; // the first occurrence wins
    // after[k]: the place after the nearest of the first k shown entries
    // that is still present, 0 when none is.
    std::vector<int> after(m_shown.size() + 1, 0);
    // With A B C shown and C A present, after becomes 0 2 2 1: a line that followed B, now gone,
    // goes behind A at place 2.
    for (size_t k = 0; k < m_shown.size(); ++k) {
        const auto it = position.find(m_shown[k]);
        after[k + 1] = it != position.end() ? it->second + 1 : after[k];
    }
    std::vector<int> places;
    places.reserve(m_lines.size());
    for (const Line &line : m_lines)
        places.push_back(after[size_t(std::clamp(line.shownBefore, 0, int(m_shown.size())))]);
    return places;
}

PathSequence MissingEntries::mergedInto(const EntryList &present) const
{
    if (m_lines.empty())
        return PathSequence::of(present);
    const std::vector<int> places = placesIn(present);
    // Stable by place: lines bound for one place keep their file order.
    std::vector<size_t> order(m_lines.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return places[a] < places[b]; });
    std::vector<int> items;
    items.reserve(size_t(present.count()) + m_lines.size());
    QStringList lines;
    lines.reserve(qsizetype(m_lines.size()));
    size_t next = 0;
    // Runs one step past the last entry, for lines whose place is the end of the list.
    for (int i = 0; i <= present.count(); ++i) {
        while (next < order.size() && places[order[next]] == i) {
            // Negative items stand for lines: -1 is lines[0], -2 is lines[1].
            items.push_back(-1 - int(lines.size()));
            lines.append(m_lines[order[next++]].path);
        }
        if (i < present.count())
            items.push_back(i);
    }
    return PathSequence::of(present, std::move(items), std::move(lines));
}

void MissingEntries::rebase(const EntryList &present)
{
    if (m_lines.empty())
        return;
    // Must come before m_shown is replaced, since the old counts refer to the old numbers.
    const std::vector<int> places = placesIn(present);
    for (size_t k = 0; k < m_lines.size(); ++k)
        m_lines[k].shownBefore = places[k];
    m_shown = pathNumbers(present);
}

} // namespace tarvo
