#pragma once

#include <QColor>
#include <QLabel>

namespace tarvo {

// A label or picture that reports the mouse: the base of the window's picture
// buttons, clickable labels and hover images. One that acts (a button, or the
// volume bar as a slider) also takes the keyboard focus, shows a focus mark,
// and tells screen readers its name and role.
class ActiveLabel : public QLabel {
    Q_OBJECT
public:
    explicit ActiveLabel(QWidget *parent = nullptr);
    explicit ActiveLabel(const QString &text, QWidget *parent = nullptr);

    enum class Kind { Passive, Button, Slider };
    Kind kind() const { return m_kind; }
    // Makes the control a keyboard-reachable button: Space and Return press
    // it as a left click would. description: what it does (the hover text).
    void makeButton(const QString &name, const QString &description = QString());
    // Makes it a slider from 0 to 100: the arrow keys ask for steps.
    void makeSlider(const QString &name);
    int sliderValue() const { return m_value; }
    void setSliderValue(int value);
    // The press a left click gives: mouse down and up in the middle, then clicked.
    void press();
    // A button that stands for a choice (the chosen player): screen readers
    // hear whether it is the one chosen.
    void setChosen(bool chosen);
    bool isCheckable() const { return m_checkable; }
    bool isChosen() const { return m_chosen; }
    // The focus mark's colour (the skin's) and shape (an ellipse for the round buttons).
    void setFocusMarkColour(const QColor &colour);
    void setRoundFocusMark(bool round);

signals:
    void clicked();
    void mouseDown(Qt::MouseButton button, QPoint pos, QPoint globalPos);
    void mouseUp(Qt::MouseButton button, QPoint pos);
    void mouseMoved(QPoint pos, Qt::MouseButtons buttons);
    void mouseEnter();
    void mouseExit();
    // A slider's step asked for from the keyboard or a screen reader
    // (-1, +1 for the arrows; -10, +10 for Page Down and Page Up).
    void stepped(int steps);
    // A value a screen reader set.
    void valueRequested(int value);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void makeActing(const QString &name);

    Kind m_kind = Kind::Passive;
    int m_value = 0;
    QColor m_focusColour = QColor(0x80, 0xFF, 0xFF);
    bool m_roundMark = false;
    bool m_checkable = false;
    bool m_chosen = false;
};

} // namespace tarvo
