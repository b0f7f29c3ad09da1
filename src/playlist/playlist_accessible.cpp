/*
 * Presents the playlist view to assistive technology as a table, through Qt's accessibility
 * interfaces. The installed factory gives Qt a Table for the view; Table builds header and cell
 * interfaces when asked, files their ids under a child number, and drops them all when the model
 * changes. Headers and cells find their way back to the table through the view they point at. That
 * child numbering is shared by Table and the selection notifier, so both must change together. The
 * factory has to be installed before Qt first asks for the view's interface, because Qt keeps the
 * one it already has.
 */
#include "playlist/playlist_accessible.h"

#include "playlist/playlist_view.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QHeaderView>
#include <QPersistentModelIndex>
#include <QPointer>

namespace tarvo {
namespace {

// Children are laid out as Qt lays out a table's, so that the view's own
// focus events (which name a child by that layout) find the right cell: a
// row of column headers and a column of row headers come first, there even
// while the headers are hidden, then the cells row by row.
int strideOf(const PlaylistView *view) { return (view->model() ? view->model()->columnCount() : 0) + 1; }
// Without a model the stride is 1, so this gives 0 columns and every column test fails.
int columnsOf(const PlaylistView *view) { return strideOf(view) - 1; }
int rowsOf(const PlaylistView *view) { return view->model() ? view->model()->rowCount() : 0; }
// The inverse of the division in Table::child. With two columns the stride is 3, so row 0, column
// 0 is child 4 and row 4, column 1 is child 5 * 3 + 2 = 17. Row -1 gives the column headers and
// column -1 the row headers.
int childIndex(const PlaylistView *view, int row, int column) { return (row + 1) * strideOf(view) + column + 1; }

// A part of the view without children of its own: a header or a cell.
class ViewPart : public QAccessibleInterface {
public:
    explicit ViewPart(PlaylistView *view) : m_view(view) {}

    // With no QObject behind it, a part is not removed by Qt along with some object; Table has to
    // delete it by its id.
    QObject *object() const override { return nullptr; }
    // Qt hands back the interface it already holds for the view, so this makes no new Table for
    // each call. Once the view is gone the pointer is null and so is the result.
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_view); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    void setText(QAccessible::Text, const QString &) override {}

protected:
    // Becomes null when the view is destroyed, which is how a part that outlives it turns invalid
    // instead of reaching into a dead widget.
    QPointer<PlaylistView> m_view;
};

// A column's header, a row's, or (at -1, -1) the corner between them.
class HeaderCell : public ViewPart {
public:
    HeaderCell(PlaylistView *view, Qt::Orientation orientation, int section)
        : ViewPart(view), m_orientation(orientation), m_section(section)
    {
    }

    bool isValid() const override
    {
        // The corner's section of -1 passes this test whatever the column count, so it stays valid
        // as long as the view lives; text() and rect() therefore test for a negative section
        // themselves.
        return m_view && m_section < (m_orientation == Qt::Horizontal ? columnsOf(m_view) : rowsOf(m_view));
    }
    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !isValid() || m_section < 0)
            return {};
        return m_view->model()->headerData(m_section, m_orientation).toString();
    }
    QRect rect() const override
    {
        const QHeaderView *h = header();
        if (!h || !h->isVisible() || m_section < 0)
            return {};
        // Section positions count from the header's viewport and already include scrolling. A
        // column header spans the header's full height, a row header its full width; the corner is
        // then moved to screen coordinates.
        const QRect r = m_orientation == Qt::Horizontal
                            ? QRect(h->sectionViewportPosition(m_section), 0, h->sectionSize(m_section), h->height())
                            : QRect(0, h->sectionViewportPosition(m_section), h->width(), h->sectionSize(m_section));
        return QRect(h->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override
    {
        if (m_section < 0)
            return QAccessible::Pane;
        return m_orientation == Qt::Horizontal ? QAccessible::ColumnHeader : QAccessible::RowHeader;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        const QHeaderView *h = header();
        s.invisible = !h || !h->isVisible();
        return s;
    }

private:
    QHeaderView *header() const
    {
        if (!m_view)
            return nullptr;
        return m_orientation == Qt::Horizontal ? m_view->horizontalHeader() : m_view->verticalHeader();
    }

    Qt::Orientation m_orientation;
    int m_section;
};

// One playlist cell. Selection and actions work on its whole row, so the cells of a row report the
// same selected state.
class Cell : public ViewPart, public QAccessibleTableCellInterface, public QAccessibleActionInterface {
public:
    Cell(PlaylistView *view, const QModelIndex &index) : ViewPart(view), m_index(index) {}

    bool isValid() const override { return m_view && m_index.isValid(); }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        if (t == QAccessible::Name)
            return m_index.data(Qt::DisplayRole).toString();
        if (t == QAccessible::Description)
            return m_index.data(Qt::AccessibleDescriptionRole).toString();
        return {};
    }
    QRect rect() const override
    {
        if (!isValid())
            return {};
        // The rectangle is in viewport coordinates, so it must be mapped through the viewport and
        // not the view, whose origin differs once headers or a frame take up room.
        const QRect r = m_view->visualRect(m_index);
        return QRect(m_view->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid())
            return s;
        s.selectable = true;
        s.focusable = true;
        s.extSelectable = true;
        s.selected = m_view->rowSelected(m_index.row());
        // Follows the view's current index, so at most one cell carries the flag, and a selected
        // row need not be the one holding it.
        s.focused = m_view->currentIndex() == m_index;
        // A cell scrolled out of sight still exists and can be selected; it is only marked as not
        // showing.
        if (!m_view->viewport()->rect().intersects(m_view->visualRect(m_index)))
            s.invisible = true;
        return s;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The caller gets a bare void pointer and casts it back to the interface asked for. With
        // several base classes each has its own address inside the object, so the cast to the
        // exact base must come first.
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface *>(this);
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface *>(this);
        return nullptr;
    }

    // QAccessibleActionInterface: the focus makes the row the current one,
    // as a click does; toggling selects or unselects it.
    QStringList actionNames() const override { return {toggleAction(), setFocusAction()}; }
    void doAction(const QString &action) override
    {
        if (!isValid())
            return;
        if (action == setFocusAction())
            m_view->clickRow(m_index.row());
        else if (action == toggleAction())
            m_view->toggleRow(m_index.row());
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

    // QAccessibleTableCellInterface
    bool isSelected() const override { return isValid() && m_view->rowSelected(m_index.row()); }
    QList<QAccessibleInterface *> columnHeaderCells() const override;
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return m_index.column(); }
    int rowIndex() const override { return m_index.row(); }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return parent(); }

private:
    // Persistent, so the cell follows its entry when the model reports moved rows and turns
    // invalid when the row is removed; a plain index could silently point at another entry.
    QPersistentModelIndex m_index;
};

// The table itself and the keeper of its children. They are made on first request, so a long list
// costs nothing until a client walks it.
class Table : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit Table(PlaylistView *view) : QAccessibleWidget(view, QAccessible::Table) {}
    ~Table() override { forgetChildren(); }

    // The cast holds because playlistInterface creates a Table for no other class.
    PlaylistView *view() const { return static_cast<PlaylistView *>(widget()); }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return view()->accessibleName();
        if (t == QAccessible::Description)
            return view()->accessibleDescription();
        return QAccessibleWidget::text(t);
    }

    // Counts the header row and header column too: 10 rows and 2 columns give 11 * 3 = 33. The
    // model test is needed because the formula alone would still give 1, for the corner.
    int childCount() const override { return view()->model() ? (rowsOf(view()) + 1) * strideOf(view()) : 0; }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        // The same index must give the same object until the children are forgotten: indexOfChild
        // finds headers by comparing pointers.
        if (const auto known = m_children.constFind(index); known != m_children.constEnd())
            return QAccessible::accessibleInterface(*known);
        // Undoes childIndex. With two columns, 17 gives row 17 / 3 - 1 = 4 and column 17 % 3 - 1 =
        // 1; child 2 gives row -1, column 1, a column header; child 0 gives -1 for both, the
        // corner.
        const int row = index / strideOf(view()) - 1;
        const int column = index % strideOf(view()) - 1;
        QAccessibleInterface *made = nullptr;
        if (row < 0)
            made = new HeaderCell(view(), Qt::Horizontal, column);
        else if (column < 0)
            made = new HeaderCell(view(), Qt::Vertical, row);
        else
            made = new Cell(view(), view()->model()->index(row, column));
        // Registering hands the interface to Qt's cache, which owns it from here on; only the id
        // is kept, and deletion goes through that id.
        m_children.insert(index, QAccessible::registerAccessibleInterface(made));
        return made;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Cells work out their number from row and column without a search. Headers offer no cell
        // interface, so they are looked for among the children made so far.
        if (const QAccessibleTableCellInterface *cell =
                const_cast<QAccessibleInterface *>(child)->tableCellInterface())
            return childIndex(view(), cell->rowIndex(), cell->columnIndex());
        for (auto it = m_children.constBegin(); it != m_children.constEnd(); ++it)
            if (QAccessible::accessibleInterface(*it) == child)
                return it.key();
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QPoint pos = view()->viewport()->mapFromGlobal(QPoint(x, y));
        const QModelIndex index = view()->indexAt(pos);
        return index.isValid() ? cellAt(index.row(), index.column()) : nullptr;
    }

    // QAccessibleTableInterface
    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override
    {
        // The column check matters as much as the row check: with two columns, row 0, column 2
        // would become child 6, which is the header of row 1.
        if (row < 0 || row >= rowsOf(view()) || column < 0 || column >= columnsOf(view()))
            return nullptr;
        return child(childIndex(view(), row, column));
    }
    int selectedCellCount() const override { return selectedRowCount() * columnsOf(view()); }
    QList<QAccessibleInterface *> selectedCells() const override
    {
        QList<QAccessibleInterface *> cells;
        // Builds and registers an interface for each cell of the selected rows, so the cost grows
        // with the selection.
        for (int row : selectedRows())
            for (int column = 0; column < columnsOf(view()); ++column)
                cells.append(cellAt(row, column));
        return cells;
    }
    QString columnDescription(int column) const override
    {
        return view()->model() ? view()->model()->headerData(column, Qt::Horizontal).toString() : QString();
    }
    QString rowDescription(int) const override { return {}; }
    int columnCount() const override { return columnsOf(view()); }
    int rowCount() const override { return rowsOf(view()); }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return view()->selectedRowCount(); }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override
    {
        const std::vector<int> rows = view()->selectedRows();
        return QList<int>(rows.begin(), rows.end());
    }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override { return view()->rowSelected(row); }
    bool selectRow(int row) override { return changeRow(row, QItemSelectionModel::Select); }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int row) override { return changeRow(row, QItemSelectionModel::Deselect); }
    bool unselectColumn(int) override { return false; }
    // Any kind of model change empties the whole store, since numbers filed under the old layout
    // may now mean other cells. Interface pointers obtained earlier must not be used after this.
    void modelChange(QAccessibleTableModelChangeEvent *) override { forgetChildren(); }

private:
    bool changeRow(int row, QItemSelectionModel::SelectionFlag how)
    {
        if (row < 0 || row >= rowsOf(view()) || !view()->selectionModel())
            return false;
        // Rows widens the change from the cell in column 0 to its whole row. No clearing flag is
        // passed, so other selected rows stay selected.
        view()->selectionModel()->select(view()->model()->index(row, 0), how | QItemSelectionModel::Rows);
        return true;
    }
    // The rows a cell stood for are gone or moved: cells are made anew.
    void forgetChildren()
    {
        for (QAccessible::Id id : std::as_const(m_children))
            QAccessible::deleteAccessibleInterface(id);
        m_children.clear();
    }

    // Child number to Qt's id for it. Mutable because child() is const in Qt's interface yet has
    // to record what it makes.
    mutable QHash<int, QAccessible::Id> m_children;
};

QList<QAccessibleInterface *> Cell::columnHeaderCells() const
{
    if (!isValid() || !m_view->horizontalHeader()->isVisible())
        return {};
    // Column headers fill the first row of the layout after the corner, so column 0 is child 1.
    if (QAccessibleInterface *table = parent())
        return {table->child(m_index.column() + 1)};
    return {};
}

QAccessibleInterface *playlistInterface(const QString &className, QObject *object)
{
    // The name is the one the meta-object reports, namespace included, so renaming the class or
    // namespace means changing this string. For other classes null lets Qt go on to its other
    // factories.
    if (className == QLatin1String("tarvo::PlaylistView"))
        return new Table(static_cast<PlaylistView *>(object));
    return nullptr;
}

} // namespace

void installPlaylistAccessible()
{
    // A static initialiser runs once, so repeated calls do not install the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(playlistInterface);
        return true;
    }();
    (void)installed;
}

void notifyPlaylistSelectionChanged(QWidget *view)
{
    // Skips building events when no assistive client is listening, as selection changes can come
    // often.
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent within(view, QAccessible::SelectionWithin);
    QAccessible::updateAccessibility(&within);
    // The row with the focus is the one a screen reader speaks of.
    auto *table = static_cast<PlaylistView *>(view);
    const QModelIndex current = table->currentIndex();
    if (!current.isValid())
        return;
    QAccessible::State changed;
    // In a state change event the flag says which state changed, not its new value; a client reads
    // that from the cell's state(). It is therefore set for unselecting too.
    changed.selected = true;
    QAccessibleStateChangeEvent state(view, changed);
    // The event is sent for the view and names the cell by number, which Table::child turns back
    // into the same cell.
    state.setChild(childIndex(table, current.row(), current.column()));
    QAccessible::updateAccessibility(&state);
}

} // namespace tarvo
