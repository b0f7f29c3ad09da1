#pragma once

#include <QByteArray>
#include <QImage>

namespace tarvo::artwork {

// The program's icon for the desktop (menus, file managers): the first tray
// icon, the ball with the "T", drawn at any size.
QImage programIcon(int size);
// The same drawing as SVG (the letter as its outline, so no font is needed).
QByteArray programIconSvg();

} // namespace tarvo::artwork
