#pragma once

#include <QItemSelectionModel>
#include <QStyledItemDelegate>
#include <cstdint>
#include <vector>

namespace tarvo {

class VirtualPlaylist;

// The list view's selection model over the playlist's own selection (one
// flag per row): what the user selects with the mouse and the keyboard goes
// straight into the playlist, and the view draws the selection from there.
// Qt's own ranges stay empty, so a selection of 100,000 scattered rows, a
// list replaced or rows removed cost the view nothing per row.
class PlaylistSelectionModel : public QItemSelectionModel {
    Q_OBJECT
public:
    PlaylistSelectionModel(VirtualPlaylist &playlist, QAbstractItemModel *model, QObject *parent = nullptr);

    using QItemSelectionModel::select;
    void select(const QItemSelection &selection, QItemSelectionModel::SelectionFlags command) override;
    void select(const QModelIndex &index, QItemSelectionModel::SelectionFlags command) override;
    void clear() override;
    void reset() override;

    bool rowSelected(int row) const;

private:
    VirtualPlaylist &m_playlist;
    bool m_applying = false;
    // The selection before the one the user is still extending (a drag or
    // a range with Shift): each step of it starts again from there.
    std::vector<uint8_t> m_base;
};

// Draws a row as selected when the playlist says it is.
class PlaylistSelectionDelegate : public QStyledItemDelegate {
public:
    PlaylistSelectionDelegate(const VirtualPlaylist &playlist, QObject *parent);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    const VirtualPlaylist &m_playlist;
};

} // namespace tarvo
