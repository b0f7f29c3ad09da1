/*
 * Implements a check box that paints itself and scales its square and cross with the caption's
 * font. Mouse and Space both end in activate(), which runs the owner's handler or toggles through
 * setChecked(), and then emits clicked(). Setters store a value and ask for a repaint; draw()
 * turns that state into pixels for the screen and for render() alike. The geometry derives from
 * scale(), so drawing, square and needed size agree.
 */
#include "mainwindow/cool_combo_box.h"

#include "core/colours.h"
#include "mainwindow/accessible_controls.h"
#include "mainwindow/text_room.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace tarvo {

CoolComboBox::CoolComboBox(QWidget *parent) : QWidget(parent)
{
    resize(200, 15);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    installAccessibleControls();
}

// Works on each byte separately. A result lies between 29 and 228, so nothing carries into the
// next component: 0x00FF00 gives 0x649B64, as 0 becomes 100 and 255 becomes 155.
uint32_t CoolComboBox::crossColorFor(uint32_t boxColor)
{
    uint32_t cross = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t c = (boxColor >> shift) & 0xFF;
        cross |= (c <= 128 ? c + 100 : c - 100) << shift;
    }
    return cross;
}

void CoolComboBox::setChecked(bool checked)
{
    const bool changed = checked != m_checked;
    m_checked = checked;
    update();
    // Setting the same state again repaints but announces nothing. After a real change m_checked
    // is already new when toggled() goes out, so a slot can read it.
    if (!changed)
        return;
    if (QAccessible::isActive()) {
        QAccessible::State state;
        // The event names the state that changed, not its new value, so this is true for
        // unchecking as well.
        state.checked = true;
        QAccessibleStateChangeEvent event(this, state);
        QAccessible::updateAccessibility(&event);
    }
    emit toggled(checked);
}

void CoolComboBox::setCaption(const QString &caption)
{
    m_caption = caption;
    update();
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void CoolComboBox::setBoxColor(uint32_t color)
{
    m_box = color;
    // The cross is derived anew here, so a cross colour set in another way has to be set after
    // this call.
    m_cross = crossColorFor(color);
    update();
}

void CoolComboBox::setBackColor(uint32_t color)
{
    m_back = color;
    update();
}

void CoolComboBox::setPaletteColours(bool follow)
{
    m_paletteColours = follow;
    // Switching this off keeps the colours last taken; they just stop following the palette.
    if (follow)
        takePaletteColours();
}

void CoolComboBox::takePaletteColours()
{
    // The active group is read on purpose of the widget's own state: a disabled box keeps these
    // colours and is faded in paintEvent() instead.
    setBoxColor(toWinColor(palette().color(QPalette::Active, QPalette::WindowText)));
    setBackColor(toWinColor(palette().color(QPalette::Active, QPalette::Window)));
    // The derived colour can fade into a light theme's window colour: the
    // cross a state is read from is drawn in the text's colour instead.
    m_cross = m_box;
}

void CoolComboBox::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (m_paletteColours && event->type() == QEvent::PaletteChange)
        takePaletteColours();
}

QFont CoolComboBox::captionFont() const { return followingFont(QStringLiteral("Verdana"), 7); }

double CoolComboBox::scale() const
{
    QFont design(QStringLiteral("Verdana"));
    design.setPointSize(7);
    // The ratio compares the real caption with the 7-point design and never falls below 1, so a
    // small font does not shrink the square.
    return std::max(1.0, QFontMetricsF(captionFont()).height() / QFontMetricsF(design).height());
}

// 3,3 to 12,3 to 12,12 to 3,12 at the design's size.
QRectF CoolComboBox::square() const
{
    const double s = scale();
    // Rounding to whole pixels keeps the edges sharp: at a scale of 1.5 the origin 4.5 becomes 5
    // and the side 13.5 becomes 14.
    const double origin = std::round(3 * s);
    const double side = std::round(9 * s);
    return {origin, origin, side, side};
}

QSize CoolComboBox::captionNeed() const
{
    const double s = scale();
    const QFontMetrics fm(captionFont());
    // The 15 here is the caption's left edge in draw() and must match it. The height is the larger
    // of what square and text need.
    return {int(std::lround(15 * s)) + fm.horizontalAdvance(m_caption) + 1,
            std::max(int(square().bottom()) + 2, int(std::lround(s)) + fm.height())};
}

void CoolComboBox::draw(QPainter &p) const
{
    const double s = scale();
    p.fillRect(QRect(0, 0, width(), height()), winColor(m_back));
    const QRectF box = square();
    const int line = std::max(1, int(std::lround(s)));
    p.setPen(QPen(winColor(m_box), line, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    // A pen of one pixel draws on the pixels right of and below the line.
    const double half = line > 1 ? line / 2.0 : 0;
    p.drawRect(box.adjusted(half, half, -half, -half));
    p.setFont(captionFont());
    const int left = int(std::lround(15 * s));
    const int top = int(std::lround(s));
    p.drawText(QRect(left, top, std::max(0, width() - left), std::max(0, height() - top)),
               Qt::AlignLeft | Qt::AlignTop, m_caption);
    if (m_checked) {
        // Inside the square: a cross over it would run past its corners.
        const double inset = line + std::max(1.0, std::round(s));
        // The far edges get 1 back because a thin outline is painted right of and below its line.
        // At scale 1 the square from 3 to 12 leaves the cross 5 to 11, one pixel clear all round.
        const QRectF inside = box.adjusted(inset, inset, -inset + 1, -inset + 1);
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(winColor(m_cross), 1.6 * s, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(inside.topLeft(), inside.bottomRight());
        p.drawLine(inside.topRight(), inside.bottomLeft());
        p.restore();
    }
}

QImage CoolComboBox::render() const
{
    QImage image(size(), QImage::Format_RGB32);
    // The new image holds undefined pixels; draw() begins by filling the whole area. The fading
    // and the focus frame belong to paintEvent() and do not appear in this picture.
    QPainter p(&image);
    draw(p);
    return image;
}

void CoolComboBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    draw(p);
    // The drawing has no disabled state of its own; fade it so that a box that
    // ignores clicks does not look live.
    if (!isEnabled()) {
        QColor veil = winColor(m_back);
        veil.setAlpha(150);
        p.fillRect(rect(), veil);
    }
    if (hasFocus()) {
        p.setPen(QPen(winColor(m_box), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void CoolComboBox::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing outside the box does nothing, so a press can be cancelled by dragging away.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    activate();
}

void CoolComboBox::activate()
{
    if (m_onClick)
        m_onClick();
    else
        setChecked(!m_checked);
    // Sent after the handler or the toggling, so on a plain click toggled() comes before
    // clicked().
    emit clicked();
}

void CoolComboBox::keyPressEvent(QKeyEvent *event)
{
    // Space with a modifier, like any other key, goes on to QWidget.
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        activate();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CoolComboBox::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // Repaints so that the dotted focus frame appears; losing the focus repaints to remove it.
    update();
}

void CoolComboBox::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

} // namespace tarvo
