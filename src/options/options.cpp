#include "options/options.h"

namespace tarvo {

TfrmOptions::TfrmOptions(QWidget *parent) : QWidget(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("Tarvo Options"));
    setFixedSize(546, 439);
}

} // namespace tarvo
