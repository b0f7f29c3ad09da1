#pragma once

#include <QWidget>

namespace tarvo {

// The small window that remote-controls WinAMP, NAD or Sonique.
class TfrmPlayerControl : public QWidget {
    Q_OBJECT
public:
    explicit TfrmPlayerControl(QWidget *parent = nullptr);
};

} // namespace tarvo
