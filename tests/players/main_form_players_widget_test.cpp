/*
 * Opens the main window on a given ini text, drives its player controls with clicks, keys and
 * direct handler calls, and checks what shows, what is stored and what reaches a player. The
 * window finds a running player through the bus: a listener under the player's window class, in
 * the window's own bus folder, counts as that player. A test therefore opens the window first,
 * asks it for its bus folder, and creates the listener before the action that needs it. Starts of
 * programs are read from a launch log, prompts from the fixture's record.
 */
#include "core/colours.h"
#include "core/ini_file.h"
#include "app/main_form.h"
#include "mainwindow/active_label.h"
#include "platform/instance_folders.h"
#include "platform/message_bus.h"
#include "platform/single_instance.h"
#include "players/player_control.h"
#include "players/player_drivers.h"
#include "players/players.h"
#include "playlist/playlist_view.h"
#include "main_window_fixture.h"
#include "stand_in.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

using namespace tarvo;
using namespace tarvo::testing;

namespace {

// Puts two files into the fixture's folder so that settings can name player locations that exist.
// The files hold a single "#"; a test that needs a player to react puts a BusWindow or
// StandInPlayer on the bus as well.
class MainWindowPlayers : public MainWindowTest {
protected:
    // Runs before the test body, so both paths are ready to be spliced into the ini text given to
    // open().
    MainWindowPlayers()
    {
        winampExe = folder.write("bin/winamp", "#");
        wplayExe = folder.write("bin/wplay", "#");
    }

    // Reads the WindowText role from the label's palette, where the highlight is kept, so a check
    // needs no rendered pixels.
    static QColor labelColour(TfrmMain &w, int k)
    {
        return w.lblPlayer[k]->palette().color(QPalette::WindowText);
    }

    QString winampExe;
    QString wplayExe;
};

} // namespace

TEST_F(MainWindowPlayers, RestoredAndClickedSelectionsShowOnTheLabels)
{
    // Colours are stored with red in the lowest byte and may be decimal or hex: 255 is 0x0000FF
    // and comes out as QColor(255, 0, 0), while 0x00FF00 is green. SelectedPlayer=11 is no label
    // index either: it ends up as label 6 and entry 5 of the combo box.
    TfrmMain *w = open("[Settings]\r\nWPlay=" + wplayExe.toUtf8() +
                  "\r\nSelectedPlayer=11\r\nMiscForeColorOn=255\r\nMiscForeColorOff=0x00FF00\r\n");
    ASSERT_FALSE(w->terminateRequested());
    EXPECT_TRUE(prompts.asked.isEmpty());
    EXPECT_EQ(w->lblPlayer[6]->text(), "WPlay");
    EXPECT_EQ(w->cmbPlayers->currentIndex(), 5);
    EXPECT_EQ(labelColour(*w, 6), QColor(255, 0, 0));
    // The other six labels must carry the off colour, so that just one label is highlighted.
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(labelColour(*w, k), QColor(0, 255, 0)) << k;

    // WinAMP has no location yet: asked about, the highlight stays.
    QTest::mouseClick(w->lblPlayer[0], Qt::LeftButton);
    EXPECT_EQ(prompts.messages(),
              QStringList{"Please go to the prefrences menu and specify the location of:  WinAMP."});
    EXPECT_EQ(labelColour(*w, 6), QColor(255, 0, 0));

    // Written straight into the running state: the next click reads the location from there,
    // without the window being opened again.
    w->state().settings.playerLocations[0] = winampExe;
    QTest::mouseClick(w->lblPlayer[0], Qt::LeftButton);
    EXPECT_EQ(labelColour(*w, 0), QColor(255, 0, 0));
    EXPECT_EQ(labelColour(*w, 6), QColor(0, 255, 0));
    // Read from the file and not from memory, so the click must have saved the choice by now. The
    // default of -1 tells a missing key from WinAMP's own number, which is 0.
    EXPECT_EQ(IniFile(w->state().paths.settingsFile).readInteger("Settings", "SelectedPlayer", -1), 0);
    EXPECT_TRUE(w->players().selection.isHighlighted(w->state(), 0));
    // Which player is chosen is heard as well as seen.
    for (int k = 0; k < 7; ++k) {
        const QAccessible::State state = QAccessible::queryAccessibleInterface(w->lblPlayer[k])->state();
        EXPECT_TRUE(state.checkable) << k;
        // The accessible state is a bit-field; bool() gives it the type of the comparison beside
        // it.
        EXPECT_EQ(bool(state.checked), k == 0) << k;
    }
}

TEST_F(MainWindowPlayers, CommandsAreWindowActionsWithTheirShortcuts)
{
    TfrmMain *w = open(QByteArray());
    // Pointers to members let the table name the actions without a window at hand. Two entries
    // share the caption "Play Selected", so the object name is what tells them apart.
    struct Case {
        QAction *TfrmMain::*member;
        const char *name;
        const char *caption;
        QKeySequence key;
    } cases[] = {
        {&TfrmMain::mnuPlaySelected, "mnuPlaySelected", "Play Selected", Qt::Key_F6},
        {&TfrmMain::mnuPlayCurrentPlaylist, "mnuPlayCurrentPlaylist", "Play Current Playlist", Qt::Key_F7},
        {&TfrmMain::mnuEnqueueSelected, "mnuEnqueueSelected", "Enqueue Selected", Qt::Key_F8},
        {&TfrmMain::mnuEnqueuePlaylist, "mnuEnqueuePlaylist", "Enqueue Playlist", Qt::Key_F9},
        {&TfrmMain::mnuPlayAllPlaylists, "mnuPlayAllPlaylists", "Play All Playlists", Qt::Key_F10},
        {&TfrmMain::mnuPlayAllPlaylistsRandomized, "mnuPlayAllPlaylistsRandomized",
         "Play All Playlists (Randomized)", Qt::Key_F11},
        {&TfrmMain::mnuPlayThisPath, "mnuPlayThisPath", "Play This Drive.", QKeySequence()},
        {&TfrmMain::mnuPlaySelectedTemp, "mnuPlaySelectedTemp", "Play Selected", QKeySequence()},
    };
    for (const Case &c : cases) {
        // The member access binds tighter than the pointer-to-member operator, so c.member is read
        // first and then applied to the window.
        QAction *action = (*w).*c.member;
        // Stops the test here, because the lines below dereference the action.
        ASSERT_TRUE(action) << c.name;
        EXPECT_EQ(action->objectName(), c.name);
        EXPECT_EQ(action->text(), c.caption);
        // An empty key sequence in the table means that the action must have no shortcut.
        EXPECT_EQ(action->shortcut(), c.key) << c.name;
        // A shortcut of a QAction works only once the action has been added to a widget, so being
        // in the window's list is what makes F6 to F11 work.
        EXPECT_TRUE(w->actions().contains(action)) << c.name;
    }

    // The play button and F7 run the same command.
    QTest::mouseClick(w->cmdPlay, Qt::LeftButton);
    w->mnuPlayCurrentPlaylist->trigger();
    // The playlist is empty, so each of the two ways to start the command is refused with the same
    // message: two entries in all.
    EXPECT_EQ(prompts.messages(), QStringList(2, "There is nothing in your playlist."));
}

TEST_F(MainWindowPlayers, PlayerBoxIsDrawnInTheSmallControlColours)
{
    // Same byte order as in the selection test: 0x0000FF makes the background red and 0x00FF00
    // makes the foreground green.
    TfrmMain *w = open("[Settings]\r\nMiscBackColorOff=0x0000FF\r\nMiscForeColorOff=0x00FF00\r\n");
    const QImage arrow = w->imgComboDown->pixmap().toImage();
    // The pixel checks below need this size: x runs from 0 to 12 and y from 0 to 18.
    ASSERT_EQ(arrow.size(), QSize(13, 19));
    const QColor back(255, 0, 0), fore(0, 255, 0);
    // The outermost columns, 0 and 12, belong to the frame; the point at 5,3 lies above the
    // triangle and shows the background.
    EXPECT_EQ(arrow.pixelColor(0, 10), fore);
    EXPECT_EQ(arrow.pixelColor(12, 10), fore);
    EXPECT_EQ(arrow.pixelColor(5, 3), back);
    // The triangle: line i along y = 6 + i from x = 3 + i to before 9 - i.
    EXPECT_EQ(arrow.pixelColor(3, 6), fore);
    EXPECT_EQ(arrow.pixelColor(8, 6), fore);
    EXPECT_EQ(arrow.pixelColor(9, 6), back);
    EXPECT_EQ(arrow.pixelColor(5, 8), fore);
    EXPECT_EQ(arrow.pixelColor(6, 8), fore);
    EXPECT_EQ(arrow.pixelColor(7, 8), back);
    // With i = 3 the line would run from 6 to before 6.
    EXPECT_EQ(arrow.pixelColor(6, 9), back); // the fourth line is empty
    const QImage box = w->imgPlayerBox->pixmap().toImage();
    EXPECT_EQ(box.pixelColor(0, 0), fore);
    EXPECT_EQ(box.pixelColor(10, 10), back);
}

TEST_F(MainWindowPlayers, HoverOverARunningSelectedWinampOpensTheControlWindow)
{
    TfrmMain *w = open("[Settings]\r\nWinAMP=" + winampExe.toUtf8() + "\r\nSelectedPlayer=0\r\n");
    TfrmPlayerControl control;
    w->setPlayerControl(&control);

    w->lblPlayerMouseMove(0); // WinAMP is not running
    EXPECT_FALSE(control.isVisible());

    // A listener under WinAMP's window class is all it takes for the player to count as running;
    // no process is started.
    BusWindow winamp(w->players().busFolder(), kWinampWindowClass);
    ASSERT_TRUE(winamp.listen());
    w->lblPlayerMouseMove(5); // NAD's label is not the highlighted one
    EXPECT_FALSE(control.isVisible());
    // Set to the other mode beforehand, so that WinampMode below can only come from the hover and
    // not from an earlier value.
    control.setMode(TfrmPlayerControl::NadMode);
    w->lblPlayerMouseMove(0);
    EXPECT_TRUE(control.isVisible());
    EXPECT_EQ(control.mode(), TfrmPlayerControl::WinampMode);
    control.hide();
}

TEST_F(MainWindowPlayers, CtrlPOpensTheControlWindowOfTheSelectedRunningPlayer)
{
    TfrmMain *w = open("[Settings]\r\nWinAMP=" + winampExe.toUtf8() + "\r\nSelectedPlayer=0\r\n");
    TfrmPlayerControl control;
    w->setPlayerControl(&control);
    w->show();
    // Key events and shortcuts depend on the active window, so it is made active explicitly.
    QApplication::setActiveWindow(w);

    QTest::keyClick(w->LstMusicList, Qt::Key_P, Qt::ControlModifier); // WinAMP is not running
    EXPECT_FALSE(control.isVisible());
    // With no player to control, the key is answered on the message line and the control window
    // stays closed.
    EXPECT_TRUE(w->lblMessage->text().contains("running WinAMP")) << w->lblMessage->text().toStdString();

    BusWindow winamp(w->players().busFolder(), kWinampWindowClass);
    ASSERT_TRUE(winamp.listen());
    QTest::keyClick(w->LstMusicList, Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(control.isVisible());
    // Tells this way of opening from a hover; a window opened by key does not close because the
    // mouse is elsewhere.
    EXPECT_TRUE(control.openedForKeyboard());
    EXPECT_EQ(control.mode(), TfrmPlayerControl::WinampMode);
    // The window must cover the centre of the highlighted label. Both sides are compared in screen
    // coordinates, hence mapToGlobal.
    EXPECT_TRUE(control.geometry().contains(w->lblPlayer[0]->mapToGlobal(w->lblPlayer[0]->rect().center())));
    control.hide();
}

namespace {

// Builds the messages WinAMP is expected to get for one path: one posted message for each byte,
// then one with 0 that ends the path. A two-byte character takes two messages: 0xC3 0xA9 arrives
// as -61 and -87.
QList<LoggedMessage> winampEnqueue(const QByteArray &path)
{
    QList<LoggedMessage> out;
    // Whether plain char is signed depends on the platform; the cast fixes the sign, so the
    // expected numbers are the same everywhere.
    for (char c : path) // bytes above 127 arrive negative
        out.append(postedMessage(winmsg::User, static_cast<signed char>(c), 100));
    out.append(postedMessage(winmsg::User, 0, 100));
    return out;
}

} // namespace

TEST_F(MainWindowPlayers, DoubleClickEnqueuesTheClickedEntryIntoTheSelectedRunningPlayer)
{
    LaunchLog launches; // every player here is the stand-in: a start would be recorded
    TfrmMain *w = open(QByteArray());
    // 0 makes a double click enqueue the entry; the next test uses 1, which plays the selection.
    w->state().settings.doubleClickAction = 0;
    // A label click highlights a player only if its location is known; otherwise it would prompt
    // and leave the highlight alone.
    for (int player : {kWinampPlayer, kSoniquePlayer, kNadPlayer})
        w->state().settings.playerLocations[player] = standInPlayerPath();
    w->show();
    putEntries({"/m/a.mp3", "/m/\xc3\xa9t\xc3\xa9.mp3", "/m/c.mp3"});
    const QByteArray clicked = QByteArray("/m/\xc3\xa9t\xc3\xa9.mp3");

    // Each round says which player is highlighted, which ones run and what each must receive.
    // WinAMP gets the path byte by byte, NAD gets it whole in one CopyData message. If the
    // highlighted player is not running, or is Sonique, nobody receives anything, even if another
    // player is running.
    struct Case {
        const char *name;
        int label;                 // the highlighted player
        bool winampRuns, nadRuns;  // Sonique always runs
        QList<LoggedMessage> toWinamp, toNad;
    } cases[] = {
        {"WinAMP running", kWinampPlayer, true, true, enqueueBatch(1, 1, winampEnqueue(clicked)), {}},
        {"NAD running", kNadPlayer, true, true, {}, enqueueBatch(2, 1, {sentMessage(winmsg::CopyData, 0, 1, clicked)})},
        {"WinAMP highlighted, not running", kWinampPlayer, false, true, {}, {}},
        {"NAD highlighted, not running", kNadPlayer, true, false, {}, {}},
        {"Sonique highlighted", kSoniquePlayer, true, true, {}, {}},
    };
    QWidget *viewport = w->LstMusicList->viewport();
    const QPoint row1 = rowCentre(1);
    for (const Case &c : cases) {
        std::optional<StandInPlayer> winamp, nad;
        const QString bus = w->players().busFolder();
        if (c.winampRuns)
            winamp.emplace(bus, kWinampWindowClass);
        if (c.nadRuns)
            nad.emplace(bus, kNadWindowClass);
        StandInPlayer sonique(bus, kSoniqueWindowClass);
        ASSERT_TRUE((!winamp || winamp->ready()) && (!nad || nad->ready()) && sonique.ready()) << c.name;
        w->lblPlayerClick(c.label);
        ASSERT_TRUE(w->players().selection.isHighlighted(w->state(), c.label)) << c.name;

        QTest::mouseDClick(viewport, Qt::LeftButton, {}, row1);
        // Proves that the click hit the row meant, before anything is concluded from the messages.
        ASSERT_EQ(w->state().playlist.selection().focused(), 1) << c.name;
        w->players().finishEnqueues(); // the file goes over off the window's thread
        // A player left out of this round has no list to compare.
        if (winamp) {
            EXPECT_EQ(winamp->messages(), c.toWinamp) << c.name;
        }
        if (nad) {
            EXPECT_EQ(nad->messages(), c.toNad) << c.name;
        }
        EXPECT_TRUE(sonique.messages().isEmpty()) << c.name;
    }
    EXPECT_TRUE(prompts.asked.isEmpty());
    // Enqueuing hands over a path and leaves the window's own playlist as it was.
    EXPECT_EQ(w->state().playlist.count(), 3);
    // WinAMP's and NAD's stop commands start nothing; nor does a double click
    // with Sonique highlighted.
    QTest::qWait(200);
    // A start is recorded with some delay, so an empty log proves something only after the pause
    // above.
    EXPECT_TRUE(launches.launches().isEmpty());
    w->hide();
}

TEST_F(MainWindowPlayers, DoubleClickPlaysTheSelectedEntries)
{
    LaunchLog launches;
    TfrmMain *w = open(QByteArray());
    w->state().settings.doubleClickAction = 1;
    w->state().settings.playerLocations[kWinampPlayer] = standInPlayerPath();
    w->lblPlayerClick(kWinampPlayer);
    // Playing hands WinAMP a list even while it runs: nothing goes to its window.
    StandInPlayer winamp(w->players().busFolder(), kWinampWindowClass);
    ASSERT_TRUE(winamp.ready());
    putEntries({"/m/a.mp3", "/m/b.mp3", "/m/c.mp3", "/m/d.mp3"});
    // Picks the first and third entries, naming the third one first; the file below must still
    // follow the playlist's order.
    select({2, 0}, 2);

    w->LstMusicListDblClick();
    const QString temp = w->state().paths.tempPlaylist;
    QFile file(temp);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Each path ends with CR LF, the last one too; b and d were not selected and are left out.
    EXPECT_EQ(file.readAll(), QByteArray("/m/a.mp3\r\n/m/c.mp3\r\n"));
    // One start, with the temporary playlist as its only argument.
    EXPECT_EQ(launches.waitFor(1), QList<QStringList>{QStringList{temp}});
    EXPECT_TRUE(winamp.messages().isEmpty());
    EXPECT_TRUE(prompts.asked.isEmpty());
}

TEST_F(MainWindowPlayers, StartUpStartsTheBridgeWithTheLocationsOfWinampAndNadUnlessItIsOff)
{
    LaunchLog launches; // the stand-in plays the bridge and records how it was started
    // The link must be there before open(), since the bridge is started while the window starts
    // up.
    ASSERT_TRUE(QFile::link(standInPlayerPath(), folder.path() + "tarvo-bridge"));
    // Its own window bus and players folder, which no other Tarvo window shares.
    TfrmMain *w = open("[Settings]\r\nWinAMP=" + winampExe.toUtf8() + "\r\n");
    // Works out the instance name from the session and the data folder on its own, so the folders
    // below are not merely compared with themselves.
    const QString instance = instanceName(graphicalSession("offscreen"), w->state().paths.dataFolder);
    EXPECT_EQ(w->players().busFolder(), instanceBusFolder(instance));
    EXPECT_EQ(w->players().playerFolder(), instancePlayerFolder(instance));
    // NAD has no location in these settings; its switch is passed all the same, with nothing after
    // the equals sign.
    EXPECT_EQ(launches.waitFor(1), (QList<QStringList>{{"--bus=" + instanceBusFolder(instance),
                                                        "--players=" + instancePlayerFolder(instance),
                                                        "--winamp=" + winampExe, "--nad=", "--follow-stdin"}}));
    open("[Settings]\r\nPlayerBridge=0\r\n");
    QTest::qWait(200);
    // The log still holds the first window's start, so 1 means that the second window added none.
    EXPECT_EQ(launches.launches().size(), 1);
}

// A WinAMP window that takes connections and never answers (the player or
// its bridge hangs): the first command waits for it briefly, the message
// line says why nothing happened, and the commands after it, for a while,
// do not wait for it at all. (Its time is measured by bench_window.)
TEST_F(MainWindowPlayers, ASilentWinampWindowCostsOneShortWaitAndIsSaid)
{
    TfrmMain *w = open("[Settings]\r\nWinAMP=" + winampExe.toUtf8() + "\r\nSelectedPlayer=0\r\n");
    QStringList messages;
    // Collects the message line's texts in order, so that both their wording and their number can
    // be checked.
    QObject::connect(&w->state().events, &AppEvents::messageLine, [&](const QString &text) { messages << text; });
    StandInPlayer winamp(w->players().busFolder(), kWinampWindowClass, {"--silent"});
    ASSERT_TRUE(winamp.ready());
    putEntries({"/m/a.mp3"});

    QElapsedTimer waited;
    waited.start();
    // The first command is the one that finds out that nobody answers, so it bears the wait.
    w->cmdStopClick();
    // Far below the bus's 5 s: the window's commands wait no longer than this.
    EXPECT_LT(waited.elapsed(), 10 * Players::kCommandWaitMs);
    EXPECT_EQ(messages, QStringList{"winamp does not answer; Tarvo takes it as not running for now."});

    waited.restart();
    w->cmdStopClick();
    w->lblPlayerMouseMove(kWinampPlayer); // no control window for it
    w->mnuEnqueuePlaylist->trigger();     // taken as not running
    // One limit for all three actions together: if even one of them waited its full time, this
    // would fail.
    EXPECT_LT(waited.elapsed(), Players::kCommandWaitMs);
    // The first message and two more from the three actions above.
    EXPECT_EQ(messages.size(), 3);
    // Enqueuing is refused with the same prompt as when no player is running.
    EXPECT_EQ(prompts.messages(),
              QStringList{"This feature only works when WinAMP or NAD is running and is selected."});
    // Only the first stop was sent; the second one was dropped before it reached the window.
    EXPECT_EQ(winamp.messages(), QList<LoggedMessage>{sentMessage(winmsg::Command, 40047, 0)});
}
