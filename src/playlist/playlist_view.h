#pragma once

#include <QPoint>
#include <QStringList>
#include <QTableView>
#include <vector>

namespace tarvo {

class VirtualPlaylist;

// The list view LstMusicList: draws rows on demand from the virtual playlist,
// mirrors its per-row selection both ways and reports the mouse, keyboard and
// drop events that the playlist's commands react to.
class PlaylistView : public QTableView {
    Q_OBJECT
public:
    explicit PlaylistView(VirtualPlaylist &playlist, QWidget *parent = nullptr);

    // The row at a point of the viewport, or -1.
    int rowAtPoint(const QPoint &viewportPos) const;

    // Shows the playlist's selection and focus now (normally deferred to the
    // next turn of the event loop so that many changes cost one update).
    void syncSelectionFromPlaylist();

    // The view takes the playlist's selection model with the model.
    void setModel(QAbstractItemModel *model) override;

    // The selection as the view shows it (screen readers ask for it).
    bool rowSelected(int row) const;
    int selectedRowCount() const;
    std::vector<int> selectedRows() const;
    // What a screen reader's focus on a row does: as a click on it, the row
    // alone selected and current; and its toggle, as a Ctrl+click.
    void clickRow(int row);
    void toggleRow(int row);

signals:
    void rowClicked(int row);
    void rowDoubleClicked(int row);
    void headerClicked(int column);
    void mouseDown(Qt::MouseButton button, QPoint viewportPos, QPoint globalPos);
    void mouseMoved(QPoint viewportPos, Qt::MouseButtons buttons);
    void mouseUp(Qt::MouseButton button, QPoint viewportPos);
    void keyReleased(int key);
    void mouseLeft();
    // Local files dropped from the desktop, with the drop point.
    void filesDropped(const QStringList &paths, QPoint viewportPos);
    // A drag from another widget of the program (tree, file list) dropped here.
    void internalDrop(QObject *source, QPoint viewportPos);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event) const override;
    // Home and End go to the first and last row, as in every list.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The last column ("List Name") takes the width the others leave, so it
    // sizes itself without measuring a single row.
    void fitLastColumn();
    // Before user input: work owed to the playlist is put in and the view
    // takes over the playlist's selection.
    void settleForInput();
    void scheduleSync();
    void flushSync();
    void onViewSelectionChanged();
    // Tells the playlist which rows are on screen (work over the rows does
    // those first).
    void tellShownRows();

    VirtualPlaylist &m_playlist;
    class PlaylistSelectionModel *m_selection = nullptr;
    mutable QPersistentModelIndex m_pressedIndex;
    bool m_syncScheduled = false;
    bool m_syncing = false;
};

} // namespace tarvo
