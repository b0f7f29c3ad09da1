/*
 * Paints the filled, bordered round rectangle inside the widget's own bounds.
 */
#include "mainwindow/rounded_shape.h"

#include <QPainter>

namespace tarvo {

void RoundedShape::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A pen straddles its path, so the 3-wide border needs an inset of 1.5 to stay unclipped.
    const qreal half = borderWidth() / 2.0;
    p.setPen(QPen(m_border, borderWidth()));
    p.setBrush(m_fill);
    p.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), 12, 12);
}

} // namespace tarvo
