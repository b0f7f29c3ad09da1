#pragma once

#include <QString>

class QLabel;
class QObject;
class QWidget;

namespace tarvo {

// Sets the caption of a control as its kind shows one: labels, buttons,
// group boxes, the program's check boxes, actions and menus. False for a
// control without a caption.
bool setControlCaption(QObject *control, const QString &text);

// Puts label's right edge gap pixels left of anchor's left edge, and keeps
// it there whenever the label is resized later (fonts are applied after the
// language, and labels fit their text again then).
void keepRightAligned(QLabel *label, const QWidget *anchor, int gap);

} // namespace tarvo
