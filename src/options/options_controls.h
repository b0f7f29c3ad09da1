#pragma once

// The dialog's controls as its pages place them: labels, frames, buttons,
// radio groups and the dialog's check boxes, at pixel positions.

#include <QRect>
#include <cstdint>
#include <initializer_list>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QObject;
class QPushButton;
class QRadioButton;
class QWidget;

namespace tarvo {

class CoolComboBox;

namespace options_controls {

// The page area right of the tree.
constexpr QRect kPageRect(185, 8, 352, 388);

QLabel *label(QWidget *parent, const char *name, const char *text, int x, int y, int w, int h = 16);
QGroupBox *groupBox(QWidget *parent, const char *name, const char *title, const QRect &r);
QPushButton *button(QWidget *parent, const char *name, const char *text, int x, int y, int w, int h = 23);
QRadioButton *radio(QWidget *parent, const char *name, const char *text, int x, int y, int w = 320);
CoolComboBox *checkBox(QWidget *parent, const char *name, const char *caption, int x, int y, int w = 320);
// Buttons in the order of the numbers they stand for.
QButtonGroup *radioGroup(QObject *owner, std::initializer_list<QRadioButton *> buttons);
// A stored number selects its button; any other number leaves the group.
void selectRadio(QButtonGroup *group, int value);
// An edit box holding a whole number: every change puts back the number it
// holds, or the fallback when it holds none.
void keepWholeNumber(QLineEdit *edit, int fallback);
// Two boxes of which exactly one is ticked: a click on either ticks it and
// unticks the other, or the other way round.
void pairUp(CoolComboBox *first, CoolComboBox *second);
void setPair(CoolComboBox *first, CoolComboBox *second, bool firstTicked);

} // namespace options_controls
} // namespace tarvo
