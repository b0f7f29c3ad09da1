#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace tarvo {

// Selection of the virtual playlist's view, kept per row index: when entries
// move, the selection stays on the row numbers unless a command moves it.
class RowSelection {
public:
    int rowCount() const { return int(m_flags.size()); }
    // Rows added at the end start unselected; rows cut off lose their state.
    void setRowCount(int rows);

    bool isSelected(int row) const { return row >= 0 && row < rowCount() && m_flags[row]; }
    void setSelected(int row, bool selected);
    int selectedCount() const { return m_selected; }
    // Lowest selected row at or after from, or -1.
    int nextSelected(int from = 0) const;
    int firstSelected() const { return nextSelected(0); }
    void clear();
    void selectAll();
    void invert();
    std::vector<int> selectedRows() const;

    int focused() const { return m_focus; }
    void setFocused(int row);

    // Raw access for commands that rebuild the whole selection at once.
    const std::vector<uint8_t> &flags() const { return m_flags; }
    void assign(std::vector<uint8_t> flags, int focus);

    // Called after every change (the view listens to redraw).
    void setChangeListener(std::function<void()> listener) { m_listener = std::move(listener); }

private:
    void changed()
    {
        if (m_listener)
            m_listener();
    }

    std::vector<uint8_t> m_flags;
    int m_selected = 0;
    int m_focus = -1;
    std::function<void()> m_listener;
};

} // namespace tarvo
