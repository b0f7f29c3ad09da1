/*
 * Replaces or rearranges the whole list and keeps the sort ranks in step with the entries. permute
 * and take apply the same positions to entries and ranks. A single move rotates the ranks instead.
 */
#include "core/music_list_class.h"

#include "core/parallel.h"

#include <algorithm>

namespace tarvo {

void music_list_class::replaceAll(const QStringList &paths, const QStringList &listNames)
{
    clear();
    m_entries.reserve(int(paths.size()));
    // value(i) gives an empty list name where listNames is shorter than paths.
    for (qsizetype i = 0; i < paths.size(); ++i)
        m_entries.append(paths[i], listNames.value(i));
}

void music_list_class::permute(const std::vector<int> &order)
{
    reordered();
    m_entries.permute(order);
    keepRanksOf(order);
}

void music_list_class::take(const std::vector<int> &positions)
{
    // The entries kept keep their keys, and so the order of their ranks.
    reordered();
    m_entries.take(positions);
    keepRanksOf(positions);
}

void music_list_class::keepRanksOf(const std::vector<int> &positions)
{
    if (m_ranks.empty())
        return;
    std::vector<uint32_t> ranks(positions.size());
    parallelFor(positions.size(), 64 * 1024, [&](size_t begin, size_t end) {
        // Positions refer to the old order, so the result is built apart from m_ranks.
        for (size_t k = begin; k < end; ++k)
            ranks[k] = m_ranks[size_t(positions[k])];
    });
    m_ranks = std::move(ranks);
}

void music_list_class::moveRank(int from, int to)
{
    if (m_ranks.empty() || from == to)
        return;
    // With ranks 5 6 7 8, moving 0 to 2 gives 6 7 5 8, and 2 to 0 gives 7 5 6 8.
    if (from < to)
        std::rotate(m_ranks.begin() + from, m_ranks.begin() + from + 1, m_ranks.begin() + to + 1);
    else
        std::rotate(m_ranks.begin() + to, m_ranks.begin() + from, m_ranks.begin() + from + 1);
}

QList<int> music_list_class::origins() const
{
    QList<int> out;
    out.reserve(count());
    for (const Entry &e : m_entries.entries())
        out.append(e.origin);
    return out;
}

} // namespace tarvo
