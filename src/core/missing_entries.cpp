#include "core/missing_entries.h"

#include <QHash>

#include <algorithm>
#include <numeric>

namespace tarvo {

std::vector<int> MissingEntries::placesIn(const QStringList &present) const
{
    QHash<QString, int> position;
    position.reserve(present.size());
    for (int i = int(present.size()) - 1; i >= 0; --i)
        position.insert(present[i], i); // the first occurrence wins
    // after[k]: the place after the nearest of the first k shown entries
    // that is still present, 0 when none is.
    std::vector<int> after(size_t(m_shown.size()) + 1, 0);
    for (qsizetype k = 0; k < m_shown.size(); ++k) {
        const auto it = position.constFind(m_shown[k]);
        after[size_t(k) + 1] = it != position.cend() ? *it + 1 : after[size_t(k)];
    }
    std::vector<int> places;
    places.reserve(m_lines.size());
    for (const Line &line : m_lines)
        places.push_back(after[size_t(std::clamp(line.shownBefore, 0, int(m_shown.size())))]);
    return places;
}

QStringList MissingEntries::mergedInto(const QStringList &present) const
{
    if (m_lines.empty())
        return present;
    const std::vector<int> places = placesIn(present);
    // Stable by place: lines bound for one place keep their file order.
    std::vector<size_t> order(m_lines.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return places[a] < places[b]; });
    QStringList merged;
    merged.reserve(present.size() + qsizetype(m_lines.size()));
    size_t next = 0;
    for (int i = 0; i <= int(present.size()); ++i) {
        while (next < order.size() && places[order[next]] == i)
            merged.append(m_lines[order[next++]].path);
        if (i < present.size())
            merged.append(present[i]);
    }
    return merged;
}

void MissingEntries::rebase(const QStringList &present)
{
    if (m_lines.empty())
        return;
    const std::vector<int> places = placesIn(present);
    for (size_t k = 0; k < m_lines.size(); ++k)
        m_lines[k].shownBefore = places[k];
    m_shown = present;
}

} // namespace tarvo
