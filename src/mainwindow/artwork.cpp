#include "mainwindow/artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <functional>

namespace tarvo::artwork {
namespace {

QPixmap blank(int w, int h)
{
    QPixmap pm(w, h);
    pm.fill(Qt::transparent);
    return pm;
}

const QColor kInk(20, 28, 48);
const QColor kAccent(255, 255, 128);
const QColor kSteel(192, 128, 0);

} // namespace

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
    p.drawLine(0, height - 1, width, height - 1);
    QFont f(QStringLiteral("Verdana"));
    f.setPixelSize(11);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(230, 236, 255));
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

QPixmap roundButton(RoundButton kind, bool hover)
{
    QPixmap pm = blank(25, 25);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient g(9, 8, 16);
    g.setColorAt(0, hover ? QColor(255, 255, 190) : QColor(120, 160, 240));
    g.setColorAt(1, hover ? QColor(200, 150, 20) : QColor(20, 40, 120));
    p.setPen(QPen(QColor(0, 0, 0), 1));
    p.setBrush(g);
    p.drawEllipse(QRectF(0.5, 0.5, 24, 24));
    const QColor ink = hover ? kInk : QColor(240, 244, 255);
    p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(ink);
    switch (kind) {
    case RoundButton::Play: {
        const QPointF tri[3] = {{9.5, 7}, {9.5, 18}, {18, 12.5}};
        p.drawPolygon(tri, 3);
        break;
    }
    case RoundButton::Stop:
        p.drawRect(QRectF(8.5, 8.5, 8, 8));
        break;
    case RoundButton::Random:
        p.setBrush(Qt::NoBrush);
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
    g.setColorAt(0, pressed ? QColor(200, 150, 20) : QColor(90, 120, 210));
    g.setColorAt(1, pressed ? QColor(255, 240, 150) : QColor(20, 36, 110));
    p.setPen(QColor(0, 0, 0));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(0.5, 0.5, 23, 20), 5, 5);
    p.setPen(Qt::NoPen);
    p.setBrush(pressed ? kInk : QColor(240, 244, 255));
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
    p.drawRoundedRect(QRectF(0.5, 0.5, 42, 77), 10, 10);
    return pm;
}

QPixmap aboutButton(bool hover)
{
    QPixmap pm = blank(53, 20);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(hover ? kAccent : kSteel);
    p.setBrush(hover ? QColor(160, 0, 0).darker(150) : QColor(0, 0, 64));
    p.drawRoundedRect(QRectF(0.5, 0.5, 52, 19), 9, 9);
    QFont f(QStringLiteral("Verdana"));
    f.setPixelSize(9);
    f.setBold(true);
    p.setFont(f);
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
    f.setPointSize(7);
    p.setFont(f);
    p.drawText(QRect(3, 4, size.width() - 3, size.height() - 4), Qt::AlignLeft | Qt::AlignTop, caption);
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
        p.drawEllipse(QRectF(2, 2, 14, 14));
        p.drawLine(QPointF(4.5, 13.5), QPointF(13.5, 4.5));
        break;
    case SelectionPicture::Playlist:
        p.setPen(QColor(0, 0, 0));
        p.setBrush(QColor(250, 250, 235));
        p.drawRect(QRectF(3.5, 1.5, 11, 15));
        p.setPen(QColor(40, 60, 160));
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
        p.drawEllipse(QRectF(7, 7, 4, 4));
        break;
    }
    }
    return pm;
}

namespace {

QIcon icon16(const std::function<void(QPainter &)> &draw)
{
    QPixmap pm = blank(16, 16);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    p.end();
    return QIcon(pm);
}

void folder(QPainter &p, bool open)
{
    p.setPen(QColor(120, 90, 0));
    p.setBrush(QColor(250, 210, 90));
    p.drawRect(QRectF(1.5, 3.5, 6, 3));
    p.drawRect(QRectF(1.5, 5.5, 13, 8));
    if (open) {
        p.setBrush(QColor(255, 235, 150));
        const QPointF flap[4] = {{3.5, 8.5}, {15.5, 8.5}, {13.5, 13.5}, {1.5, 13.5}};
        p.drawPolygon(flap, 4);
    }
}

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
    p.setPen(Qt::NoPen);
    p.setBrush(light);
    p.drawRect(QRectF(11, 8, 2, 2));
}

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
    const QVector<QIcon> tree = treeImages();
    return {tree[14], tree[15], tree[16]};
}

QVector<QIcon> commandImages()
{
    QVector<QIcon> icons;
    const QColor colours[15] = {{60, 90, 200},  {200, 40, 40},  {160, 60, 60}, {40, 140, 60},
                                {220, 80, 40},  {90, 90, 200},  {40, 160, 40}, {40, 120, 200},
                                {120, 60, 180}, {200, 120, 40}, {60, 160, 160}, {100, 100, 100},
                                {200, 160, 40}, {60, 100, 160}, {140, 140, 60}};
    for (int i = 0; i < 15; ++i) {
        const QColor c = colours[i];
        icons << icon16([c](QPainter &p) {
            p.setPen(c.darker(160));
            p.setBrush(c);
            p.drawRoundedRect(QRectF(2.5, 2.5, 11, 11), 3, 3);
        });
    }
    return icons;
}

QVector<QIcon> trayIcons()
{
    QVector<QIcon> icons;
    for (int i = 0; i < 10; ++i) {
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
            f.setPixelSize(10);
            f.setBold(true);
            p.setFont(f);
            p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("T"));
        });
    }
    return icons;
}

} // namespace tarvo::artwork
