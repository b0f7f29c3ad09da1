#pragma once

#include <QWidget>

namespace tarvo {

// The About box: created at start, shown on request (not modal).
class TfrmAbout : public QWidget {
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget *parent = nullptr);
};

} // namespace tarvo
