/*
 * Turns a label's mouse events into signals. Press, release and move are accepted and so end here,
 * while enter and leave also go on to QLabel.
 */
#include "mainwindow/active_label.h"

#include <QMouseEvent>

namespace tarvo {

void ActiveLabel::mousePressEvent(QMouseEvent *event)
{
    emit mouseDown(event->button(), event->position().toPoint(),
                   event->globalPosition().toPoint());
    event->accept();
}

void ActiveLabel::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    emit mouseUp(event->button(), pos);
    // The label keeps the mouse while a button is held, so dragging off before letting go still
    // gives mouseUp but no click.
    if (event->button() == Qt::LeftButton && rect().contains(pos))
        emit clicked();
    event->accept();
}

void ActiveLabel::mouseMoveEvent(QMouseEvent *event)
{
    emit mouseMoved(event->position().toPoint(), event->buttons());
    event->accept();
}

void ActiveLabel::enterEvent(QEnterEvent *event)
{
    emit mouseEnter();
    QLabel::enterEvent(event);
}

void ActiveLabel::leaveEvent(QEvent *event)
{
    emit mouseExit();
    QLabel::leaveEvent(event);
}

} // namespace tarvo
