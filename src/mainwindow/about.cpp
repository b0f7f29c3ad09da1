/*
 * Builds the About box at its design size, enlarges it where the desktop's fonts need more room,
 * and paints its moving credits picture. The picture's texts are measured and drawn through the
 * same font and position helpers, so the room reserved in the constructor fits what tick writes.
 * Showing the box prepares a black frame and starts the timer; each timeout repaints that frame in
 * place and hands it to the Credits label, and hiding stops the timer. A click in the link tree is
 * resolved by caption, and the address goes to the replaceable opener m_open.
 */
#include "mainwindow/about.h"

#include "mainwindow/text_room.h"

#include <QDesktopServices>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include <chrono>

namespace tarvo {
namespace {

// Short enough to fit the animation's foot in the wider fonts that stand in for "Small Fonts".
const char *const kNotice = "Copyright (c) 1999-2026 The Tarvo developers.";
const char *const kWebsite = "https://tarvo.example.org/";

struct Link {
    const char *caption;
    const char *url;
};

// The captions are both the text in the tree and the key for finding the address again, so they
// must stay unique within the table.
const Link kMakerPages[] = {
    {"Download", "https://tarvo.example.org/download"},
    {"Features", "https://tarvo.example.org/features"},
    {"Help", "https://tarvo.example.org/help"},
    {"Main Page", "https://tarvo.example.org/"},
};

const Link kMusicSites[] = {
    {"Daily MP3", "https://dailymp3.example.com/"},
    {"Dimension Music", "https://dimensionmusic.example.com/"},
    {"MP3 2000", "https://mp3-2000.example.com/"},
    {"MP3 Australia", "https://mp3australia.example.com/"},
    {"MP3 Place", "https://mp3place.example.com/"},
    {"Music 4 Free", "https://music4free.example.com/"},
    {"freemusicarchive.org", "https://freemusicarchive.org/"},
    {"musicbrainz.org", "https://musicbrainz.org/"},
};

// The row count 5 is repeated in creditsNeed and in tick; adding or removing a row means changing
// the loops and the height sum there too.
const char *const kCredits[5][2] = {
    {"Design and code", "The Tarvo developers"},
    {"Media analysis", "The resource plug-in team"},
    {"Artwork", "Drawn in code"},
    {"Testing", "Everyone who sent a bug"},
    {"Thanks", "You, for listening"},
};

// The gradient runs over the picture's full height of 32, and as the pen's brush it colours the
// letters from pale yellow at the top to dark gold at the bottom. tick copies the picture with the
// same 85 by 32 written out, so the sizes must change together.
QPixmap drawLogo()
{
    QPixmap logo(85, 32);
    logo.fill(Qt::black);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 32);
    g.setColorAt(0, QColor(255, 255, 160));
    g.setColorAt(1, QColor(200, 140, 20));
    QFont f(QStringLiteral("Verdana"));
    f.setPixelSize(22);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QPen(QBrush(g), 1));
    p.drawText(logo.rect(), Qt::AlignCenter, QStringLiteral("Tarvo"));
    return logo;
}

} // namespace

// Compares the whole caption, case included. An unknown caption gives an empty QUrl.
QUrl TfrmAbout::makerPage(const QString &caption)
{
    for (const Link &l : kMakerPages)
        if (caption == QLatin1String(l.caption))
            return QUrl(QString::fromLatin1(l.url));
    return {};
}

// This font and the two below serve both creditsNeed, which measures with them, and tick, which
// draws with them. A font set in tick alone would no longer fit the measured room.
QFont TfrmAbout::headingFont()
{
    QFont f = followingFont(QStringLiteral("Verdana"), 10);
    f.setBold(true);
    return f;
}

QFont TfrmAbout::bodyFont()
{
    QFont f = followingFont(QStringLiteral("Verdana"), 8);
    f.setBold(true);
    return f;
}

QFont TfrmAbout::copyrightFont()
{
    QFont f = followingFont(QStringLiteral("Small Fonts"), 7);
    f.setBold(true);
    return f;
}

// i must be 0 to 4, as nothing checks it here; 2 gives "Artwork: Drawn in code".
QString TfrmAbout::creditLine(int i)
{
    return QString::fromLatin1(kCredits[i][0]) + QStringLiteral(": ") + QString::fromLatin1(kCredits[i][1]);
}

// The heading's top is at 10, so a heading 15 high puts the first credit at 25, and one 20 high
// moves it to 30.
int TfrmAbout::firstCreditTop()
{
    // Below the heading, which a larger font makes taller than the design's 15 pixels.
    return std::max(25, 10 + QFontMetrics(headingFont()).height());
}

// Repeats the left edges tick draws at, 10 for the heading and credits and 60 for the notice, and
// the heading's wording. A change to either there belongs here too. The result is never smaller
// than kDesignCredits in either direction.
QSize TfrmAbout::creditsNeed()
{
    const QFontMetrics heading(headingFont());
    const QFontMetrics body(bodyFont());
    const QFontMetrics copyright(copyrightFont());
    int width = 10 + heading.horizontalAdvance(QStringLiteral("Tarvo Plena Team"));
    for (int i = 0; i < 5; ++i)
        width = std::max(width, 10 + body.horizontalAdvance(creditLine(i)));
    // The notice starts at 60; the logo keeps its corner right of the lines.
    width = std::max(width, 60 + copyright.horizontalAdvance(QString::fromLatin1(kNotice)));
    // Ten pixels stay free on the right. A notice 350 wide ends at 410, so the picture needs 420
    // and not the design's 390.
    width = std::max(width + 10, kDesignCredits.width());
    const int lines = firstCreditTop() + 5 * body.height();
    const int height = std::max(lines + 8 + kLogoFromCorner.height() + copyrightRoom(), kDesignCredits.height());
    return {width, height};
}

// Also the distance of the notice's top from the picture's bottom edge in tick. A font 12 high
// gives the minimum 20; one 20 high gives 24, which leaves 4 pixels below the line.
int TfrmAbout::copyrightRoom() { return std::max(20, QFontMetrics(copyrightFont()).height() + 4); }

// playerNames and homePages belong together by position, and linkClicked relies on that. The timer
// is created here but started in showEvent, so a box that was never shown does no drawing.
TfrmAbout::TfrmAbout(const QStringList &playerNames, const QStringList &homePages, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), m_playerNames(playerNames),
      m_homePages(homePages), m_open([](const QUrl &url) { QDesktopServices::openUrl(url); })
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Tarvo v3.6 Plena"));
    setFixedSize(433, 390);
    move(224, 145);
    setFont(followingFont(QStringLiteral("MS Sans Serif"), 8));

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setGeometry(4, 6, 421, 339);
    PageControl1->setFont(followingFont(QStringLiteral("Verdana"), 7));

    // Created without a parent; addTab below hands the page to the tab widget, which then owns it
    // and the labels on it.
    auto *about = new QWidget;
    Credits = new QLabel(about);
    Credits->setObjectName(QStringLiteral("Credits"));
    Credits->setGeometry(QRect(QPoint(11, 8), kDesignCredits));
    Credits->setAccessibleName(QStringLiteral("Tarvo Plena Team"));
    Label1 = new QLabel(about);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(-1, 253, 413, 55);
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1->setWordWrap(true);
    Label1->setText(QStringLiteral("Tarvo Plena - The standard in Multimedia Oranizers for Windows 95/98/NT\n") +
                    QString::fromLatin1(kNotice) + QStringLiteral("\nv3.6 - October, 10th, 1999\n") +
                    QStringLiteral("For Updates go to:  ") + QString::fromLatin1(kWebsite));
    PageControl1->addTab(about, QStringLiteral("About"));

    auto *links = new QWidget;
    Links = new QTreeWidget(links);
    Links->setObjectName(QStringLiteral("Links"));
    Links->setGeometry(16, 24, 377, 257);
    Links->setHeaderHidden(true);
    Links->setIndentation(19);
    Links->setAccessibleName(QStringLiteral("Links"));
    auto *tarvo = new QTreeWidgetItem(Links, {QStringLiteral("Tarvo")});
    for (const Link &l : kMakerPages)
        new QTreeWidgetItem(tarvo, {QString::fromLatin1(l.caption)});
    auto *general = new QTreeWidgetItem(Links, {QStringLiteral("General MP3 Links")});
    for (const Link &l : kMusicSites)
        new QTreeWidgetItem(general, {QString::fromLatin1(l.caption)});
    auto *players = new QTreeWidgetItem(Links, {QStringLiteral("MP3 Players")});
    for (const QString &name : m_playerNames)
        new QTreeWidgetItem(players, {name});
    // Sorting is switched on after the tree is filled, so the items are not moved about during
    // insertion. It reorders groups and children alike, which is why linkClicked searches by
    // caption and not by row.
    Links->setSortingEnabled(true);
    Links->sortItems(0, Qt::AscendingOrder);
    connect(Links, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { linkClicked(item); });
    // Return opens the link as a click does.
    connect(Links, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) { linkClicked(item); });
    connect(Links, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem *item) { Links->setCurrentItem(item); });
    PageControl1->addTab(links, QStringLiteral("Links"));

    cmdOk = new QPushButton(QStringLiteral("Okay"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setGeometry(352, 359, 73, 25);
    cmdOk->setFlat(true);
    connect(cmdOk, &QPushButton::clicked, this, &QWidget::close);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    // The box grows with the desktop's font: first the animation's texts,
    // drawn into a picture no text measure sees, then every other text.
    const QSize need = creditsNeed();
    // The larger of the two ratios is used so that both directions fit. Neither is below 1, as
    // creditsNeed starts from the design size: a need of 420 by 233 gives about 1.08.
    scaleLayout(this, std::max(double(need.width()) / kDesignCredits.width(),
                               double(need.height()) / kDesignCredits.height()));
    growToFitText(this);
    // Grown, it still opens whole on the screen.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // QRect::right() is the last pixel inside, hence the + 1. The inner std::max keeps the
        // upper bound from falling below the lower, which std::clamp requires: a box 900 wide on a
        // screen 800 wide would give -100, becomes 0, and the box opens at the left edge.
        const QRect room = screen->availableGeometry();
        move(std::clamp(x(), room.left(), std::max(room.left(), room.right() + 1 - width())),
             std::clamp(y(), room.top(), std::max(room.top(), room.bottom() + 1 - height())));
    }

    m_logo = drawLogo();
    timer = new QTimer(this);
    // One millisecond, so the animation runs about as fast as the event loop lets it.
    timer->setInterval(1);
    connect(timer, &QTimer::timeout, this, &TfrmAbout::tick);
}

void TfrmAbout::showEvent(QShowEvent *event)
{
    startAnimation();
    QWidget::showEvent(event);
    // Opened from the keyboard (F1) or a click alike, the keys go to the box.
    activateWindow();
    cmdOk->setFocus(Qt::ActiveWindowFocusReason);
}

void TfrmAbout::hideEvent(QHideEvent *event)
{
    timer->stop();
    QWidget::hideEvent(event);
}

// The frame takes the size Credits has now, after the constructor's scaling. It must start out
// black, because tick wipes the old stars one by one and never clears the whole picture.
void TfrmAbout::startAnimation()
{
    m_linePosition = firstCreditTop();
    m_offscreen = QPixmap(Credits->size());
    m_offscreen.fill(Qt::black);
    // A new sky each time the box is shown.
    std::mt19937 random(unsigned(std::chrono::system_clock::now().time_since_epoch().count()));
    m_field.scatter(random);
    timer->start();
}

// Writes text at x, top on a black ground of its own, so that no star runs
// through the letters.
static void writeOnBlack(QPainter &p, int x, int top, const QString &text)
{
    // Measured with the painter's current font, so the caller sets the font first. The ground
    // reaches 2 pixels past the text on either side, and the ascent is added because drawText
    // takes the baseline, not the top.
    const QFontMetrics fm = p.fontMetrics();
    p.fillRect(QRect(x - 2, top, fm.horizontalAdvance(text) + 4, fm.height()), Qt::black);
    p.drawText(x, top + fm.ascent(), text);
}

// Draws over the previous frame: stars first, then logo and texts, which cover any star that has
// drifted beneath them.
void TfrmAbout::tick()
{
    // No frame exists before the first startAnimation, and a null pixmap cannot be painted on.
    if (m_offscreen.isNull())
        return;
    QPainter p(&m_offscreen);
    for (StarField::Star &star : m_field.stars) {
        p.setPen(Qt::black);
        p.setBrush(Qt::NoBrush);
        // Wipes the star where the last tick drew it, with the same shape. This has to come before
        // step, which moves the star on.
        p.drawEllipse(star.screenX, star.screenY, 2, 2);
        StarField::step(star);
        const int g = StarField::greyLevel(star.z);
        p.setPen(QColor(g, g, g));
        p.drawEllipse(star.screenX, star.screenY, 2, 2);
    }
    // In the design's 390 by 233 picture this is (285, 165). The logo keeps its size when the
    // picture grows.
    const QPoint logo(m_offscreen.width() - kLogoFromCorner.width(), m_offscreen.height() - kLogoFromCorner.height());
    p.drawPixmap(QRect(logo, QSize(85, 32)), m_logo, QRect(0, 0, 85, 32));

    p.setFont(headingFont());
    p.setPen(headingColour());
    writeOnBlack(p, 10, 10, QStringLiteral("Tarvo Plena Team"));

    p.setFont(bodyFont());
    p.setPen(Qt::white);
    const QFontMetrics bodyMetrics(bodyFont());
    for (int i = 0; i < 5; ++i) {
        writeOnBlack(p, 10, m_linePosition, creditLine(i));
        m_linePosition += bodyMetrics.height();
    }
    m_linePosition = firstCreditTop();

    p.setFont(copyrightFont());
    writeOnBlack(p, 60, m_offscreen.height() - copyrightRoom(), QString::fromLatin1(kNotice));
    // Painting ends before the frame is handed over. QPixmap shares its data, so the next tick's
    // painter detaches m_offscreen and leaves the label's picture untouched.
    p.end();
    Credits->setPixmap(m_offscreen);
}

void TfrmAbout::linkClicked(QTreeWidgetItem *item)
{
    // The group headings have no parent and open nothing.
    if (!item || !item->parent())
        return;
    const QString group = item->parent()->text(0);
    const QString caption = item->text(0);
    if (group == QLatin1String("Tarvo")) {
        m_open(makerPage(caption));
    } else if (group == QLatin1String("General MP3 Links")) {
        for (const Link &l : kMusicSites)
            if (caption == QLatin1String(l.caption))
                m_open(QUrl(QString::fromLatin1(l.url)));
    } else if (group == QLatin1String("MP3 Players")) {
        // The name's position in the unsorted list picks the home page. A list of pages shorter
        // than the names is allowed: position 4 with three pages opens nothing. Of two equal names
        // the first one's page opens.
        const int i = int(m_playerNames.indexOf(caption));
        if (i >= 0 && i < m_homePages.size())
            m_open(QUrl(m_homePages[i]));
    }
}

} // namespace tarvo
