#include "players/player_control.h"

namespace tarvo {

TfrmPlayerControl::TfrmPlayerControl(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmPlayerControl"));
    setFixedSize(300, 100);
}

} // namespace tarvo
