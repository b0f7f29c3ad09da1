#pragma once

#include <QFont>
#include <QSize>
#include <QString>

class QWidget;

namespace tarvo {

// The dialogs are laid out by pixel for their design font, 8 points. These
// let such a layout follow the desktop's font instead: the design face at
// the desktop's size (never smaller than the design), and the whole layout
// grown until every text in it has room.

// family at the size of the application's font, at least designPoints. A
// design size other than the design font's 8 points keeps its difference:
// a 7-point caption stays a point smaller than the desktop's text, a
// 10-point heading two points larger.
QFont followingFont(const QString &family, double designPoints = 8);

// font made smaller, a pixel or half a point at a time, until text fits in
// width, but never below three quarters of its size: for a text whose place
// the skin fixes.
QFont fittingFont(QFont font, const QString &text, int width);

// The room a control needs for the text it shows, in its own font (an
// empty size when it shows none, or when a dimension is not the text's).
QSize textNeed(const QWidget *control);

// How much window's pixel layout must grow for every text in it to fit:
// 1 when all fit.
double textRoomFactor(const QWidget *window);

// Scales the geometry of every child placed by pixel, and window's own size.
void scaleLayout(QWidget *window, double factor);

// Grows window's layout until its texts fit (never shrinks); the factor used.
double growToFitText(QWidget *window);

} // namespace tarvo
