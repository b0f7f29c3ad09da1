/*
 * Shows a small skinned window with five buttons that drive WinAMP, NAD or Sonique. The mode picks
 * the driver, the button pictures and the logo, and is to be set before the window is shown,
 * because showEvent() draws by it. Opened by the mouse, the window is watched by a timer that
 * closes it once the cursor is outside; opened for the keyboard, it stays and gives activation
 * back when it hides. Clicks send the commands, while press and release only change pictures.
 */
#include "players/player_control.h"

#include "mainwindow/active_label.h"
#include "platform/message_bus.h"
#include "platform/process_launcher.h"
#include "players/player_control_art.h"
#include "players/player_drivers.h"

#include <QCursor>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QWindow>
#include <utility>

namespace tarvo {

TfrmPlayerControl::TfrmPlayerControl(QWidget *parent)
    : TfrmPlayerControl(std::make_unique<SocketWindowBus>(), std::make_unique<QtProcessLauncher>(),
                        parent)
{
}

// The drivers are built on the caller's bus and launcher, which therefore have to outlive this
// window.
TfrmPlayerControl::TfrmPlayerControl(WindowBus &bus, ProcessLauncher &launcher, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_winamp(std::make_unique<WinampDriver>(bus)), m_nad(std::make_unique<NadDriver>(bus)),
      m_sonique(std::make_unique<sonique_class>(launcher))
{
    createControls();
}

TfrmPlayerControl::TfrmPlayerControl(std::unique_ptr<WindowBus> bus,
                                     std::unique_ptr<ProcessLauncher> launcher, QWidget *parent)
    : TfrmPlayerControl(*bus, *launcher, parent)
{
    // Taken over only after the drivers were built on them. Moving the pointers leaves the objects
    // where they are, so the drivers' references stay good.
    m_ownBus = std::move(bus);
    m_ownLauncher = std::move(launcher);
}

TfrmPlayerControl::~TfrmPlayerControl() = default;

void TfrmPlayerControl::setBus(WindowBus &bus)
{
    // Sonique is driven through the launcher and needs no new driver. The new window drivers have
    // located nothing yet; the next show does that.
    m_winamp = std::make_unique<WinampDriver>(bus);
    m_nad = std::make_unique<NadDriver>(bus);
}

void TfrmPlayerControl::createControls()
{
    using namespace playerart;
    setObjectName(QStringLiteral("frmPlayerControl"));
    // Qt leaves this window out when it decides whether the last window was closed, so closing it
    // does not quit the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(300, 100);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x00, 0x40, 0x00));
    setPalette(pal);
    setAutoFillBackground(true);
    m_cursor = [] { return QCursor::pos(); };

    // The skin fills the window, which is cut to the skin's outline.
    const QPixmap skinPicture = skin();
    MainImage = new QLabel(this);
    MainImage->setObjectName(QStringLiteral("MainImage"));
    MainImage->setGeometry(0, 0, 300, 100);
    MainImage->setPixmap(skinPicture);
    // A press on the skin reaches eventFilter(), which drags the window; it has no title bar to
    // drag it by.
    MainImage->installEventFilter(this);
    setMask(skinMask(skinPicture));

    // These tables and the button array share one index, so their order has to be that of the
    // Button values: Prev, Play, Pause, Stop, Next.
    static const Glyph glyphs[kButtons] = {Glyph::Prev, Glyph::Play, Glyph::Pause, Glyph::Stop,
                                           Glyph::Next};
    static const char *const names[kButtons] = {"picPrev", "picPlay", "picPause", "picStop",
                                                "picNext"};
    static const char *const spoken[kButtons] = {"Previous", "Play", "Pause", "Stop", "Next"};
    static const char *const keys[kButtons] = {"Left", "", "Space", "S", "Right"};
    for (int b = 0; b < kButtons; ++b) {
        for (int pressed = 0; pressed < 2; ++pressed) {
            WinampPictures[b][pressed] = button(ButtonSet::Winamp, glyphs[b], pressed);
            NADPictures[b][pressed] = button(ButtonSet::Nad, glyphs[b], pressed);
        }
        auto *label = new ActiveLabel(this);
        label->setObjectName(QString::fromLatin1(names[b]));
        // The five buttons stand side by side, with left edges at 14, 38, 62, 86 and 110.
        label->setGeometry(14 + 24 * b, 65, 24, 21);
        // Only a first picture: showEvent() puts in the one for the mode.
        label->setPixmap(WinampPictures[b][0]);
        // Tab reaches each as a named button; Return presses it.
        label->makeButton(QString::fromLatin1(spoken[b]));
        // The handlers below capture this copy by value, since b has moved on by the time they
        // run.
        const auto which = Button(b);
        // Play has an empty key and gets no shortcut of its own. The others go through the label's
        // press(), not straight to the driver.
        if (*keys[b]) {
            auto *key = new QShortcut(QKeySequence(QString::fromLatin1(keys[b])), this);
            connect(key, &QShortcut::activated, label, &ActiveLabel::press);
        }
        connect(label, &ActiveLabel::clicked, this, [this, which] { buttonClick(which); });
        connect(label, &ActiveLabel::mouseDown, this, [this, which] { buttonDown(which); });
        connect(label, &ActiveLabel::mouseUp, this, [this, which] { buttonUp(which); });
        buttons[b] = label;
    }
    picPrev = buttons[Prev];
    picPlay = buttons[Play];
    picPause = buttons[Pause];
    picStop = buttons[Stop];
    picNext = buttons[Next];

    auto makeLogo = [this](const char *name, Logo which) {
        auto *label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(name));
        label->setGeometry(7, 7, 112, 48);
        label->setPixmap(logo(which));
        // A press on a logo drags the window like the skin around it.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        // showEvent() shows the one logo that fits the mode.
        label->hide();
        return label;
    };
    LogoWinamp = makeLogo("LogoWinamp", Logo::Winamp);
    LogoNAD = makeLogo("LogoNAD", Logo::Nad);
    LogoSonique = makeLogo("LogoSonique", Logo::Sonique);

    cmdClose = new QPushButton(QStringLiteral("X"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setGeometry(276, 6, 17, 17);
    cmdClose->setFlat(true);
    // Keeps Tab on the player's buttons; Escape closes the window from the keyboard.
    cmdClose->setFocusPolicy(Qt::NoFocus);
    QFont arial(QStringLiteral("Arial"));
    arial.setBold(true);
    cmdClose->setFont(arial);
    cmdClose->setStyleSheet(QStringLiteral("QPushButton { color: aqua; border: none; background: transparent; }"));
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    cmdClose->setAccessibleName(QStringLiteral("Close"));
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    Player_Control_Timer = new QTimer(this);
    Player_Control_Timer->setObjectName(QStringLiteral("Player_Control_Timer"));
    // Only set up here. showEvent() starts it, and hiding or losing activation stops it.
    Player_Control_Timer->setInterval(300);
    connect(Player_Control_Timer, &QTimer::timeout, this, &TfrmPlayerControl::Player_Control_TimerTimer);
}

void TfrmPlayerControl::setMode(int mode)
{
    // Nothing is redrawn here: the logo and the resting pictures follow at the next show.
    m_mode = mode;
    MainImage->setProperty("Tag", mode);
}

void TfrmPlayerControl::popUpAt(QPoint centre)
{
    // The window is 300 by 100, so a centre of (500, 400) puts its corner at (350, 350).
    move(centre.x() - width() / 2, centre.y() - height() / 2);
    show();
    raise();
    activateWindow();
}

void TfrmPlayerControl::popUpForKeyboard(QPoint centre, QWidget *returnTo)
{
    // Set before the window is shown, because showEvent() reads it to decide whether the timer
    // runs.
    m_forKeyboard = true;
    m_returnTo = returnTo;
    popUpAt(centre);
    picPlay->setFocus(Qt::ActiveWindowFocusReason);
}

const QPixmap &TfrmPlayerControl::buttonPicture(int mode, Button button, bool pressed) const
{
    // Any mode but NAD's takes WinAMP's pictures, so Sonique shows them too.
    const auto &set = mode == NadMode ? NADPictures : WinampPictures;
    return set[button][pressed ? 1 : 0];
}

bool TfrmPlayerControl::isStrictlyInside(const QRect &window, QPoint position)
{
    // The edges count as outside: for a window at (100, 100) of 300 by 100, x has to be 101 to 399
    // and y 101 to 199.
    return window.left() < position.x() && position.x() < window.left() + window.width() &&
           window.top() < position.y() && position.y() < window.top() + window.height();
}

void TfrmPlayerControl::buttonClick(Button button)
{
    if (m_mode == SoniqueMode) {
        // Handed over at each click, so that a location changed since the last one is used.
        m_sonique->setExecutable(m_soniqueExecutable);
        switch (button) {
        case Prev: m_sonique->previous(); break;
        case Play: m_sonique->play(); break;
        case Pause: m_sonique->pause(); break;
        case Stop: m_sonique->stop(); break;
        case Next: m_sonique->next(); break;
        }
        return;
    }
    // The cast gives both branches one type, the base class, so that the switch below serves both
    // players.
    WindowDriver &driver = m_mode == NadMode ? static_cast<WindowDriver &>(*m_nad) : *m_winamp;
    switch (button) {
    case Prev: driver.previous(); break;
    case Play: driver.locate(); driver.play(); break;
    case Pause: driver.locate(); driver.pause(); break;
    case Stop: driver.locate(); driver.stop(); break;
    case Next: driver.next(); break;
    }
}

void TfrmPlayerControl::buttonDown(Button button)
{
    buttons[button]->setPixmap(buttonPicture(m_mode, button, true));
}

void TfrmPlayerControl::buttonUp(Button button)
{
    buttons[button]->setPixmap(buttonPicture(m_mode, button, false));
}

void TfrmPlayerControl::Player_Control_TimerTimer()
{
    // geometry() of a top-level window is in screen coordinates, like the cursor's position.
    // close() hides the window, and hideEvent() then stops the timer.
    if (!isStrictlyInside(geometry(), m_cursor()))
        close();
}

void TfrmPlayerControl::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Opened by the mouse, it goes when the mouse leaves it.
    if (!m_forKeyboard)
        Player_Control_Timer->start();
    m_winamp->locate();
    m_nad->locate();
    // The mode may have changed since the last show, and a button may still have its pressed
    // picture.
    for (int b = 0; b < kButtons; ++b)
        buttons[b]->setPixmap(buttonPicture(m_mode, Button(b), false));
    // A mode that is neither NAD's nor Sonique's shows WinAMP's logo, in line with
    // buttonPicture().
    QLabel *shown = m_mode == NadMode ? LogoNAD : m_mode == SoniqueMode ? LogoSonique : LogoWinamp;
    for (QLabel *logo : {LogoWinamp, LogoNAD, LogoSonique}) {
        if (logo == shown) {
            logo->move(7, 7);
            logo->show();
        } else {
            logo->hide();
        }
    }
}

void TfrmPlayerControl::hideEvent(QHideEvent *event)
{
    Player_Control_Timer->stop();
    // The next show starts as not yet active, so an activation event that comes early does not
    // stop its timer.
    m_wasActive = false;
    QWidget::hideEvent(event);
    // The flag is cleared even when there is no window to go back to; left set, it would keep the
    // timer off the next time the mouse opens the window.
    if (std::exchange(m_forKeyboard, false) && m_returnTo) {
        // The keys go back to the window they came from.
        m_returnTo->activateWindow();
        m_returnTo = nullptr;
    }
}

void TfrmPlayerControl::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange) {
        // Losing activation ends the mouse check; regaining it does not
        // restart it.
        if (m_wasActive && !isActiveWindow())
            Player_Control_Timer->stop();
        m_wasActive = isActiveWindow();
    }
    QWidget::changeEvent(event);
}

bool TfrmPlayerControl::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == MainImage && event->type() == QEvent::MouseButtonPress) {
        // The native window exists only once the widget has been created on the platform. The
        // window system does the moving from here on.
        if (QWindow *handle = windowHandle())
            handle->startSystemMove();
        // The press ends here and is not passed on to the label.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tarvo
