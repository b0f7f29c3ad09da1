/*
 * Gives text to controls of different kinds through one call and keeps a label's right edge fixed
 * beside another widget. The alignment is held by a helper object that the label owns, so it lasts
 * until the label is destroyed or aligned again.
 */
#include "pluginhost/captions.h"

#include "mainwindow/cool_combo_box.h"

#include <QAbstractButton>
#include <QAction>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPointer>

namespace tarvo {
namespace {

// Follows the label's resizes only; a move of the anchor alone does not reposition the label.
class RightAnchor : public QObject {
public:
    RightAnchor(QLabel *label, const QWidget *anchor, int gap)
        : QObject(label), m_label(label), m_anchor(anchor), m_gap(gap)
    {
        label->installEventFilter(this);
        place();
    }

    void place()
    {
        // With the anchor at x 200, a gap of 5 and a label 60 wide, the label moves to x 135. The
        // guarded pointer turns null when the anchor is destroyed, and the label then stays where
        // it is.
        if (m_anchor)
            m_label->move(m_anchor->x() - m_gap - m_label->width(), m_label->y());
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            place();
        // False lets the label handle the event itself as well.
        return false;
    }

private:
    QLabel *m_label;
    QPointer<const QWidget> m_anchor;
    int m_gap;
};

} // namespace

bool setControlCaption(QObject *control, const QString &text)
{
    if (auto *label = qobject_cast<QLabel *>(control))
        label->setText(text);
    else if (auto *button = qobject_cast<QAbstractButton *>(control))
        button->setText(text);
    else if (auto *box = qobject_cast<QGroupBox *>(control))
        box->setTitle(text);
    else if (auto *check = qobject_cast<CoolComboBox *>(control))
        check->setCaption(text);
    else if (auto *menu = qobject_cast<QMenu *>(control))
        menu->setTitle(text);
    else if (auto *action = qobject_cast<QAction *>(control))
        action->setText(text);
    else
        return false;
    return true;
}

void keepRightAligned(QLabel *label, const QWidget *anchor, int gap)
{
    // One anchor per label: a second call replaces the first.
    const QString name = QStringLiteral("rightAnchor");
    delete label->findChild<QObject *>(name, Qt::FindDirectChildrenOnly);
    (new RightAnchor(label, anchor, gap))->setObjectName(name);
}

} // namespace tarvo
