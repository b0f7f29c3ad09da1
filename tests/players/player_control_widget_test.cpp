/*
 * Tests the small control window that opens over the main window: its shape and pictures, when it
 * closes, and where its buttons send their commands. A test sets the mode first and then shows the
 * window, which puts up that mode's pictures and starts the timer that watches the mouse; hiding
 * stops the timer. In WinAMP and NAD mode a button sends a command message over the bus, in
 * Sonique mode it starts the executable with a switch. Mouse position, bus folder and launcher all
 * belong to the fixture, so no real pointer or player is involved.
 */
#include "players/player_control.h"

#include "mainwindow/active_label.h"
#include "platform/message_bus.h"
#include "players/player_drivers.h"
#include "recording_launcher.h"
#include "stand_in.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace tarvo;
using namespace tarvo::testing;

namespace {

using Button = TfrmPlayerControl::Button;
// In the order of the buttons on the window; the tables of command ids below rely on the same
// order.
constexpr Button kAllButtons[] = {Button::Prev, Button::Play, Button::Pause, Button::Stop, Button::Next};

// Holds the window together with everything it depends on, so each test starts with a hidden
// window, an empty launch record and its own bus folder.
class ControlWindow : public ::testing::Test {
protected:
    // The position is read anew at each call, so a test moves the mouse simply by assigning to
    // cursor.
    ControlWindow() { window.setCursorSource([this] { return cursor; }); }
    // Members are destroyed in reverse order, cursor before window. Hiding first stops the timer,
    // so it cannot ask for the position after that.
    ~ControlWindow() override { window.hide(); }

    // Shows the window at 100,200 in a mode, the mouse in its middle.
    void showIn(int mode)
    {
        window.setMode(mode);
        window.move(100, 200);
        // The window is 300 by 100 pixels, so with its corner at 100,200 its middle is 250,250.
        cursor = QPoint(250, 250);
        window.show();
    }

    // Copies of a pixmap share their cache key, so equal keys mean the same picture and no pixels
    // need comparing.
    qint64 shownPicture(Button b) const { return window.buttons[b]->pixmap().cacheKey(); }
    qint64 picture(int mode, Button b, bool pressed) const
    {
        return window.buttonPicture(mode, b, pressed).cacheKey();
    }

    // The order of declaration matters: the bus needs the folder's path, and the window is built
    // with the bus and the launcher.
    BusFolder busFolder;
    SocketWindowBus bus{busFolder.path()};
    RecordingLauncher launcher;
    TfrmPlayerControl window{bus, launcher};
    QPoint cursor;
};

} // namespace

TEST_F(ControlWindow, FramelessOnTopShapedAndSized)
{
    EXPECT_EQ(window.size(), QSize(300, 100));
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(window.palette().color(QPalette::Window), QColor(0x00, 0x40, 0x00));
    const QRegion mask = window.mask();
    EXPECT_TRUE(mask.contains(QPoint(150, 50)));
    EXPECT_FALSE(mask.contains(QPoint(0, 0))) << "corners are cut away";
    // The last pixel of a 300 by 100 window, diagonally opposite the corner above.
    EXPECT_FALSE(mask.contains(QPoint(299, 99)));
    // The buttons touch each other: their left edges are at 14, 38, 62, 86 and 110.
    for (int b = 0; b < TfrmPlayerControl::kButtons; ++b)
        EXPECT_EQ(window.buttons[b]->geometry(), QRect(14 + 24 * b, 65, 24, 21)) << b;
    EXPECT_EQ(window.picPlay->objectName(), "picPlay");
    EXPECT_EQ(window.cmdClose->text(), "X");
    EXPECT_EQ(window.Player_Control_Timer->interval(), 300);
    // The window has not been shown yet, so there is no mouse to watch.
    EXPECT_FALSE(window.Player_Control_Timer->isActive());
}

TEST_F(ControlWindow, ShowingSetsTheModesPicturesAndLogo)
{
    // Sonique has a logo of its own but shares WinAMP's button pictures, so the mode and the
    // picture set are listed separately.
    struct Case {
        int mode;
        int pictureSet; // the mode whose pictures are used
        QLabel *TfrmPlayerControl::*logo;
    } cases[] = {
        {TfrmPlayerControl::WinampMode, TfrmPlayerControl::WinampMode, &TfrmPlayerControl::LogoWinamp},
        {TfrmPlayerControl::NadMode, TfrmPlayerControl::NadMode, &TfrmPlayerControl::LogoNAD},
        {TfrmPlayerControl::SoniqueMode, TfrmPlayerControl::WinampMode, &TfrmPlayerControl::LogoSonique},
    };
    // If both sets were the same picture, the table could not show which one was used.
    EXPECT_NE(picture(TfrmPlayerControl::WinampMode, Button::Play, false),
              picture(TfrmPlayerControl::NadMode, Button::Play, false));
    for (const Case &c : cases) {
        showIn(c.mode);
        EXPECT_TRUE(window.Player_Control_Timer->isActive()) << c.mode;
        for (Button b : kAllButtons)
            EXPECT_EQ(shownPicture(b), picture(c.pictureSet, b, false)) << c.mode << " " << b;
        // All three logos are checked, because the one of the previous mode must disappear when
        // the mode changes.
        for (QLabel *logo : {window.LogoWinamp, window.LogoNAD, window.LogoSonique})
            EXPECT_EQ(logo->isVisible(), logo == window.*c.logo) << c.mode;
        EXPECT_EQ((window.*c.logo)->pos(), QPoint(7, 7));
        window.hide();
        EXPECT_FALSE(window.Player_Control_Timer->isActive());
    }
}

TEST_F(ControlWindow, PressingAButtonShowsItsPressedPictureOfTheModesSet)
{
    // One mode with its own pictures and one that borrows WinAMP's.
    for (int mode : {TfrmPlayerControl::NadMode, TfrmPlayerControl::SoniqueMode}) {
        showIn(mode);
        const int set = mode == TfrmPlayerControl::NadMode ? mode : TfrmPlayerControl::WinampMode;
        // Uses the right button, so the pressed picture must not depend on the left one.
        QTest::mousePress(window.picPause, Qt::RightButton, {}, QPoint(5, 5));
        EXPECT_EQ(shownPicture(Button::Pause), picture(set, Button::Pause, true));
        QTest::mouseRelease(window.picPause, Qt::RightButton, {}, QPoint(5, 5));
        EXPECT_EQ(shownPicture(Button::Pause), picture(set, Button::Pause, false));
        window.hide();
    }
}

TEST_F(ControlWindow, InsideMeansStrictlyInside)
{
    // Spans 100 to 400 across and 200 to 300 down, and positions on those limits count as outside.
    // So 399,299 is inside although it is the last pixel, while 100,250 is outside although it is
    // in the first column.
    const QRect r(100, 200, 300, 100);
    struct Case {
        QPoint pos;
        bool inside;
    } cases[] = {
        {{250, 250}, true},  {{101, 201}, true},  {{399, 299}, true},
        {{100, 250}, false}, {{400, 250}, false}, {{250, 200}, false},
        {{250, 300}, false}, {{99, 250}, false},  {{100, 200}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TfrmPlayerControl::isStrictlyInside(r, c.pos), c.inside) << c.pos.x() << "," << c.pos.y();
}

TEST_F(ControlWindow, TimerClosesTheWindowOnceTheMouseIsOut)
{
    showIn(TfrmPlayerControl::WinampMode);
    // The timer's handler is called directly, so this part needs no waiting.
    window.Player_Control_TimerTimer();
    EXPECT_TRUE(window.isVisible());

    // Gives 100,250: exactly on the edge, which already counts as having left.
    cursor = window.geometry().topLeft() + QPoint(0, 50); // on the left edge
    window.Player_Control_TimerTimer();
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.Player_Control_Timer->isActive());

    // The running timer does it by itself.
    showIn(TfrmPlayerControl::WinampMode);
    cursor = QPoint(10, 10);
    // The timer fires every 300 ms, so 2 seconds leave room for several rounds.
    EXPECT_TRUE(pumpUntil([&] { return !window.isVisible(); }, 2000));
}

TEST_F(ControlWindow, CloseButtonHidesAndStopsTheTimer)
{
    showIn(TfrmPlayerControl::NadMode);
    QTest::mouseClick(window.cmdClose, Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.Player_Control_Timer->isActive());
}

TEST_F(ControlWindow, LosingActivationOnlyStopsTheTimer)
{
    showIn(TfrmPlayerControl::WinampMode);
    window.activateWindow();
    // Without real activation there is no loss of it to test, so the test is skipped and not
    // failed.
    if (!QTest::qWaitForWindowActive(&window, 2000))
        GTEST_SKIP() << "the platform does not activate windows";
    // A second window is needed to take the activation away.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other, 2000));
    EXPECT_FALSE(window.Player_Control_Timer->isActive());
    EXPECT_TRUE(window.isVisible());

    // A hover while it is still visible does not restart it.
    window.popUpAt(QPoint(250, 250));
    EXPECT_FALSE(window.Player_Control_Timer->isActive());
}

TEST_F(ControlWindow, PopsUpCentredOnTheMouse)
{
    window.popUpAt(QPoint(500, 400));
    // Half of 300 by 100 is taken off the position: 500 - 150 and 400 - 50 both give 350.
    EXPECT_EQ(window.pos(), QPoint(350, 350));
    EXPECT_TRUE(window.isVisible());
}

TEST_F(ControlWindow, SoniqueButtonsStartItsExecutableWithTheirSwitch)
{
    window.setSoniqueExecutable("/opt/Sonique/sonique");
    showIn(TfrmPlayerControl::SoniqueMode);
    // Clicked from left to right; 5,5 lies well within a button of 24 by 21 pixels.
    for (ActiveLabel *b : {window.picPrev, window.picPlay, window.picPause, window.picStop, window.picNext})
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, 5));
    // One start for each click, in the same order, with a single switch as argument.
    QList<RecordingLauncher::Start> expected;
    for (const char *sw : {"-seekprev", "-play", "-pause", "-stop", "-seeknext"})
        expected.append(RecordingLauncher::Start{"/opt/Sonique/sonique", {QString::fromLatin1(sw)}});
    EXPECT_EQ(launcher.starts, expected);
}

TEST_F(ControlWindow, WinampAndNadButtonsSendTheirCommands)
{
    // Both players listen during both rounds, so a WinAMP command that went astray to NAD would
    // turn up in NAD's list in the second round.
    StandInPlayer winamp(busFolder.path(), kWinampWindowClass);
    StandInPlayer nad(busFolder.path(), kNadWindowClass);
    ASSERT_TRUE(winamp.ready() && nad.ready());
    struct Case {
        int mode;
        StandInPlayer *player;
        // NAD's ids do not follow the order of the buttons: pause is 40012 and stop 40011, so they
        // cannot be worked out by counting up.
        QList<int> ids; // prev, play, pause, stop, next
    } cases[] = {
        {TfrmPlayerControl::WinampMode, &winamp, {40044, 40045, 40046, 40047, 40048}},
        {TfrmPlayerControl::NadMode, &nad, {40014, 40010, 40012, 40011, 40013}},
    };
    for (const Case &c : cases) {
        showIn(c.mode);
        for (Button b : kAllButtons)
            window.buttonClick(b);
        QList<LoggedMessage> expected;
        for (int id : c.ids)
            expected.append(sentMessage(winmsg::Command, id, 0));
        EXPECT_EQ(c.player->messages(), expected) << c.mode;
        window.hide();
    }
    // These two modes speak to a running player and start no program.
    EXPECT_TRUE(launcher.starts.isEmpty());
}

// From the keyboard alone: opened by a key, the window takes the keys and
// stays wherever the mouse is; Space pauses, Left and Right skip, S stops,
// Tab walks its named buttons and Return presses one; Escape closes it and
// gives the keys back.
TEST_F(ControlWindow, TheKeyboardReachesEveryCommandAndEscapeClosesIt)
{
    StandInPlayer winamp(busFolder.path(), kWinampWindowClass);
    ASSERT_TRUE(winamp.ready());
    // The window that must get the keys back when the control window closes.
    QWidget mainWindow;
    mainWindow.show();
    cursor = QPoint(0, 0); // far from the window
    window.setMode(TfrmPlayerControl::WinampMode);
    // Takes the position and the window to return to.
    window.popUpForKeyboard(QPoint(250, 250), &mainWindow);
    QApplication::setActiveWindow(&window);
    EXPECT_FALSE(window.Player_Control_Timer->isActive()) << "the mouse does not close it";
    // Focus starts on Play, so three Tabs lead over Pause and Stop to Next.
    EXPECT_TRUE(window.picPlay->hasFocus());

    const char *names[] = {"Previous", "Play", "Pause", "Stop", "Next"};
    for (int b = 0; b < TfrmPlayerControl::kButtons; ++b) {
        QAccessibleInterface *button = QAccessible::queryAccessibleInterface(window.buttons[b]);
        EXPECT_EQ(button->role(), QAccessible::Button) << names[b];
        EXPECT_EQ(button->text(QAccessible::Name), names[b]);
        // The press action is what lets a screen reader operate the button, besides knowing its
        // name.
        EXPECT_TRUE(button->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    }
    EXPECT_EQ(QAccessible::queryAccessibleInterface(window.cmdClose)->text(QAccessible::Name), "Close");

    // Sent to whichever widget has the focus, as real typing would be, so the shortcuts must work
    // from the button that holds it.
    for (Qt::Key key : {Qt::Key_Space, Qt::Key_Left, Qt::Key_Right, Qt::Key_S})
        QTest::keyClick(QApplication::focusWidget(), key);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); // Pause
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); // Stop
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); // Next
    EXPECT_EQ(QApplication::focusWidget(), window.picNext);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QList<LoggedMessage> expected;
    // The first four come from the shortcut keys, the last from Return on the focused Next button.
    for (int id : {40046, 40044, 40048, 40047, 40048}) // pause, previous, next, stop, next
        expected.append(sentMessage(winmsg::Command, id, 0));
    // Waits for the number only; the comparison after it checks order and content.
    EXPECT_TRUE(waitUntil([&] { return winamp.messages().size() >= expected.size(); }));
    EXPECT_EQ(winamp.messages(), expected);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowActive(&mainWindow, 5000)) << "the keys go back where they came from";
    // Opened by the mouse again, it goes when the mouse leaves.
    showIn(TfrmPlayerControl::WinampMode);
    // Having been opened by key once must not stick: shown in the ordinary way, the window watches
    // the mouse again.
    EXPECT_TRUE(window.Player_Control_Timer->isActive());
}
