#include "mainwindow/about.h"

namespace tarvo {

TfrmAbout::TfrmAbout(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Tarvo"));
}

} // namespace tarvo
