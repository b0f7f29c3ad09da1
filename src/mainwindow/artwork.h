#pragma once

#include <QIcon>
#include <QPixmap>
#include <QVector>

namespace tarvo::artwork {

// The program's pictures, drawn in code so that they scale with nothing and
// need no files.

enum class RoundButton { Play, Stop, Random, SortAscending, SortDescending, Commands, Options };
enum class SelectionPicture { Nothing, Playlist, MediaCd };

QPixmap titleStrip(int width, int height);
// 13 x 13 circle with a black outline and a bar (minimise) or cross (exit).
QPixmap glyph(bool exit, const QColor &interior);
QPixmap roundButton(RoundButton kind, bool hover);   // 25 x 25
QPixmap arrowButton(bool up, bool pressed);          // 24 x 21
QPixmap arrowsBackground();                          // 43 x 78
QPixmap selectionPicture(SelectionPicture kind);     // 18 x 18
QPixmap aboutButton(bool hover);                     // 53 x 20
// A tree mode button (73 x 20): rounded, caption in the border colour.
QPixmap treeModeButton(QSize size, const QString &caption, const QColor &fill, const QColor &border);

// Image lists, 16 x 16 each.
QVector<QIcon> treeImages();    // 17: tree nodes; 14, 15, 16 are the sort indicators
QVector<QIcon> commandImages(); // 15: menu pictures
QVector<QIcon> trayIcons();     // 10

// The three sort indicator icons (ascending, descending, neutral).
QVector<QIcon> sortIndicatorIcons();

} // namespace tarvo::artwork
