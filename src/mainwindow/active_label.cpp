/*
 * Turns mouse, keyboard and screen reader input on a label into one set of signals, so that
 * listeners need not know where a press came from. A label starts passive and reports the mouse;
 * makeButton or makeSlider switches on the keys, the focus mark and the accessible name. The
 * slider value is held here just for display to screen readers: keys ask for a change by signal,
 * and the listener answers with setSliderValue.
 */
#include "mainwindow/active_label.h"

#include "mainwindow/accessible_controls.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace tarvo {

ActiveLabel::ActiveLabel(QWidget *parent) : QLabel(parent) { installAccessibleControls(); }

ActiveLabel::ActiveLabel(const QString &text, QWidget *parent) : QLabel(parent)
{
    // The factory has to be in place before setText, which may already make the accessible
    // interface. For the same reason the text is not given to QLabel's constructor: during that
    // call the object still counts as a plain QLabel.
    installAccessibleControls();
    setText(text);
}

void ActiveLabel::makeActing(const QString &name)
{
    // Tab reaches it; a click does not take the focus from the list the
    // user works in, as the mouse never did.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(name);
}

void ActiveLabel::makeButton(const QString &name, const QString &description)
{
    m_kind = Kind::Button;
    makeActing(name);
    setAccessibleDescription(description);
}

void ActiveLabel::makeSlider(const QString &name)
{
    m_kind = Kind::Slider;
    makeActing(name);
}

void ActiveLabel::setSliderValue(int value)
{
    // An unchanged value is not announced again. No signal is emitted from here either, so a
    // listener to stepped or valueRequested can call this without starting a loop.
    if (value == m_value)
        return;
    m_value = value;
    if (m_kind == Kind::Slider && QAccessible::isActive()) {
        QAccessibleValueChangeEvent changed(this, value);
        QAccessible::updateAccessibility(&changed);
    }
}

// Keeps the order of a real click, so listeners that light the picture on mouseDown and restore it
// on mouseUp work unchanged. In a label 20 by 10 the point is (9, 4).
void ActiveLabel::press()
{
    const QPoint centre = rect().center();
    emit mouseDown(Qt::LeftButton, centre, mapToGlobal(centre));
    emit mouseUp(Qt::LeftButton, centre);
    emit clicked();
}

void ActiveLabel::setChosen(bool chosen)
{
    // The first call counts as a change even with false, because the label only then becomes
    // checkable.
    const bool changed = !m_checkable || chosen != m_chosen;
    m_checkable = true;
    m_chosen = chosen;
    if (changed && QAccessible::isActive()) {
        QAccessible::State state;
        // Marks which flag changed, not its new value; that is read from the interface's state().
        state.checked = true;
        QAccessibleStateChangeEvent event(this, state);
        QAccessible::updateAccessibility(&event);
    }
}

void ActiveLabel::setFocusMarkColour(const QColor &colour)
{
    m_focusColour = colour;
    update();
}

void ActiveLabel::setRoundFocusMark(bool round)
{
    m_roundMark = round;
    update();
}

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
    // While a button is held Qt sends the release here even from outside the label. Dragging off
    // before letting go thus gives mouseUp without clicked, as does any button but the left.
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

void ActiveLabel::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // The keypad flag is ignored so that the keypad's Enter and arrows count too. With Ctrl, Alt
    // or Shift held the key goes on to QLabel.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (m_kind == Kind::Button && plain &&
        (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        press();
        event->accept();
        return;
    }
    if (m_kind == Kind::Slider && plain) {
        int steps = 0;
        switch (key) {
        case Qt::Key_Left:
        case Qt::Key_Down: steps = -1; break;
        case Qt::Key_Right:
        case Qt::Key_Up: steps = 1; break;
        case Qt::Key_PageDown: steps = -10; break;
        case Qt::Key_PageUp: steps = 10; break;
        default: break;
        }
        // Keys that mean no step fall through to QLabel, which leaves them to the parent widget if
        // it has no use for them.
        if (steps != 0) {
            emit stepped(steps);
            event->accept();
            return;
        }
    }
    QLabel::keyPressEvent(event);
}

// The keyboard gets the hover feedback the mouse gets (the lit picture and
// the message line), besides the focus mark.
void ActiveLabel::focusInEvent(QFocusEvent *event)
{
    QLabel::focusInEvent(event);
    // Focus that moves because a popup menu opens or closes is left out, here and in
    // focusOutEvent, so the hover look does not flicker around a menu.
    if (m_kind != Kind::Passive && event->reason() != Qt::PopupFocusReason) {
        emit mouseEnter();
        update();
    }
}

void ActiveLabel::focusOutEvent(QFocusEvent *event)
{
    QLabel::focusOutEvent(event);
    if (m_kind != Kind::Passive && event->reason() != Qt::PopupFocusReason) {
        emit mouseExit();
        update();
    }
}

void ActiveLabel::paintEvent(QPaintEvent *event)
{
    // The label paints itself first, so the mark lies on top of the picture.
    QLabel::paintEvent(event);
    if (m_kind == Kind::Passive || !hasFocus())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, m_roundMark);
    p.setPen(QPen(m_focusColour, 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    // The half pixel centres the one-pixel line on a pixel row, one pixel in from the edge: a
    // label 20 wide gets its vertical lines at 1.5 and 18.5.
    const QRectF mark = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    if (m_roundMark)
        p.drawEllipse(mark);
    else
        p.drawRect(mark);
}

} // namespace tarvo
