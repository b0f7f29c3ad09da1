/*
 * Adapts two of the program's own widgets to Qt's accessibility through a factory that picks the
 * adapter by class name. The adapters keep no copy of the widget's state but ask it on each call,
 * so they cannot fall behind it. Actions from a screen reader go back through the widget's own
 * press, signals or activate, and so reach the same listeners as other input.
 */
#include "mainwindow/accessible_controls.h"

#include "mainwindow/active_label.h"
#include "mainwindow/cool_combo_box.h"

#include <QAccessibleWidget>

namespace tarvo {
namespace {

// The value interface is inherited for every label, whatever its kind, but interface_cast hands it
// out for sliders alone.
class ActiveLabelAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    // The kind is read on every call: a label may be told what it is after
    // its interface was made (a caption set at creation already makes one).
    explicit ActiveLabelAccessible(ActiveLabel *label) : QAccessibleWidget(label) {}

    ActiveLabel *label() const { return static_cast<ActiveLabel *>(widget()); }
    bool isSlider() const { return label()->kind() == ActiveLabel::Kind::Slider; }
    bool isPassive() const { return label()->kind() == ActiveLabel::Kind::Passive; }

    // A passive label with a caption is read as text; one without is taken for a picture.
    QAccessible::Role role() const override
    {
        switch (label()->kind()) {
        case ActiveLabel::Kind::Button: return QAccessible::Button;
        case ActiveLabel::Kind::Slider: return QAccessible::Slider;
        case ActiveLabel::Kind::Passive: break;
        }
        return label()->text().isEmpty() ? QAccessible::Graphic : QAccessible::StaticText;
    }

    QString text(QAccessible::Text t) const override
    {
        // A picture button's own name, else its caption, else its label's.
        if (t == QAccessible::Name && label()->accessibleName().isEmpty() && !label()->text().isEmpty())
            return label()->text();
        // A slider at 37 is read as "37%".
        if (t == QAccessible::Value && isSlider())
            return QString::number(label()->sliderValue()) + u'%';
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = label()->isCheckable();
        s.checked = label()->isChosen();
        return s;
    }

    // Must agree with doAction: what is offered here for a kind has to be handled there, or by the
    // base class, as setFocusAction is.
    QStringList actionNames() const override
    {
        if (isPassive())
            return {};
        if (isSlider())
            return {increaseAction(), decreaseAction(), setFocusAction()};
        return {pressAction(), setFocusAction()};
    }

    // The step actions merely emit stepped. The label's value stays as it is until a listener
    // calls setSliderValue.
    void doAction(const QString &action) override
    {
        if (isPassive())
            return;
        if (action == pressAction() && !isSlider())
            label()->press();
        else if (action == increaseAction() && isSlider())
            emit label()->stepped(1);
        else if (action == decreaseAction() && isSlider())
            emit label()->stepped(-1);
        else
            QAccessibleWidget::doAction(action);
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast is needed because the value interface is a second base class, whose address
        // differs from that of this object; a plain void pointer to this would be read wrongly.
        if (type == QAccessible::ValueInterface && isSlider())
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QVariant currentValue() const override { return label()->sliderValue(); }
    // A request, like the steps: currentValue goes on giving the old number until a listener sets
    // the new one.
    void setCurrentValue(const QVariant &value) override { emit label()->valueRequested(value.toInt()); }
    QVariant maximumValue() const override { return 100; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }
};

// The role is fixed at check box when the interface is made, as this control has no kinds to
// switch between.
class CoolComboBoxAccessible : public QAccessibleWidget {
public:
    explicit CoolComboBoxAccessible(CoolComboBox *box) : QAccessibleWidget(box, QAccessible::CheckBox) {}

    CoolComboBox *box() const { return static_cast<CoolComboBox *>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        // Its caption, never the title of the group it sits in.
        if (t == QAccessible::Name && box()->accessibleName().isEmpty())
            return box()->caption().trimmed();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = box()->checked();
        return s;
    }

    QStringList actionNames() const override { return {toggleAction(), pressAction(), setFocusAction()}; }

    void doAction(const QString &action) override
    {
        // Toggle and press are the same act here, so a reader that offers just one of them still
        // works the box.
        if (action == toggleAction() || action == pressAction())
            box()->activate();
        else
            QAccessibleWidget::doAction(action);
    }
};

// Qt tries an object's class name and then those of its base classes, so classes derived from
// these two are served as well and the casts hold for them. The names must carry the namespace, as
// the meta-object does. A null result leaves the object to other factories.
QAccessibleInterface *controlInterface(const QString &className, QObject *object)
{
    if (className == QLatin1String("tarvo::ActiveLabel"))
        return new ActiveLabelAccessible(static_cast<ActiveLabel *>(object));
    if (className == QLatin1String("tarvo::CoolComboBox")) {
        return new CoolComboBoxAccessible(static_cast<CoolComboBox *>(object));
    }
    return nullptr;
}

} // namespace

void installAccessibleControls()
{
    // The static's initialiser runs on the first call alone; later calls, one for each label made,
    // do nothing more.
    static const bool installed = [] {
        QAccessible::installFactory(controlInterface);
        return true;
    }();
    (void)installed;
}

} // namespace tarvo
