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
// row of column headers first, then the cells row by row.
int headerRows(const PlaylistView *view) { return view->horizontalHeader()->isVisible() ? 1 : 0; }
int columnsOf(const PlaylistView *view) { return view->model() ? view->model()->columnCount() : 0; }
int rowsOf(const PlaylistView *view) { return view->model() ? view->model()->rowCount() : 0; }

class HeaderCell : public QAccessibleInterface {
public:
    HeaderCell(PlaylistView *view, int column) : m_view(view), m_column(column) {}

    bool isValid() const override { return m_view && m_column < columnsOf(m_view); }
    QObject *object() const override { return nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_view); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !isValid())
            return {};
        return m_view->model()->headerData(m_column, Qt::Horizontal).toString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QHeaderView *header = m_view->horizontalHeader();
        const QRect r(header->sectionViewportPosition(m_column), 0, header->sectionSize(m_column), header->height());
        return QRect(header->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::ColumnHeader; }
    QAccessible::State state() const override { return {}; }

private:
    QPointer<PlaylistView> m_view;
    int m_column;
};

class Cell : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    Cell(PlaylistView *view, const QModelIndex &index) : m_view(view), m_index(index) {}

    bool isValid() const override { return m_view && m_index.isValid(); }
    QObject *object() const override { return nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_view); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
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
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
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
        s.focused = m_view->currentIndex() == m_index;
        if (!m_view->viewport()->rect().intersects(m_view->visualRect(m_index)))
            s.invisible = true;
        return s;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface *>(this)
                                                       : nullptr;
    }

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
    QPointer<PlaylistView> m_view;
    QPersistentModelIndex m_index;
};

class Table : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit Table(PlaylistView *view) : QAccessibleWidget(view, QAccessible::Table) {}
    ~Table() override { forgetChildren(); }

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

    int childCount() const override { return (rowsOf(view()) + headerRows(view())) * columnsOf(view()); }
    QAccessibleInterface *child(int index) const override
    {
        const int columns = columnsOf(view());
        if (index < 0 || index >= childCount() || columns == 0)
            return nullptr;
        if (const auto known = m_children.constFind(index); known != m_children.constEnd())
            return QAccessible::accessibleInterface(*known);
        const int row = index / columns - headerRows(view());
        const int column = index % columns;
        QAccessibleInterface *made = row < 0 ? static_cast<QAccessibleInterface *>(new HeaderCell(view(), column))
                                             : new Cell(view(), view()->model()->index(row, column));
        m_children.insert(index, QAccessible::registerAccessibleInterface(made));
        return made;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (const QAccessibleTableCellInterface *cell =
                const_cast<QAccessibleInterface *>(child)->tableCellInterface())
            return (cell->rowIndex() + headerRows(view())) * columnsOf(view()) + cell->columnIndex();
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
        if (row < 0 || row >= rowsOf(view()) || column < 0 || column >= columnsOf(view()))
            return nullptr;
        return child((row + headerRows(view())) * columnsOf(view()) + column);
    }
    int selectedCellCount() const override { return selectedRowCount() * columnsOf(view()); }
    QList<QAccessibleInterface *> selectedCells() const override
    {
        QList<QAccessibleInterface *> cells;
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
    void modelChange(QAccessibleTableModelChangeEvent *) override { forgetChildren(); }

private:
    bool changeRow(int row, QItemSelectionModel::SelectionFlag how)
    {
        if (row < 0 || row >= rowsOf(view()) || !view()->selectionModel())
            return false;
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

    mutable QHash<int, QAccessible::Id> m_children;
};

QList<QAccessibleInterface *> Cell::columnHeaderCells() const
{
    if (!isValid() || !headerRows(m_view))
        return {};
    if (QAccessibleInterface *table = parent())
        return {table->child(m_index.column())};
    return {};
}

QAccessibleInterface *playlistInterface(const QString &className, QObject *object)
{
    if (className == QLatin1String("tarvo::PlaylistView"))
        return new Table(static_cast<PlaylistView *>(object));
    return nullptr;
}

} // namespace

void installPlaylistAccessible()
{
    static const bool installed = [] {
        QAccessible::installFactory(playlistInterface);
        return true;
    }();
    (void)installed;
}

void notifyPlaylistSelectionChanged(QWidget *view)
{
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
    changed.selected = true;
    QAccessibleStateChangeEvent state(view, changed);
    state.setChild((current.row() + headerRows(table)) * columnsOf(table) + current.column());
    QAccessible::updateAccessibility(&state);
}

} // namespace tarvo
