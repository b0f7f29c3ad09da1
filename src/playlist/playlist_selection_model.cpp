#include "playlist/playlist_selection_model.h"

#include "core/virtual_playlist.h"

#include <algorithm>

namespace tarvo {

PlaylistSelectionModel::PlaylistSelectionModel(VirtualPlaylist &playlist, QAbstractItemModel *model,
                                               QObject *parent)
    : QItemSelectionModel(model, parent), m_playlist(playlist)
{
    // A command changed the selection: the next range starts from it.
    connect(&playlist, &VirtualPlaylist::selectionChanged, this, [this] {
        if (!m_applying)
            m_base.clear();
    });
}

bool PlaylistSelectionModel::rowSelected(int row) const { return m_playlist.shownSelection().isSelected(row); }

void PlaylistSelectionModel::select(const QModelIndex &index, QItemSelectionModel::SelectionFlags command)
{
    select(index.isValid() ? QItemSelection(index, index) : QItemSelection(), command);
}

// As Qt's own model does: the selection is what was committed, combined
// with the range the user is still extending (Current). Without Current the
// selection so far is committed first; Clear empties it.
void PlaylistSelectionModel::select(const QItemSelection &selection, QItemSelectionModel::SelectionFlags command)
{
    if (command == NoUpdate)
        return;
    RowSelection &rows = m_playlist.inputSelection();
    const size_t count = size_t(rows.rowCount());
    if (command & Clear)
        m_base.assign(count, 0);
    else if (!(command & Current) || m_base.size() != count)
        m_base = rows.flags();
    std::vector<uint8_t> flags = m_base;
    if (command & (Select | Deselect | Toggle)) {
        for (const QItemSelectionRange &range : selection) {
            const int top = std::max(range.top(), 0);
            const int bottom = std::min(range.bottom(), int(count) - 1);
            for (int row = top; row <= bottom; ++row) {
                uint8_t &flag = flags[size_t(row)];
                if (command & Toggle)
                    flag = m_base[size_t(row)] ? 0 : 1;
                else
                    flag = (command & Select) ? 1 : 0;
            }
        }
    }
    m_applying = true;
    rows.assign(std::move(flags), rows.focused());
    m_applying = false;
}

void PlaylistSelectionModel::clear()
{
    // The view's bookkeeping (a new model, a reset) never clears the
    // playlist's selection: commands decide it.
    m_base.clear();
    QItemSelectionModel::clear();
}

void PlaylistSelectionModel::reset()
{
    m_base.clear();
    QItemSelectionModel::reset();
}

PlaylistSelectionDelegate::PlaylistSelectionDelegate(const VirtualPlaylist &playlist, QObject *parent)
    : QStyledItemDelegate(parent), m_playlist(playlist)
{
}

void PlaylistSelectionDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                      const QModelIndex &index) const
{
    QStyleOptionViewItem shown = option;
    if (m_playlist.shownSelection().isSelected(index.row()))
        shown.state |= QStyle::State_Selected;
    else
        shown.state &= ~QStyle::State_Selected;
    QStyledItemDelegate::paint(painter, shown, index);
}

} // namespace tarvo
