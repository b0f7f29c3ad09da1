#pragma once

#include <QTableWidget>

namespace tarvo {

// A table read as a list of rows: Home and End go to the first and last row
// (a table's own stay in the row), the selection following the key as an
// arrow's does.
class RowTable : public QTableWidget {
    Q_OBJECT
public:
    using QTableWidget::QTableWidget;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
};

} // namespace tarvo
