#include "mainwindow/text_room.h"

#include "mainwindow/cool_combo_box.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <cmath>

namespace tarvo {
namespace {

constexpr double kMostGrowth = 3.0;
// The size of the font the pixel layouts were drawn for.
constexpr double kDesignPoints = 8.0;

// Children whose place and size the code gives by pixel: not a layout's,
// nor the parts a list, a tree or a combo box places itself.
bool placedByPixel(const QWidget *w)
{
    const QWidget *parent = w->parentWidget();
    if (w->isWindow() || !parent || parent->layout() || w->objectName().startsWith(QLatin1String("qt_")))
        return false;
    for (const QWidget *p = parent; p && !p->isWindow(); p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea *>(p) || qobject_cast<const QComboBox *>(p) ||
            qobject_cast<const QTabBar *>(p))
            return false;
    return true;
}

int lineHeight(const QFontMetrics &fm) { return fm.height(); }

} // namespace

QFont followingFont(const QString &family, double designPoints)
{
    QFont font(family);
    const QFont desktop = QApplication::font();
    double points = desktop.pointSizeF();
    if (points <= 0 && desktop.pixelSize() > 0) // a size given in pixels: 96 per inch
        points = desktop.pixelSize() * 72.0 / 96.0;
    font.setPointSizeF(std::max(designPoints, points + designPoints - kDesignPoints));
    return font;
}

QFont fittingFont(QFont font, const QString &text, int width)
{
    const bool pixels = font.pixelSize() > 0;
    const double size = pixels ? font.pixelSize() : font.pointSizeF();
    for (double s = size; s >= size * 0.75; s -= pixels ? 1.0 : 0.5) {
        if (pixels)
            font.setPixelSize(int(s));
        else
            font.setPointSizeF(s);
        if (QFontMetrics(font).horizontalAdvance(text) <= width)
            break;
    }
    return font;
}

QSize textNeed(const QWidget *control)
{
    if (const auto *label = qobject_cast<const QLabel *>(control)) {
        if (label->text().isEmpty() || !label->pixmap().isNull())
            return {};
        const QMargins m = label->contentsMargins();
        const int frame = m.left() + m.right() + 2 * label->margin();
        if (label->wordWrap())
            return {0, label->heightForWidth(label->width())};
        const QFontMetrics fm = label->fontMetrics();
        return {fm.horizontalAdvance(label->text()) + frame + std::max(0, label->indent()),
                lineHeight(fm) + m.top() + m.bottom() + 2 * label->margin()};
    }
    if (const auto *box = qobject_cast<const CoolComboBox *>(control))
        return box->captionNeed(); // in the box's own font, beside its square
    if (const auto *button = qobject_cast<const QPushButton *>(control)) {
        if (button->text().isEmpty())
            return {};
        const QFontMetrics fm = button->fontMetrics();
        QString text = button->text();
        text.remove(u'&');
        return {fm.horizontalAdvance(text) + 8, lineHeight(fm) + 4};
    }
    if (const auto *button = qobject_cast<const QAbstractButton *>(control)) { // radio buttons, check boxes
        // The indicator is the style's; of the height only the text's line counts.
        if (button->text().isEmpty())
            return {};
        return {button->sizeHint().width(), lineHeight(button->fontMetrics())};
    }
    if (const auto *group = qobject_cast<const QGroupBox *>(control)) {
        if (group->title().trimmed().isEmpty())
            return {};
        return {group->fontMetrics().horizontalAdvance(group->title()) + 16, 0};
    }
    if (const auto *tree = qobject_cast<const QTreeWidget *>(control)) {
        // A page tree's captions are read whole, never scrolled to.
        int widest = 0;
        for (QTreeWidgetItemIterator it(const_cast<QTreeWidget *>(tree)); *it; ++it) {
            int depth = 1;
            for (const QTreeWidgetItem *p = (*it)->parent(); p; p = p->parent())
                ++depth;
            widest = std::max(widest, depth * tree->indentation() +
                                          tree->fontMetrics().horizontalAdvance((*it)->text(0)) + 8);
        }
        return {widest == 0 ? 0 : widest + 2 * tree->frameWidth(), 0};
    }
    if (qobject_cast<const QLineEdit *>(control) || qobject_cast<const QComboBox *>(control))
        return {0, lineHeight(control->fontMetrics()) + 4};
    return {};
}

double textRoomFactor(const QWidget *window)
{
    double factor = 1.0;
    for (const QWidget *w : window->findChildren<QWidget *>()) {
        if (!placedByPixel(w) || w->width() <= 0 || w->height() <= 0)
            continue;
        const QSize need = textNeed(w);
        if (need.width() > w->width())
            factor = std::max(factor, double(need.width()) / w->width());
        if (need.height() > w->height()) {
            // Wrapped text also gains lines of its own as the width grows.
            const auto *label = qobject_cast<const QLabel *>(w);
            const double ratio = double(need.height()) / w->height();
            factor = std::max(factor, label && label->wordWrap() ? std::sqrt(ratio) : ratio);
        }
    }
    return std::min(factor, kMostGrowth);
}

void scaleLayout(QWidget *window, double factor)
{
    if (factor == 1.0)
        return;
    const auto scaled = [factor](int v) { return int(std::lround(v * factor)); };
    const auto grown = [factor](int v) { return int(std::ceil(v * factor - 1e-9)); };
    const QSize size(grown(window->width()), grown(window->height()));
    // Parents come before their children; a child that lay inside its
    // parent stays inside it, rounding or not.
    QList<QWidget *> placed;
    QList<QRect> before;
    for (QWidget *w : window->findChildren<QWidget *>())
        if (placedByPixel(w)) {
            placed << w;
            before << w->geometry();
        }
    const QSize windowBefore = window->size();
    if (window->minimumSize() == window->maximumSize())
        window->setFixedSize(size);
    else
        window->resize(size);
    // A parent a layout sizes (a tab's page) grows with the rest now: its
    // layout catches up only once it is shown.
    QHash<QWidget *, QSize> laidOutBefore;
    for (QWidget *w : std::as_const(placed)) {
        QWidget *parent = w->parentWidget();
        if (parent != window && !placed.contains(parent) && !laidOutBefore.contains(parent)) {
            laidOutBefore.insert(parent, parent->size());
            parent->resize(grown(parent->width()), grown(parent->height()));
        }
    }
    for (qsizetype i = 0; i < placed.size(); ++i) {
        QWidget *w = placed[i];
        const QRect r = before[i];
        QWidget *parent = w->parentWidget();
        const qsizetype parentIndex = placed.indexOf(parent);
        const QSize parentBefore = parentIndex >= 0 ? before[parentIndex].size()
                                                    : laidOutBefore.value(parent, windowBefore);
        const QSize parentNow = parent->size();
        const int x = scaled(r.x());
        const int y = scaled(r.y());
        int width = grown(r.width());
        int height = grown(r.height());
        if (r.x() + r.width() <= parentBefore.width())
            width = std::min(width, parentNow.width() - x);
        if (r.y() + r.height() <= parentBefore.height())
            height = std::min(height, parentNow.height() - y);
        w->setGeometry(x, y, width, height);
    }
}

double growToFitText(QWidget *window)
{
    window->ensurePolished();
    for (QWidget *w : window->findChildren<QWidget *>())
        w->ensurePolished();
    // Rounding, and wrapped text, may leave a text short: further rounds settle it.
    double total = 1.0;
    for (int round = 0; round < 6; ++round) {
        const double factor = textRoomFactor(window);
        if (factor <= 1.0)
            break;
        scaleLayout(window, factor);
        total *= factor;
    }
    return total;
}

} // namespace tarvo
