#include "mainwindow/cool_combo_box.h"

#include "core/colours.h"
#include "mainwindow/accessible_controls.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace tarvo {

CoolComboBox::CoolComboBox(QWidget *parent) : QWidget(parent)
{
    resize(200, 15);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    installAccessibleControls();
}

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
    if (!changed)
        return;
    if (QAccessible::isActive()) {
        QAccessible::State state;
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
    m_cross = crossColorFor(color);
    update();
}

void CoolComboBox::setBackColor(uint32_t color)
{
    m_back = color;
    update();
}

void CoolComboBox::draw(QPainter &p) const
{
    p.fillRect(QRect(0, 0, width(), height()), winColor(m_back));
    p.setPen(QPen(winColor(m_box), 1));
    p.setBrush(Qt::NoBrush);
    const QPoint square[5] = {{3, 3}, {12, 3}, {12, 12}, {3, 12}, {3, 3}};
    p.drawPolyline(square, 5);
    QFont font(QStringLiteral("Verdana"));
    font.setPointSize(7);
    p.setFont(font);
    p.drawText(QRect(15, 1, std::max(0, width() - 15), height()), Qt::AlignLeft | Qt::AlignTop,
               m_caption);
    if (m_checked) {
        p.setPen(QPen(winColor(m_cross), 2));
        p.drawLine(2, 2, 14, 14);
        p.drawLine(13, 1, 1, 13);
    }
}

QImage CoolComboBox::render() const
{
    QImage image(size(), QImage::Format_RGB32);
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
    emit clicked();
}

void CoolComboBox::keyPressEvent(QKeyEvent *event)
{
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
    update();
}

void CoolComboBox::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

} // namespace tarvo
