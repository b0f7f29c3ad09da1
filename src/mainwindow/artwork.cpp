/*
 * Paints the main window's buttons, strips and icon lists with QPainter from fixed coordinates and
 * colours. A picture function paints from back to front on a new pixmap and returns it by value;
 * nothing is cached, so each call paints again. The icon lists go through icon16(), which lends a
 * prepared painter to a small drawing function, and those functions share helpers for folders,
 * discs, pages and emblems. A picture's position in its list is its number, so the order of the
 * entries matters. QPixmap needs a QGuiApplication, so one must exist before a picture is asked
 * for.
 */
#include "mainwindow/artwork.h"

#include "mainwindow/text_room.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <functional>

namespace tarvo::artwork {
namespace {

// A new QPixmap starts with undefined pixels. The fill is what makes the parts that a picture
// leaves unpainted see-through.
QPixmap blank(int w, int h)
{
    QPixmap pm(w, h);
    pm.fill(Qt::transparent);
    return pm;
}

// Used for symbols on the yellow hover and pressed faces, where the near-white ink of the blue
// faces would hardly show.
const QColor kInk(20, 28, 48);
const QColor kAccent(255, 255, 128);
// Frames the arrows' background and the About button at rest; kAccent replaces it on the About
// button under the mouse.
const QColor kSteel(192, 128, 0);

} // namespace

// The gradient covers the whole strip, so no transparent fill comes first. A width or height of
// zero gives a null pixmap, on which nothing can be painted.
QPixmap titleStrip(int width, int height)
{
    QPixmap pm(width, height);
    QPainter p(&pm);
    QLinearGradient g(0, 0, 0, height);
    g.setColorAt(0, QColor(70, 92, 160));
    g.setColorAt(0.5, QColor(24, 36, 96));
    g.setColorAt(1, QColor(8, 12, 48));
    p.fillRect(pm.rect(), g);
    p.setPen(QColor(120, 150, 220));
    p.drawLine(0, 0, width, 0);
    p.setPen(QColor(0, 0, 0));
    // Pixel rows run from 0 to height - 1, so a line at height would fall outside the pixmap.
    p.drawLine(0, height - 1, width, height - 1);
    QFont f(QStringLiteral("Verdana"));
    f.setPixelSize(11);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(230, 236, 255));
    // The rectangle starts at 8 and is width - 100 wide, which keeps the last 92 pixels free of
    // text: in a strip 400 wide the caption has x from 8 to 308.
    p.drawText(QRect(8, 0, width - 100, height), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("Tarvo v3.6 Plena"));
    return pm;
}

QPixmap glyph(bool exit, const QColor &interior)
{
    QPixmap pm = blank(13, 13);
    QPainter p(&pm);
    p.setPen(Qt::black);
    p.setBrush(interior);
    // There is no antialiasing here, and the outline of a 12 x 12 ellipse then covers pixels 0 to
    // 12, filling the 13 x 13 pixmap. Pixel 6 is its middle, which is why the bar lies at y = 6
    // and the cross runs from 3 to 9.
    p.drawEllipse(0, 0, 12, 12);
    p.setPen(QPen(Qt::black, 1));
    if (exit) {
        p.drawLine(3, 3, 9, 9);
        p.drawLine(9, 3, 3, 9);
    } else {
        p.drawLine(3, 6, 9, 6);
    }
    return pm;
}

// The hover state changes face and ink together: dark ink on yellow, near-white ink on blue. The
// symbol is drawn over the finished face with pen and brush both set to the ink, so lines,
// outlines and filled shapes match.
QPixmap roundButton(RoundButton kind, bool hover)
{
    QPixmap pm = blank(25, 25);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The centre lies up and left of the button's middle at 12.5, 12.5, so the light seems to fall
    // from that side. Beyond the radius of 16 the last colour simply continues.
    QRadialGradient g(9, 8, 16);
    g.setColorAt(0, hover ? QColor(255, 255, 190) : QColor(120, 160, 240));
    g.setColorAt(1, hover ? QColor(200, 150, 20) : QColor(20, 40, 120));
    p.setPen(QPen(QColor(0, 0, 0), 1));
    p.setBrush(g);
    // The half-pixel offset puts the one pixel outline on whole pixels: it is centred on 0.5 and
    // 24.5 and so covers 0 to 1 and 24 to 25, without a blurred or clipped edge.
    p.drawEllipse(QRectF(0.5, 0.5, 24, 24));
    const QColor ink = hover ? kInk : QColor(240, 244, 255);
    p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(ink);
    switch (kind) {
    case RoundButton::Play: {
        // The triangle is balanced by its centre of mass, not its bounds: (9.5 + 9.5 + 18) / 3 is
        // about 12.3, close to the button's middle at 12.5.
        const QPointF tri[3] = {{9.5, 7}, {9.5, 18}, {18, 12.5}};
        p.drawPolygon(tri, 3);
        break;
    }
    case RoundButton::Stop:
        p.drawRect(QRectF(8.5, 8.5, 8, 8));
        break;
    case RoundButton::Random:
        p.setBrush(Qt::NoBrush);
        // Two crossing lines, each ending on the right in an arrowhead made of two short strokes.
        p.drawLine(QPointF(7, 8), QPointF(18, 17));
        p.drawLine(QPointF(7, 17), QPointF(18, 8));
        p.drawLine(QPointF(18, 8), QPointF(15, 8));
        p.drawLine(QPointF(18, 8), QPointF(18, 11));
        p.drawLine(QPointF(18, 17), QPointF(15, 17));
        p.drawLine(QPointF(18, 17), QPointF(18, 14));
        break;
    case RoundButton::SortAscending:
    case RoundButton::SortDescending: {
        QFont f(QStringLiteral("Verdana"));
        f.setPixelSize(7);
        f.setBold(true);
        p.setFont(f);
        // The direction shows in the letters alone, which swap places; the arrow beside them
        // points down in both cases.
        const bool asc = kind == RoundButton::SortAscending;
        p.drawText(QRectF(4, 4, 9, 8), Qt::AlignCenter, asc ? QStringLiteral("A") : QStringLiteral("Z"));
        p.drawText(QRectF(4, 13, 9, 8), Qt::AlignCenter, asc ? QStringLiteral("Z") : QStringLiteral("A"));
        p.drawLine(QPointF(16.5, 6), QPointF(16.5, 18));
        const QPointF head[3] = {{13.5, 15}, {19.5, 15}, {16.5, 19}};
        p.drawPolygon(head, 3);
        break;
    }
    case RoundButton::Commands:
        p.drawLine(QPointF(7.5, 8.5), QPointF(17.5, 8.5));
        p.drawLine(QPointF(7.5, 12.5), QPointF(17.5, 12.5));
        p.drawLine(QPointF(7.5, 16.5), QPointF(17.5, 16.5));
        break;
    case RoundButton::Options:
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(12.5, 12.5), 3.2, 3.2);
        for (int i = 0; i < 8; ++i) {
            // The painter's transform accumulates, so each spoke starts from the saved one. The
            // spoke is drawn straight down from the middle and then turned: at i = 2 the angle is
            // 90 degrees and it runs left, from x = 7.9 to x = 5.7 at y = 12.5.
            p.save();
            p.translate(12.5, 12.5);
            p.rotate(i * 45.0);
            p.drawLine(QPointF(0, 4.6), QPointF(0, 6.8));
            p.restore();
        }
        break;
    }
    return pm;
}

QPixmap arrowButton(bool up, bool pressed)
{
    QPixmap pm = blank(24, 21);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 21);
    // Pressing turns the shading over, from light above dark to dark above light, which makes the
    // button look pushed in.
    g.setColorAt(0, pressed ? QColor(200, 150, 20) : QColor(90, 120, 210));
    g.setColorAt(1, pressed ? QColor(255, 240, 150) : QColor(20, 36, 110));
    p.setPen(QColor(0, 0, 0));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(0.5, 0.5, 23, 20), 5, 5);
    p.setPen(Qt::NoPen);
    p.setBrush(pressed ? kInk : QColor(240, 244, 255));
    // The two triangles mirror each other about y = 10.5, half the height of 21: the tips at 5 and
    // 16 and the bases at 14 and 7 both add up to 21. Change them as a pair.
    const QPointF upTri[3] = {{12, 5}, {18, 14}, {6, 14}};
    const QPointF downTri[3] = {{12, 16}, {18, 7}, {6, 7}};
    p.drawPolygon(up ? upTri : downTri, 3);
    return pm;
}

QPixmap arrowsBackground()
{
    QPixmap pm = blank(43, 78);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kSteel, 1));
    p.setBrush(QColor(0, 0, 64));
    // The size is one less than the pixmap's in both directions, because the outline adds half a
    // pixel on each side.
    p.drawRoundedRect(QRectF(0.5, 0.5, 42, 77), 10, 10);
    return pm;
}

QPixmap aboutButton(bool hover)
{
    QPixmap pm = blank(53, 20);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(hover ? kAccent : kSteel);
    // darker(150) divides the brightness by 1.5, so the red of 160 comes out at about 107 and the
    // yellow caption stands out on it.
    p.setBrush(hover ? QColor(160, 0, 0).darker(150) : QColor(0, 0, 64));
    p.drawRoundedRect(QRectF(0.5, 0.5, 52, 19), 9, 9);
    QFont f(QStringLiteral("Verdana"));
    f.setPixelSize(9);
    f.setBold(true);
    p.setFont(f);
    // The caption takes the pen set for the outline, so both change colour together.
    p.drawText(pm.rect(), Qt::AlignCenter, QStringLiteral("About"));
    return pm;
}

QPixmap treeModeButton(QSize size, const QString &caption, const QColor &fill, const QColor &border)
{
    QPixmap pm(size);
    pm.fill(Qt::transparent); // the key colour of the original: see-through
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(border);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 11, 11);
    QFont f(QStringLiteral("Small Fonts"));
    // This size is in points and so follows the screen's resolution, unlike the pixel sizes used
    // for the Verdana captions. That is why the font has to be fitted to the room: at a button
    // width of 73 the caption has 63 pixels, from x = 5 to x = 68.
    f.setPointSize(7);
    // Clear of the rounded ends: the faces that stand in for Small Fonts are
    // wider than it, and a caption from the left edge ran into the outline.
    const QRect room(5, 0, size.width() - 10, size.height());
    p.setFont(fittingFont(f, caption, room.width()));
    p.drawText(room, Qt::AlignCenter, caption);
    return pm;
}

QPixmap selectionPicture(SelectionPicture kind)
{
    QPixmap pm = blank(18, 18);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    switch (kind) {
    case SelectionPicture::Nothing:
        p.setPen(QPen(QColor(220, 40, 40), 2));
        // No brush has been set, and a new painter has none, so the circle stays open and what
        // lies behind the picture shows through.
        p.drawEllipse(QRectF(2, 2, 14, 14));
        p.drawLine(QPointF(4.5, 13.5), QPointF(13.5, 4.5));
        break;
    case SelectionPicture::Playlist:
        p.setPen(QColor(0, 0, 0));
        p.setBrush(QColor(250, 250, 235));
        p.drawRect(QRectF(3.5, 1.5, 11, 15));
        p.setPen(QColor(40, 60, 160));
        // Gives rows at 5, 8 and 11; the next one, 14, is past the limit.
        for (int y = 5; y <= 13; y += 3)
            p.drawLine(6, y, 12, y);
        break;
    case SelectionPicture::MediaCd: {
        QRadialGradient g(9, 9, 8);
        g.setColorAt(0, QColor(240, 240, 255));
        g.setColorAt(1, QColor(150, 170, 220));
        p.setPen(QColor(60, 60, 90));
        p.setBrush(g);
        p.drawEllipse(QRectF(1, 1, 16, 16));
        p.setBrush(QColor(40, 40, 60));
        // The hub is centred on 9, 9 like the disc and has to come after it, or the disc would
        // cover it.
        p.drawEllipse(QRectF(7, 7, 4, 4));
        break;
    }
    }
    return pm;
}

namespace {

// Runs the drawing function at once, on a new antialiased painter with default pen and brush.
// Settings therefore cannot leak from one picture into the next, and what a lambda captures need
// not outlive the call.
QIcon icon16(const std::function<void(QPainter &)> &draw)
{
    QPixmap pm = blank(16, 16);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    // The painter must let go of the pixmap before the icon copies it, so that the copy is taken
    // from a finished picture.
    p.end();
    return QIcon(pm);
}

void folder(QPainter &p, bool open)
{
    p.setPen(QColor(120, 90, 0));
    p.setBrush(QColor(250, 210, 90));
    p.drawRect(QRectF(1.5, 3.5, 6, 3));
    p.drawRect(QRectF(1.5, 5.5, 13, 8));
    // The open folder is the closed one with a slanted flap laid over its front, so both keep the
    // same outline in the tree.
    if (open) {
        p.setBrush(QColor(255, 235, 150));
        const QPointF flap[4] = {{3.5, 8.5}, {15.5, 8.5}, {13.5, 13.5}, {1.5, 13.5}};
        p.drawPolygon(flap, 4);
    }
}

// The shade is the colour at the rim, fading to near-white in the middle; it is what tells the
// disc pictures apart.
void disc(QPainter &p, const QColor &shade)
{
    QRadialGradient g(8, 8, 7);
    g.setColorAt(0, QColor(250, 250, 255));
    g.setColorAt(1, shade);
    p.setPen(QColor(70, 70, 90));
    p.setBrush(g);
    p.drawEllipse(QRectF(1, 1, 14, 14));
    p.setBrush(QColor(40, 40, 60));
    p.drawEllipse(QRectF(6.5, 6.5, 3, 3));
}

void drive(QPainter &p, const QColor &light)
{
    p.setPen(QColor(40, 40, 40));
    p.setBrush(QColor(180, 180, 190));
    p.drawRect(QRectF(1.5, 5.5, 13, 6));
    // Without a pen the light fills exactly 2 x 2 whole pixels. The function returns with the pen
    // switched off, so a caller that goes on drawing lines must set one.
    p.setPen(Qt::NoPen);
    p.setBrush(light);
    p.drawRect(QRectF(11, 8, 2, 2));
}

// The sign of direction decides: above zero points up, below zero points down, and zero gives a
// dot.
void sortArrow(QPainter &p, int direction)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 60, 60));
    if (direction > 0) {
        const QPointF tri[3] = {{8, 4}, {13, 11}, {3, 11}};
        p.drawPolygon(tri, 3);
    } else if (direction < 0) {
        const QPointF tri[3] = {{8, 12}, {13, 5}, {3, 5}};
        p.drawPolygon(tri, 3);
    } else {
        p.drawEllipse(QRectF(6, 6, 4, 4));
    }
}

} // namespace

QVector<QIcon> treeImages()
{
    // The entries must stay in place: sortIndicatorIcons() picks 14, 15 and 16 by position. The
    // spare entry 6 repeats the closed folder, and taking it out would move every later number
    // down by one.
    QVector<QIcon> icons;
    icons << icon16([](QPainter &p) { folder(p, false); })                 // 0 folder
          << icon16([](QPainter &p) { folder(p, true); })                  // 1 folder open
          << icon16([](QPainter &p) {                                      // 2 My Computer
                 p.setPen(QColor(30, 30, 30));
                 p.setBrush(QColor(120, 170, 240));
                 p.drawRect(QRectF(1.5, 1.5, 13, 9));
                 p.setBrush(QColor(180, 180, 190));
                 p.drawRect(QRectF(4.5, 11.5, 7, 3));
             })
          << icon16([](QPainter &p) { drive(p, QColor(60, 200, 60)); })    // 3 removable
          << icon16([](QPainter &p) { drive(p, QColor(230, 60, 40)); })    // 4 fixed
          << icon16([](QPainter &p) { disc(p, QColor(190, 200, 230)); })   // 5 CD-ROM
          << icon16([](QPainter &p) { folder(p, false); })                 // 6 spare
          << icon16([](QPainter &p) { disc(p, QColor(230, 190, 120)); })   // 7 My Media CDs
          << icon16([](QPainter &p) {                                      // 8 My Playlists
                 p.setPen(QColor(0, 0, 0));
                 p.setBrush(QColor(250, 250, 235));
                 p.drawRect(QRectF(2.5, 1.5, 9, 12));
                 // The second sheet lies 2 pixels right of and below the first and covers most of
                 // it, so the rows are drawn on this one alone.
                 p.drawRect(QRectF(4.5, 3.5, 9, 12));
                 p.setPen(QColor(40, 60, 160));
                 for (int y = 7; y <= 13; y += 3)
                     p.drawLine(6, y, 12, y);
             })
          << icon16([](QPainter &p) {                                      // 9 unknown type
                 p.setPen(QColor(60, 60, 60));
                 p.setBrush(Qt::white);
                 p.drawRect(QRectF(3.5, 1.5, 9, 13));
             })
          << icon16([](QPainter &p) {                                      // 10 network
                 drive(p, QColor(60, 120, 230));
                 // drive() leaves the pen switched off; without this line the cable below the
                 // drive would not appear.
                 p.setPen(QColor(40, 40, 40));
                 p.drawLine(8, 12, 8, 15);
                 p.drawLine(3, 15, 13, 15);
             })
          << icon16([](QPainter &p) {                                      // 11 playlist
                 p.setPen(QColor(0, 0, 0));
                 p.setBrush(QColor(250, 250, 235));
                 p.drawRect(QRectF(3.5, 1.5, 9, 13));
                 p.setPen(QColor(40, 60, 160));
                 for (int y = 5; y <= 12; y += 3)
                     p.drawLine(5, y, 11, y);
             })
          << icon16([](QPainter &p) { disc(p, QColor(150, 150, 150)); p.setOpacity(0.5); }) // 12 absent
          << icon16([](QPainter &p) { disc(p, QColor(120, 220, 120)); })   // 13 inserted
          << icon16([](QPainter &p) { sortArrow(p, 1); })                  // 14 ascending
          << icon16([](QPainter &p) { sortArrow(p, -1); })                 // 15 descending
          << icon16([](QPainter &p) { sortArrow(p, 0); });                 // 16 neutral
    return icons;
}

QVector<QIcon> sortIndicatorIcons()
{
    // This paints the whole tree list to take three pictures from it, so the result is worth
    // keeping. Callers get ascending at 0, descending at 1 and neutral at 2.
    const QVector<QIcon> tree = treeImages();
    return {tree[14], tree[15], tree[16]};
}

namespace {

// The menu pictures share one vocabulary: the cream list page of the tree's
// playlist picture, the tree's folder, and small round emblems in the bottom
// right corner (green: play, red: delete, blue: information or add). Every
// shape has a dark outline so that it reads on a light menu and on the blue
// highlight of the selected item alike.

const QColor kPage(250, 250, 235);
const QColor kRow(40, 60, 160);
// Each emblem colour has a dark partner for its outline, so change the two together.
const QColor kPlay(50, 170, 60);
const QColor kPlayEdge(15, 80, 20);
const QColor kDelete(215, 45, 40);
const QColor kDeleteEdge(110, 10, 10);
const QColor kInfo(45, 100, 210);
const QColor kInfoEdge(15, 35, 100);

// A list page (the tree's playlist picture) in the given rectangle, with
// rows 3 pixels apart; the selected row, if any, is drawn highlighted.
void listPage(QPainter &p, const QRectF &r, int selectedRow = -1)
{
    p.setPen(QColor(0, 0, 0));
    p.setBrush(kPage);
    p.drawRect(r);
    int row = 0;
    // Rows start 3 below the top and stop 2 above the bottom. A page from 1.5 to 13.5 gets rows at
    // 4.5, 7.5 and 10.5, numbered 0 to 2. The default of -1 matches no row, and neither does a
    // number past the last one.
    for (qreal y = r.top() + 3; y <= r.bottom() - 2; y += 3, ++row) {
        if (row == selectedRow) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(70, 130, 230));
            // The bar stands in for the row's line and is centred on it: row 1 at 7.5 is covered
            // from 6 to 9. It is half a pixel narrower on each side so that the page's outline
            // stays visible.
            p.drawRect(QRectF(r.left() + 0.5, y - 1.5, r.width() - 1, 3));
        } else {
            // The pen is set again for each row, because a highlighted row before it has switched
            // the pen off.
            p.setPen(kRow);
            p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
        }
    }
}

// A document page with a folded top right corner.
void document(QPainter &p, const QRectF &r)
{
    const qreal fold = 3;
    QPainterPath path;
    path.moveTo(r.topLeft());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.bottomRight());
    path.lineTo(r.bottomLeft());
    path.closeSubpath();
    p.setPen(QColor(0, 0, 0));
    p.setBrush(kPage);
    p.drawPath(path);
    p.setBrush(QColor(205, 205, 190));
    // The folded flap fills the inside of the cut corner. It is drawn after the page and in a
    // darker cream, with the same black pen.
    const QPointF corner[3] = {{r.right() - fold, r.top()}, {r.right() - fold, r.top() + fold},
                               {r.right(), r.top() + fold}};
    p.drawPolygon(corner, 3);
}

// Where the emblems sit: the bottom right corner.
const QPointF kCorner(11.5, 11.5);

// A round emblem of radius 4 centred at c.
void emblem(QPainter &p, QPointF c, const QColor &fill, const QColor &edge)
{
    QLinearGradient g(c - QPointF(0, 4), c + QPointF(0, 4));
    g.setColorAt(0, fill.lighter(125));
    g.setColorAt(1, fill.darker(110));
    p.setPen(QPen(edge, 1));
    p.setBrush(g);
    // With its pen the emblem reaches 4.5 from the centre. Around kCorner that is 7 to 16, exactly
    // up to the icon's edge, so a larger radius or a centre further out would be clipped.
    p.drawEllipse(c, 4, 4);
}

void cross(QPainter &p, QPointF c, qreal half, const QColor &colour, qreal width)
{
    // Round caps carry the strokes half the pen's width beyond their end points, so the cross is a
    // little larger than half suggests.
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c + QPointF(-half, -half), c + QPointF(half, half));
    p.drawLine(c + QPointF(-half, half), c + QPointF(half, -half));
}

void plus(QPainter &p, QPointF c, qreal half, const QColor &colour, qreal width)
{
    // Flat caps end the strokes exactly at half, which keeps the plus crisp on its straight edges.
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(c + QPointF(-half, 0), c + QPointF(half, 0));
    p.drawLine(c + QPointF(0, -half), c + QPointF(0, half));
}

void deleteEmblem(QPainter &p)
{
    emblem(p, kCorner, kDelete, kDeleteEdge);
    // The tips reach about 2.8 along the diagonal plus 0.75 for the round cap, roughly 3.6 in all,
    // and so stay inside the emblem's radius of 4.
    cross(p, kCorner, 2, Qt::white, 1.5);
}

void addEmblem(QPainter &p)
{
    emblem(p, kCorner, kInfo, kInfoEdge);
    plus(p, kCorner, 2.3, Qt::white, 1.6);
}

void playTriangle(QPainter &p, const QRectF &r)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, kPlay.lighter(150));
    g.setColorAt(1, kPlay);
    p.setPen(QPen(kPlayEdge, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(g);
    // The left side of the rectangle is the triangle's base and the tip sits halfway down its
    // right side, so the rectangle alone sets size and position.
    const QPointF tri[3] = {r.topLeft(), r.bottomLeft(), {r.right(), r.center().y()}};
    p.drawPolygon(tri, 3);
}

void playEmblem(QPainter &p)
{
    const QPointF c = kCorner;
    emblem(p, c, kPlay, kPlayEdge);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // The tip reaches further from the centre than the base, 2.3 against 1.3, because a triangle
    // centred by its bounds would look shifted to the left.
    const QPointF tri[3] = {c + QPointF(-1.3, -2.2), c + QPointF(-1.3, 2.2), c + QPointF(2.3, 0)};
    p.drawPolygon(tri, 3);
}

void infoMark(QPainter &p, QPointF c, qreal scale, const QColor &colour)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // Dot and stem together run from 3.5 above c to 2.6 below it, times scale. Their middle is
    // thus 0.45 times scale above c, and callers pass a point slightly lower to make the mark look
    // centred.
    p.drawEllipse(c + QPointF(0, -2.6 * scale), 0.9 * scale, 0.9 * scale);
    p.drawRect(QRectF(c.x() - 0.8 * scale, c.y() - 1.0 * scale, 1.6 * scale, 3.6 * scale));
}

// A floppy disk filling 1..15.
void floppy(QPainter &p)
{
    // Three corners are rounded by curves, and the top right one is cut off straight. Shutter and
    // label are laid over this body afterwards.
    QPainterPath body;
    body.moveTo(1.5, 2.5);
    body.quadTo(1.5, 1.5, 2.5, 1.5);
    body.lineTo(12.5, 1.5);
    body.lineTo(14.5, 3.5);
    body.lineTo(14.5, 13.5);
    body.quadTo(14.5, 14.5, 13.5, 14.5);
    body.lineTo(2.5, 14.5);
    body.quadTo(1.5, 14.5, 1.5, 13.5);
    body.closeSubpath();
    QLinearGradient g(0, 1, 0, 15);
    g.setColorAt(0, QColor(90, 120, 210));
    g.setColorAt(1, QColor(35, 60, 150));
    p.setPen(QColor(10, 20, 60));
    p.setBrush(g);
    p.drawPath(body);
    // metal shutter with its slot
    p.setPen(QColor(60, 60, 70));
    p.setBrush(QColor(215, 220, 228));
    p.drawRect(QRectF(4.5, 1.5, 7, 4));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 60, 70));
    p.drawRect(QRectF(9, 2.5, 1.5, 2.5));
    // label
    p.setPen(QColor(10, 20, 60));
    p.setBrush(QColor(250, 250, 245));
    p.drawRect(QRectF(3.5, 8.5, 9, 6));
    p.setPen(QColor(150, 150, 170));
    p.drawLine(QPointF(5, 10.5), QPointF(11, 10.5));
    p.drawLine(QPointF(5, 12.5), QPointF(11, 12.5));
}

// A pencil lying from the bottom left towards the top right, tip at tip.
void pencil(QPainter &p, QPointF tip)
{
    p.save();
    p.translate(tip);
    // After the turn the x axis runs up and to the right along the pencil, so the parts below are
    // laid out flat from the tip at 0: wood to 3, shaft to 9, rubber to 10.5. From a tip at 7.5,
    // 14.5 the far end lands near 14.9, 7.1, still inside the icon.
    p.rotate(-45);
    p.setPen(QPen(QColor(60, 40, 0), 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(QColor(250, 200, 60));
    p.drawRect(QRectF(3, -1.5, 6, 3));
    p.setBrush(QColor(240, 130, 130));
    p.drawRect(QRectF(9, -1.5, 1.5, 3));
    p.setBrush(QColor(245, 225, 185));
    const QPointF wood[3] = {{0, 0}, {3, -1.5}, {3, 1.5}};
    p.drawPolygon(wood, 3);
    p.restore();
}

// The arrow of the "Send To" destinations, in the bottom right corner.
void sendArrow(QPainter &p)
{
    p.setPen(QPen(QColor(110, 50, 0), 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(250, 140, 30));
    // Shaft and head are symmetrical about y = 11.5, the height at which the round emblems sit.
    const QPointF arrow[7] = {{6.5, 9.5}, {10.5, 9.5}, {10.5, 7.5}, {14.5, 11.5},
                              {10.5, 15.5}, {10.5, 13.5}, {6.5, 13.5}};
    p.drawPolygon(arrow, 7);
}

} // namespace

// Picture numbers as the command map uses them; 1 and 12 have
// no item there and are drawn as the two remaining variants of their families.
QVector<QIcon> commandImages()
{
    // The entries are appended in order and their position is the picture number, so the two spare
    // ones have to stay as well.
    QVector<QIcon> icons;
    icons << icon16([](QPainter &p) { // 0 About Tarvo
        QRadialGradient g(6, 5, 9);
        g.setColorAt(0, kInfo.lighter(160));
        g.setColorAt(1, kInfo.darker(110));
        p.setPen(QPen(kInfoEdge, 1));
        p.setBrush(g);
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        // At scale 1.45 the mark's middle lies about 0.65 above the given point, so 8.6 brings it
        // back to the disc's centre at 8.
        infoMark(p, QPointF(8, 8.6), 1.45, Qt::white);
    });
    icons << icon16([](QPainter &p) { // 1 (spare) Save Playlist As
        floppy(p);
        pencil(p, QPointF(7.5, 14.5));
    });
    icons << icon16([](QPainter &p) { // 2 Delete All
        listPage(p, QRectF(3.5, 1.5, 9, 13));
        // The wide dark cross goes first and the narrower red one on top, leaving an edge of 0.7
        // pixels: (3.4 - 2) / 2. In the other order the red would vanish.
        cross(p, QPointF(8, 8), 4.5, kDeleteEdge, 3.4);
        cross(p, QPointF(8, 8), 4.5, kDelete, 2);
    });
    icons << icon16([](QPainter &p) { // 3 Delete Broken Files
        // a page broken in two along a crack, its right part slipped aside
        const QPointF left[8] = {{1.5, 0.5}, {7.5, 0.5}, {5.5, 2.5}, {5.5, 4.5},
                                 {7.5, 6.5}, {4.5, 9.5}, {4.5, 13.5}, {1.5, 13.5}};
        // The crack's points are those of the left part moved by 2, 1 and listed in reverse: 5.5,
        // 2.5 there is 7.5, 3.5 here. Move both outlines together, or the halves no longer fit.
        const QPointF right[8] = {{9.5, 1.5}, {13.5, 1.5}, {13.5, 14.5}, {6.5, 14.5},
                                  {6.5, 10.5}, {9.5, 7.5}, {7.5, 5.5}, {7.5, 3.5}};
        p.setPen(QColor(0, 0, 0));
        p.setBrush(kPage);
        p.drawPolygon(left, 8);
        p.drawPolygon(right, 8);
        deleteEmblem(p);
    });
    icons << icon16([](QPainter &p) { floppy(p); }); // 4 Save Playlist
    icons << icon16([](QPainter &p) {                // 5 Delete Selected
        listPage(p, QRectF(1.5, 1.5, 10, 12), 1);
        deleteEmblem(p);
    });
    icons << icon16([](QPainter &p) { // 6 Revert Playlist: an arrow turning back
        // the shaft is drawn twice, dark and wide then light and narrow, so it
        // has an outline like the head's
        QPainterPath shaft;
        shaft.moveTo(5, 6);
        shaft.cubicTo(10.5, 6, 14, 7.5, 13.5, 13.5);
        const QColor fill = kInfo.lighter(115);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(kInfoEdge, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(shaft);
        const QPointF head[3] = {{1, 6}, {6.5, 1.5}, {6.5, 10.5}};
        p.setPen(QPen(kInfoEdge, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(fill);
        p.drawPolygon(head, 3);
        // The head's brush must be switched off again, since drawPath() would otherwise fill the
        // area under the open curve. The light stroke comes after the head so that it runs into it
        // and covers the outline between the two.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(fill, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(shaft);
    });
    icons << icon16([](QPainter &p) { // 7 Play Current Playlist
        listPage(p, QRectF(1.5, 1.5, 10, 12));
        playEmblem(p);
    });
    icons << icon16([](QPainter &p) { playTriangle(p, QRectF(3.5, 1.5, 10, 13)); }); // 8 Play Selected
    icons << icon16([](QPainter &p) {                                                // 9 Enqueue Selected
        playTriangle(p, QRectF(1.5, 1.5, 8, 10));
        addEmblem(p);
    });
    icons << icon16([](QPainter &p) { // 10 Delete All but Selected
        listPage(p, QRectF(1.5, 1.5, 10, 12), 1);
        // the rows around the selected one are struck out
        p.setPen(QPen(kDelete, 1));
        // These heights are those of rows 0 and 2 in listPage() for this rectangle, so they must
        // move with it. Row 1 at 7.5 stays highlighted and unstruck.
        p.drawLine(QPointF(1, 4.5), QPointF(12, 4.5));
        p.drawLine(QPointF(1, 10.5), QPointF(12, 10.5));
        deleteEmblem(p);
    });
    icons << icon16([](QPainter &p) { // 11 Show File Info
        document(p, QRectF(1.5, 0.5, 10, 13));
        p.setPen(kRow);
        p.drawLine(QPointF(3.5, 4.5), QPointF(7.5, 4.5));
        p.drawLine(QPointF(3.5, 7.5), QPointF(6.5, 7.5));
        emblem(p, kCorner, kInfo, kInfoEdge);
        // The same correction as in the About picture: 0.45 times 0.8 is about 0.4, which centres
        // the mark in the emblem.
        infoMark(p, kCorner + QPointF(0, 0.4), 0.8, Qt::white);
    });
    icons << icon16([](QPainter &p) { // 12 (spare) Enqueue Playlist
        listPage(p, QRectF(1.5, 1.5, 10, 12));
        addEmblem(p);
    });
    icons << icon16([](QPainter &p) { // 13 a saved playlist (Send To)
        listPage(p, QRectF(1.5, 1.5, 10, 12));
        sendArrow(p);
    });
    icons << icon16([](QPainter &p) { // 14 Another Folder (Send To)
        folder(p, false);
        sendArrow(p);
    });
    return icons;
}

QVector<QIcon> trayIcons()
{
    QVector<QIcon> icons;
    for (int i = 0; i < 10; ++i) {
        // Ten steps of 36 degrees go once round the colour wheel, from 0 to 324, with equal
        // saturation and brightness, so the icons differ in hue alone.
        const QColor c = QColor::fromHsv((i * 36) % 360, 200, 230);
        icons << icon16([c](QPainter &p) {
            QRadialGradient g(6, 6, 9);
            g.setColorAt(0, c.lighter(160));
            g.setColorAt(1, c.darker(140));
            p.setPen(QColor(0, 0, 0));
            p.setBrush(g);
            p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
            p.setPen(Qt::white);
            QFont f(QStringLiteral("Verdana"));
            // A size in pixels keeps the letter in proportion to the 16 pixel icon at any screen
            // resolution.
            f.setPixelSize(10);
            f.setBold(true);
            p.setFont(f);
            p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("T"));
        });
    }
    return icons;
}

} // namespace tarvo::artwork
