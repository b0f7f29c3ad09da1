/*
 * Produces one drawing, a shaded ball with a letter on it, in two forms: pixels through QPainter
 * and text as SVG. Both take the ball's rectangle, light point, gradient radius, colours and
 * letter outline from the same constants and helpers, so a change there alters both. The outline's
 * black and the letter's white are written out separately in each form and have to be changed in
 * both.
 */
#include "mainwindow/program_icon.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRegularExpression>

namespace tarvo::artwork {

namespace {

// Drawn on a 16-unit square, like the tray icons it comes from.
constexpr qreal kUnits = 16;
// The radius of 7.5 plus half of the 1-unit outline makes 8, so the ball just reaches the edges of
// the 16-unit square and is not cut off.
const QRectF kBall(0.5, 0.5, 15, 15);
const QPointF kLight(6, 6);
// The far edge of the ball lies about 10.3 units from the light; beyond 9 the gradient simply
// holds its darker end colour.
constexpr qreal kLightRadius = 9;

QColor ballColour() { return QColor::fromHsv(0, 200, 230); }

QPainterPath letter()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(10);
    font.setBold(true);
    QPainterPath path;
    // The starting point does not matter, as the outline is moved by its bounding box afterwards.
    path.addText(0, 0, font, QStringLiteral("T"));
    // Centred on the ball.
    const QRectF box = path.boundingRect();
    path.translate(kUnits / 2 - box.center().x(), kUnits / 2 - box.center().y());
    return path;
}

QString number(qreal v) { return QString::number(v, 'f', 3).remove(QRegularExpression(QStringLiteral("\\.?0+$"))); }

QString svgPathData(const QPainterPath &path)
{
    QString d;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const QString point = number(e.x) + u' ' + number(e.y);
        switch (e.type) {
        case QPainterPath::MoveToElement: d += QStringLiteral("M") + point; break;
        case QPainterPath::LineToElement: d += QStringLiteral("L") + point; break;
        // A cubic curve arrives as one CurveToElement and two CurveToDataElements, so the data
        // points are appended without a letter to complete the three points that C expects.
        case QPainterPath::CurveToElement: d += QStringLiteral("C") + point; break;
        case QPainterPath::CurveToDataElement: d += u' ' + point; break;
        }
    }
    return d + u'Z';
}

} // namespace

QImage programIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so the corners around the ball must be cleared.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // From here on everything is in units of the square: at size 128 the factor is 8 and the
    // outline becomes 8 pixels wide.
    p.scale(size / kUnits, size / kUnits);
    QRadialGradient g(kLight, kLightRadius);
    g.setColorAt(0, ballColour().lighter(160));
    g.setColorAt(1, ballColour().darker(140));
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(g);
    p.drawEllipse(kBall);
    p.fillPath(letter(), Qt::white);
    p.end();
    return image;
}

QByteArray programIconSvg()
{
    const QString svg = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"128\" height=\"128\" viewBox=\"0 0 16 16\">\n"
        "  <defs>\n"
        "    <radialGradient id=\"ball\" gradientUnits=\"userSpaceOnUse\" cx=\"%1\" cy=\"%2\" r=\"%3\">\n"
        "      <stop offset=\"0\" stop-color=\"%4\"/>\n"
        "      <stop offset=\"1\" stop-color=\"%5\"/>\n"
        "    </radialGradient>\n"
        "  </defs>\n"
        "  <ellipse cx=\"%6\" cy=\"%7\" rx=\"%8\" ry=\"%9\" fill=\"url(#ball)\" stroke=\"#000000\" stroke-width=\"1\"/>\n"
        "  <path fill=\"#ffffff\" fill-rule=\"%10\" d=\"%11\"/>\n"
        "</svg>\n");
    const QPainterPath t = letter();
    // The first arg() fills the nine lowest numbers, %1 to %9; the second then fills %10 and %11.
    // The order of the arguments must therefore match the numbering in the template.
    return svg.arg(number(kLight.x()), number(kLight.y()), number(kLightRadius),
                   ballColour().lighter(160).name(), ballColour().darker(140).name(),
                   number(kBall.center().x()), number(kBall.center().y()), number(kBall.width() / 2),
                   number(kBall.height() / 2))
        .arg(t.fillRule() == Qt::WindingFill ? QStringLiteral("nonzero") : QStringLiteral("evenodd"),
             svgPathData(t))
        .toUtf8();
}

} // namespace tarvo::artwork
