#pragma once

#include <QBitmap>
#include <QPixmap>

namespace tarvo::playerart {

// The control window's pictures, drawn in code.

enum class ButtonSet { Winamp, Nad };
enum class Glyph { Prev, Play, Pause, Stop, Next };
enum class Logo { Winamp, Nad, Sonique };

// 300 x 100, transparent outside the window's outline.
QPixmap skin();
// Set where the skin is opaque: the window's shape.
QBitmap skinMask(const QPixmap &skin);
// 24 x 21: normal (_1) or pressed (_2).
QPixmap button(ButtonSet set, Glyph glyph, bool pressed);
// 112 x 48, shown at 7,7.
QPixmap logo(Logo which);

} // namespace tarvo::playerart
