#pragma once

#include <QGuiApplication>
#include <QScreen>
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

// Puts a top-level window in the middle of the primary screen's work area.
inline void centreOnScreen(QWidget *window)
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
}

} // namespace tarvo
