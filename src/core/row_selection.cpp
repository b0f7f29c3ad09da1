/*
 * Tracks selected rows as one byte per row, beside a running count and a focused row. The count
 * must equal the number of set bytes, and the bytes must be exactly 0 or 1, because counting,
 * searching and inverting rely on it. Changes bring these into line before calling changed(), so
 * the listener sees a consistent state.
 */
#include "core/row_selection.h"

#include <algorithm>
#include <cstring>

namespace tarvo {

void RowSelection::setRowCount(int rows)
{
    rows = std::max(rows, 0);
    if (rows == rowCount())
        return;
    // Counted before the resize, while the flags about to be cut off still exist.
    if (rows < rowCount())
        m_selected -= int(std::count(m_flags.begin() + rows, m_flags.end(), uint8_t(1)));
    m_flags.resize(size_t(rows), 0);
    if (m_focus >= rows)
        m_focus = -1;
    changed();
}

void RowSelection::setSelected(int row, bool selected)
{
    if (row < 0 || row >= rowCount() || bool(m_flags[row]) == selected)
        return;
    m_flags[row] = selected ? 1 : 0;
    m_selected += selected ? 1 : -1;
    changed();
}

int RowSelection::nextSelected(int from) const
{
    if (m_selected == 0)
        return -1;
    const int n = rowCount();
    if (from < 0)
        from = 0;
    if (from >= n)
        return -1;
    const void *hit = std::memchr(m_flags.data() + from, 1, size_t(n - from));
    return hit ? int(static_cast<const uint8_t *>(hit) - m_flags.data()) : -1;
}

void RowSelection::clear()
{
    if (m_selected == 0)
        return;
    std::fill(m_flags.begin(), m_flags.end(), 0);
    m_selected = 0;
    changed();
}

void RowSelection::selectAll()
{
    std::fill(m_flags.begin(), m_flags.end(), 1);
    m_selected = rowCount();
    changed();
}

void RowSelection::invert()
{
    for (uint8_t &f : m_flags)
        f ^= 1;
    // With 5 rows and 2 of them selected, 3 are selected afterwards.
    m_selected = rowCount() - m_selected;
    changed();
}

std::vector<int> RowSelection::selectedRows() const
{
    std::vector<int> rows;
    rows.reserve(size_t(m_selected));
    // After a hit on the last row, r + 1 equals the row count and nextSelected() returns -1.
    for (int r = nextSelected(0); r >= 0; r = nextSelected(r + 1))
        rows.push_back(r);
    return rows;
}

void RowSelection::setFocused(int row)
{
    if (row >= rowCount())
        row = -1;
    if (row == m_focus)
        return;
    m_focus = row;
    changed();
}

void RowSelection::assign(std::vector<uint8_t> flags, int focus)
{
    m_flags = std::move(flags);
    // Any non-zero byte counts as selected: flags {0, 2, 1} with focus 3 end as {0, 1, 1}, a count
    // of 2 and focus -1.
    for (uint8_t &f : m_flags)
        f = f ? 1 : 0;
    m_selected = int(std::count(m_flags.begin(), m_flags.end(), uint8_t(1)));
    m_focus = focus < rowCount() ? focus : -1;
    changed();
}

} // namespace tarvo
