/*
 * Home and End are passed on as Ctrl+Home and Ctrl+End, which also change row.
 */
#include "mainwindow/row_table.h"

namespace tarvo {

QModelIndex RowTable::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    if (action == MoveHome || action == MoveEnd)
        modifiers |= Qt::ControlModifier;
    return QTableWidget::moveCursor(action, modifiers);
}

} // namespace tarvo
