#pragma once

#include <QWidget>

namespace tarvo {

// The Options dialog: created at start, shown on request (not modal).
class TfrmOptions : public QWidget {
    Q_OBJECT
public:
    explicit TfrmOptions(QWidget *parent = nullptr);
};

} // namespace tarvo
