/*
 * Paints the control window's background, button faces and player logos with QPainter, so no image
 * files are loaded. The public pictures start from blank(), a transparent pixmap, and whatever the
 * drawing does not cover stays transparent. skinMask turns that transparency of the skin into the
 * window's shape, and button lays a glyph from drawGlyph over a gradient face. The functions share
 * no state, only fixed pixel coordinates, so a changed picture size means changing the coordinates
 * drawn into it.
 */
#include "players/player_control_art.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace tarvo::playerart {

namespace {

QPixmap blank(int w, int h)
{
    QPixmap pm(w, h);
    // A new QPixmap has undefined contents; without this fill the unpainted corners would show
    // garbage.
    pm.fill(Qt::transparent);
    return pm;
}

void drawGlyph(QPainter &p, Glyph glyph, const QColor &ink, QPointF o)
{
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    // Fills the box x, y, w, h with a triangle whose tip is halfway down one side. Play's box 8,
    // 5, 8, 11 gives the corners (8, 5), (16, 10.5) and (8, 16).
    auto triangle = [&](qreal x, qreal y, qreal w, qreal h, bool right) {
        QPolygonF t;
        if (right)
            t << QPointF(x, y) << QPointF(x + w, y + h / 2) << QPointF(x, y + h);
        else
            t << QPointF(x + w, y) << QPointF(x, y + h / 2) << QPointF(x + w, y + h);
        p.drawPolygon(t.translated(o));
    };
    auto bar = [&](qreal x, qreal y, qreal w, qreal h) { p.drawRect(QRectF(x, y, w, h).translated(o)); };
    switch (glyph) {
    case Glyph::Prev:
        bar(6, 6, 2, 9);
        triangle(8, 6, 5, 9, false);
        triangle(13, 6, 5, 9, false);
        break;
    case Glyph::Play: triangle(8, 5, 8, 11, true); break;
    case Glyph::Pause:
        bar(8, 6, 3, 9);
        bar(13, 6, 3, 9);
        break;
    case Glyph::Stop: bar(7, 6, 10, 9); break;
    case Glyph::Next:
        triangle(6, 6, 5, 9, true);
        triangle(11, 6, 5, 9, true);
        bar(16, 6, 2, 9);
        break;
    }
}

} // namespace

QPixmap skin()
{
    QPixmap pm = blank(300, 100);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0.5, 0.5, 299, 99), 18, 18);
    QLinearGradient body(0, 0, 0, 100);
    body.setColorAt(0, QColor(40, 120, 40));
    body.setColorAt(0.45, QColor(0, 64, 0));
    body.setColorAt(1, QColor(0, 36, 0));
    p.setPen(QPen(QColor(150, 220, 150), 1.5));
    p.setBrush(body);
    p.drawPath(outline);

    // The display beside the logo.
    p.setPen(QPen(QColor(0, 20, 0), 1));
    p.setBrush(QColor(0, 24, 0));
    p.drawRoundedRect(QRectF(128.5, 9.5, 138, 44), 6, 6);
    p.setPen(QColor(60, 160, 60));
    for (int x = 136; x < 262; x += 6) {
        // The remainder stays below 26, so a bar is at most 31 pixels high and keeps inside the
        // display. The pattern is fixed: x = 136 gives 952 % 26 = 16, a bar of 22.
        const int h = 6 + (x * 7) % 26;
        p.drawLine(x, 48, x, 48 - h);
    }

    // The well the buttons sit in.
    p.setPen(QPen(QColor(0, 20, 0), 1));
    p.setBrush(QColor(0, 48, 0));
    p.drawRoundedRect(QRectF(10.5, 61.5, 128, 28), 5, 5);
    return pm;
}

QBitmap skinMask(const QPixmap &skin)
{
    // A bitmap has one bit per pixel, so the antialiased edge pixels end up either inside or
    // outside the shape.
    return QBitmap::fromImage(skin.toImage().createAlphaMask());
}

QPixmap button(ButtonSet set, Glyph glyph, bool pressed)
{
    QPixmap pm = blank(24, 21);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QColor top, bottom, ink;
    if (set == ButtonSet::Winamp) {
        // In both sets pressing reverses the gradient from light above dark to dark above light,
        // which makes the face look sunken.
        top = pressed ? QColor(120, 120, 128) : QColor(214, 214, 222);
        bottom = pressed ? QColor(170, 170, 180) : QColor(132, 132, 146);
        ink = QColor(16, 16, 24);
    } else {
        top = pressed ? QColor(20, 60, 120) : QColor(110, 170, 240);
        bottom = pressed ? QColor(60, 110, 190) : QColor(24, 64, 140);
        ink = QColor(250, 250, 255);
    }
    QLinearGradient g(0, 0, 0, 21);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(QPen(QColor(0, 0, 0), 1));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(0.5, 0.5, 23, 20), 3, 3);
    drawGlyph(p, glyph, ink, pressed ? QPointF(1, 1) : QPointF(0, 0));
    return pm;
}

QPixmap logo(Logo which)
{
    QPixmap pm = blank(112, 48);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QString text;
    QColor fill, edge;
    switch (which) {
    case Logo::Winamp:
        text = QStringLiteral("WinAMP");
        fill = QColor(255, 200, 40);
        edge = QColor(120, 60, 0);
        break;
    case Logo::Nad:
        text = QStringLiteral("NAD");
        fill = QColor(120, 220, 255);
        edge = QColor(0, 50, 110);
        break;
    case Logo::Sonique:
        text = QStringLiteral("Sonique");
        fill = QColor(220, 160, 255);
        edge = QColor(70, 0, 110);
        break;
    }
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setItalic(true);
    // As large as fits the logo's width.
    int size = 26;
    // The size is applied before it is lowered and tested, so f keeps the size just measured. 26
    // is tried first; 9 is the smallest and is taken unmeasured, because --size > 8 then fails.
    do {
        f.setPixelSize(size);
    } while (--size > 8 && QFontMetrics(f).horizontalAdvance(text) > 102);
    QPainterPath path;
    // The y of addText is the baseline: letters stand on 34, and the q of Sonique reaches below
    // it.
    path.addText(4, 34, f, text);
    p.setPen(QPen(edge, 2));
    p.setBrush(fill);
    p.drawPath(path);
    return pm;
}

} // namespace tarvo::playerart
