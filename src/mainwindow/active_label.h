#pragma once

#include <QLabel>

namespace tarvo {

// A label or picture that reports the mouse: the base of the window's picture
// buttons, clickable labels and hover images.
class ActiveLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void clicked();
    void mouseDown(Qt::MouseButton button, QPoint pos, QPoint globalPos);
    void mouseUp(Qt::MouseButton button, QPoint pos);
    void mouseMoved(QPoint pos, Qt::MouseButtons buttons);
    void mouseEnter();
    void mouseExit();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
};

} // namespace tarvo
