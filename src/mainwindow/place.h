#pragma once

#include <QString>
#include <QWidget>

namespace tarvo {

// Creates a named child at a fixed position; the windows are laid out by
// pixel, as their skins are drawn. Without a size the widget keeps its own.
template <typename T>
T *place(QWidget *parent, const char *name, int x, int y, int w = -1, int h = -1)
{
    T *widget = new T(parent);
    widget->setObjectName(QString::fromLatin1(name));
    if (w >= 0)
        widget->setGeometry(x, y, w, h);
    else
        widget->move(x, y);
    return widget;
}

} // namespace tarvo
