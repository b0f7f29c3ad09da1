#include "playlist/playlist_view.h"

#include "core/virtual_playlist.h"
#include "playlist/playlist_accessible.h"
#include "playlist/playlist_selection_model.h"
#include "platform/native_path.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QItemSelection>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>
#include <algorithm>

namespace tarvo {

PlaylistView::PlaylistView(VirtualPlaylist &playlist, QWidget *parent)
    : QTableView(parent), m_playlist(playlist)
{
    installPlaylistAccessible();
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setFrameShape(QFrame::NoFrame);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
    setDropIndicatorShown(false);
    setMouseTracking(true);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setIconSize(QSize(16, 16));
    setItemDelegate(new PlaylistSelectionDelegate(m_playlist, this));
    // Fixed row heights: scrolling and painting never measure rows.
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(17);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            &PlaylistView::headerClicked);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int logical) {
        if (model() && logical != model()->columnCount() - 1)
            fitLastColumn();
    });

    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &PlaylistView::tellShownRows);
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &PlaylistView::tellShownRows);
    connect(&m_playlist, &VirtualPlaylist::selectionChanged, this, &PlaylistView::scheduleSync);
    connect(&m_playlist, &VirtualPlaylist::rowCountChanged, this, &PlaylistView::scheduleSync);
    connect(&m_playlist, &VirtualPlaylist::focusRowRequested, this, [this](int row) {
        if (model() && row >= 0 && row < model()->rowCount())
            scrollTo(model()->index(row, 0));
    });
}

void PlaylistView::fitLastColumn()
{
    // Until the view is on screen its width is not final: the restored width
    // stands till then.
    if (!isVisible() || !model() || model()->columnCount() < 2)
        return;
    QHeaderView *header = horizontalHeader();
    const int last = model()->columnCount() - 1;
    int rest = viewport()->width();
    for (int column = 0; column < last; ++column)
        rest -= header->sectionSize(column);
    header->resizeSection(last, std::max(rest, header->minimumSectionSize()));
}

void PlaylistView::showEvent(QShowEvent *event)
{
    QTableView::showEvent(event);
    fitLastColumn();
    tellShownRows();
}

void PlaylistView::tellShownRows()
{
    const int first = std::max(rowAt(0), 0);
    int last = rowAt(viewport()->height() - 1);
    if (last < 0)
        last = first + viewport()->height() / std::max(verticalHeader()->defaultSectionSize(), 1);
    m_playlist.setShownRows(first, last);
}

void PlaylistView::resizeEvent(QResizeEvent *event)
{
    // Also reached when the viewport narrows for the vertical scroll bar.
    QTableView::resizeEvent(event);
    fitLastColumn();
    tellShownRows();
}

int PlaylistView::rowAtPoint(const QPoint &viewportPos) const
{
    return rowAt(viewportPos.y());
}

bool PlaylistView::rowSelected(int row) const { return m_playlist.shownSelection().isSelected(row); }

int PlaylistView::selectedRowCount() const { return m_playlist.shownSelection().selectedCount(); }

std::vector<int> PlaylistView::selectedRows() const { return m_playlist.shownSelection().selectedRows(); }

void PlaylistView::clickRow(int row)
{
    settleForInput();
    if (!model() || row < 0 || row >= model()->rowCount())
        return;
    setFocus(Qt::OtherFocusReason);
    selectionModel()->setCurrentIndex(model()->index(row, 0),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    onViewSelectionChanged();
    emit rowClicked(row);
}

void PlaylistView::toggleRow(int row)
{
    settleForInput();
    if (!model() || row < 0 || row >= model()->rowCount())
        return;
    selectionModel()->setCurrentIndex(model()->index(row, 0),
                                      QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
    onViewSelectionChanged();
}

void PlaylistView::scheduleSync()
{
    if (m_syncing || m_syncScheduled)
        return;
    m_syncScheduled = true;
    QTimer::singleShot(0, this, [this] {
        if (m_syncScheduled)
            syncSelectionFromPlaylist();
    });
}

void PlaylistView::flushSync()
{
    // A command's selection still on its way must reach the view before the
    // user's input is applied on top of it.
    if (m_syncScheduled)
        syncSelectionFromPlaylist();
}

void PlaylistView::settleForInput()
{
    // The existence test of an opened list may go on: the rows are shown.
    m_playlist.settleForSelection();
    flushSync();
}

void PlaylistView::setModel(QAbstractItemModel *model)
{
    QItemSelectionModel *previous = selectionModel();
    QTableView::setModel(model);
    if (selectionModel() != previous) {
        delete previous; // the view does not delete a selection model it drops
        if (previous == m_selection)
            m_selection = nullptr;
    }
    if (!model)
        return;
    // The selection lives in the playlist; the view only draws it.
    QItemSelectionModel *made = selectionModel();
    m_selection = new PlaylistSelectionModel(m_playlist, model, this);
    setSelectionModel(m_selection);
    delete made;
}

void PlaylistView::syncSelectionFromPlaylist()
{
    m_syncScheduled = false;
    if (!model() || !selectionModel())
        return;
    // The rows are drawn from the playlist's selection: only the focus is
    // the view's to take over.
    viewport()->update();
    const RowSelection &sel = m_playlist.shownSelection();
    const int focus = sel.focused();
    if (focus >= 0 && focus < model()->rowCount()) {
        m_syncing = true;
        selectionModel()->setCurrentIndex(model()->index(focus, 0), QItemSelectionModel::NoUpdate);
        m_syncing = false;
    }
    notifyPlaylistSelectionChanged(this);
}

// Called after user input only: what the user selected is already in the
// playlist; the row with the focus follows the view's current row.
void PlaylistView::onViewSelectionChanged()
{
    if (m_syncing || !selectionModel())
        return;
    const QModelIndex current = selectionModel()->currentIndex();
    m_playlist.inputSelection().setFocused(current.isValid() ? current.row() : -1);
}

// Qt's rules for a mouse press and release in extended selection, asking the
// playlist whether a row is selected (Qt's own ranges stay empty).
QItemSelectionModel::SelectionFlags PlaylistView::selectionCommand(const QModelIndex &index,
                                                                   const QEvent *event) const
{
    using Flags = QItemSelectionModel;
    const bool press = event && event->type() == QEvent::MouseButtonPress;
    const bool release = event && event->type() == QEvent::MouseButtonRelease;
    if ((!press && !release) || !m_selection)
        return QTableView::selectionCommand(index, event);
    const auto *mouse = static_cast<const QMouseEvent *>(event);
    const bool right = mouse->button() == Qt::RightButton;
    const bool shift = mouse->modifiers() & Qt::ShiftModifier;
    const bool control = mouse->modifiers() & Qt::ControlModifier;
    const bool selected = index.isValid() && m_selection->rowSelected(index.row());
    const auto rows = Flags::Rows;
    if (release) {
        if (((index == m_pressedIndex && selected) || !index.isValid()) && !shift && !control &&
            (!right || !index.isValid()))
            return Flags::ClearAndSelect | rows;
        return Flags::NoUpdate;
    }
    m_pressedIndex = index;
    if ((shift || control) && right)
        return Flags::NoUpdate;
    if (!shift && !control && selected)
        return Flags::NoUpdate;
    if (!index.isValid())
        return right || shift || control ? Flags::NoUpdate : Flags::Clear;
    if (shift)
        return Flags::SelectCurrent | rows;
    if (control)
        return (selected ? Flags::Deselect : Flags::Select) | rows;
    return Flags::ClearAndSelect | rows;
}

void PlaylistView::mousePressEvent(QMouseEvent *event)
{
    // Input meets the rows the list is owed, not those it still shows.
    settleForInput();
    const QPoint pos = event->position().toPoint();
    emit mouseDown(event->button(), pos, event->globalPosition().toPoint());
    if (event->button() == Qt::LeftButton) {
        QTableView::mousePressEvent(event);
        onViewSelectionChanged();
    }
}

void PlaylistView::mouseMoveEvent(QMouseEvent *event)
{
    emit mouseMoved(event->position().toPoint(), event->buttons());
    // Dragging with the button held moves entries (a command decides);
    // rubber-band selection would fight it.
    if (!(event->buttons() & Qt::LeftButton))
        QTableView::mouseMoveEvent(event);
}

void PlaylistView::mouseReleaseEvent(QMouseEvent *event)
{
    // Entries dragged by the move commands took their selection along.
    flushSync();
    if (event->button() == Qt::LeftButton) {
        QTableView::mouseReleaseEvent(event);
        onViewSelectionChanged();
        const int row = rowAtPoint(event->position().toPoint());
        emit rowClicked(row);
    }
    emit mouseUp(event->button(), event->position().toPoint());
}

void PlaylistView::mouseDoubleClickEvent(QMouseEvent *event)
{
    settleForInput();
    if (event->button() == Qt::LeftButton) {
        QTableView::mouseDoubleClickEvent(event);
        onViewSelectionChanged();
        emit rowDoubleClicked(rowAtPoint(event->position().toPoint()));
    }
}

void PlaylistView::keyPressEvent(QKeyEvent *event)
{
    settleForInput();
    QTableView::keyPressEvent(event);
    onViewSelectionChanged();
}

QModelIndex PlaylistView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // A table's own Home and End stay in the row; the selection still follows
    // the key as pressed, as an arrow's does.
    if (action == MoveHome || action == MoveEnd)
        modifiers |= Qt::ControlModifier;
    return QTableView::moveCursor(action, modifiers);
}

void PlaylistView::keyReleaseEvent(QKeyEvent *event)
{
    // A shortcut's command (Ctrl+A, Del) ran on the key press.
    flushSync();
    onViewSelectionChanged();
    emit keyReleased(event->key());
    event->accept(); // consumed here
}

void PlaylistView::leaveEvent(QEvent *event)
{
    emit mouseLeft();
    QTableView::leaveEvent(event);
}

void PlaylistView::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->source() && event->source() != this && event->source() != viewport()) {
        event->acceptProposedAction();
        return;
    }
    if (event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
        return;
    }
    event->ignore();
}

void PlaylistView::dragMoveEvent(QDragMoveEvent *event)
{
    if ((event->source() && event->source() != this && event->source() != viewport()) ||
        event->mimeData()->hasUrls()) {
        // Redraw the row under the pointer.
        const int row = rowAtPoint(event->position().toPoint());
        if (row >= 0)
            viewport()->update(visualRect(model()->index(row, 0)));
        event->acceptProposedAction();
        return;
    }
    event->ignore();
}

void PlaylistView::dropEvent(QDropEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (event->source() && event->source() != this && event->source() != viewport()) {
        event->acceptProposedAction();
        emit internalDrop(event->source(), pos);
        return;
    }
    if (event->mimeData()->hasUrls()) {
        QStringList paths;
        for (const QUrl &url : event->mimeData()->urls())
            if (url.isLocalFile())
                paths.append(pathFromFileUrl(url));
        event->acceptProposedAction();
        emit filesDropped(paths, pos);
        return;
    }
    event->ignore();
}

void PlaylistView::startDrag(Qt::DropActions)
{
    // Entries move within the list by the move commands, not by drag and drop.
}

} // namespace tarvo
