#include "options/options_controls.h"

#include "core/colours.h"
#include "mainwindow/cool_combo_box.h"
#include "mainwindow/place.h"
#include "options/options.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

namespace tarvo {
namespace options_controls {

QLabel *label(QWidget *parent, const char *name, const char *text, int x, int y, int w, int h)
{
    auto *l = place<QLabel>(parent, name, x, y, w, h);
    l->setText(QString::fromUtf8(text));
    // Only labels higher than one line wrap: those of 28 pixels do, those with the default 16 do
    // not.
    l->setWordWrap(h > 16);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

QGroupBox *groupBox(QWidget *parent, const char *name, const char *title, const QRect &r)
{
    auto *box = place<QGroupBox>(parent, name, r.x(), r.y(), r.width(), r.height());
    box->setTitle(QString::fromUtf8(title));
    return box;
}

QPushButton *button(QWidget *parent, const char *name, const char *text, int x, int y, int w, int h)
{
    auto *b = place<QPushButton>(parent, name, x, y, w, h);
    b->setText(QString::fromUtf8(text));
    return b;
}

QRadioButton *radio(QWidget *parent, const char *name, const char *text, int x, int y, int w)
{
    auto *r = place<QRadioButton>(parent, name, x, y, w, 17);
    r->setText(QString::fromUtf8(text));
    return r;
}

CoolComboBox *checkBox(QWidget *parent, const char *name, const char *caption, int x, int y,
                       int w)
{
    auto *box = place<CoolComboBox>(parent, name, x, y, w, 15);
    box->setCaption(QString::fromUtf8(caption));
    return box;
}

QButtonGroup *radioGroup(QObject *owner, std::initializer_list<QRadioButton *> buttons)
{
    auto *group = new QButtonGroup(owner);
    int id = 0;
    // Ids count from 0 in list order and are the numbers stored in the settings, so a new order
    // would change what saved values mean.
    for (QRadioButton *b : buttons)
        group->addButton(b, id++);
    return group;
}

void selectRadio(QButtonGroup *group, int value)
{
    if (QAbstractButton *b = group->button(value))
        b->setChecked(true);
}

void keepWholeNumber(QLineEdit *edit, int fallback)
{
    // setText() sends textChanged again, but then the text is already normal and the chain stops.
    // "007" becomes "7", and an emptied box gets the fallback.
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit, fallback](const QString &text) {
        bool ok = false;
        const int value = text.toInt(&ok);
        const QString normal = QString::number(ok ? value : fallback);
        if (normal != text)
            edit->setText(normal);
    });
}

void pairUp(CoolComboBox *first, CoolComboBox *second)
{
    auto click = [](CoolComboBox *clicked, CoolComboBox *other) {
        // The clicked box is flipped first and the other then gets the opposite, so clicking a
        // ticked box moves the tick across.
        clicked->setChecked(!clicked->checked());
        other->setChecked(!clicked->checked());
    };
    first->setClickHandler([=] { click(first, second); });
    second->setClickHandler([=] { click(second, first); });
}

void setPair(CoolComboBox *first, CoolComboBox *second, bool firstTicked)
{
    first->setChecked(firstTicked);
    second->setChecked(!firstTicked);
}

} // namespace options_controls

// ---- ColourSample

ColourSample::ColourSample(QWidget *parent) : ActiveLabel(parent)
{
    // Named by the label beside it; Space or Return opens its colour dialog
    // as a released mouse button does.
    makeButton(QString());
    connect(this, &ActiveLabel::clicked, this, [this] {
        if (onRelease)
            onRelease();
    });
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setAutoFillBackground(true);
    setCursor(Qt::PointingHandCursor);
    setColour(0);
}

void ColourSample::setColour(uint32_t colour)
{
    m_colour = colour & 0xFFFFFF;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, winColor(m_colour));
    setPalette(pal);
    // The focus mark in the opposite colour shows on any sample.
    setFocusMarkColour(winColor(~m_colour & 0xFFFFFF));
}

void ColourSample::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    // Qt sends the release to the pressed widget even when the pointer has left it, so dragging
    // off the swatch cancels.
    if (onRelease && rect().contains(event->position().toPoint()))
        onRelease();
}

} // namespace tarvo
