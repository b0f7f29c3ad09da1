#pragma once

#include <QMenu>
#include <QPoint>

namespace tarvo {

// Opens a pop-up menu centred horizontally on the point, as all of the
// program's pop-up menus open.
inline void popupCentred(QMenu *menu, QPoint globalPos)
{
    menu->ensurePolished();
    const QSize size = menu->sizeHint();
    menu->popup(QPoint(globalPos.x() - size.width() / 2, globalPos.y()));
}

} // namespace tarvo
