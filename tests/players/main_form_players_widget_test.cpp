#include "app/colours.h"
#include "app/ini_file.h"
#include "app/main_form.h"
#include "mainwindow/active_label.h"
#include "platform/message_bus.h"
#include "players/player_control.h"
#include "players/player_drivers.h"
#include "players/players.h"
#include "scripted_prompts.h"
#include "test_folder.h"

#include <QAction>
#include <QComboBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace tarvo;
using namespace tarvo::testing;

namespace {

class MainWindowPlayers : public ::testing::Test {
protected:
    MainWindowPlayers()
    {
        // The window's bus lives in this test's own runtime folder.
        m_savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        program.installResourcePlugin();
        winampExe = program.write("bin/winamp", "#");
        wplayExe = program.write("bin/wplay", "#");
    }
    ~MainWindowPlayers() override
    {
        if (m_savedRuntime.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", m_savedRuntime);
    }

    std::unique_ptr<TfrmMain> open(const QByteArray &ini)
    {
        program.write("tarvo.ini", ini);
        return std::make_unique<TfrmMain>(program.path(), prompts);
    }

    static QColor labelColour(TfrmMain &w, int k)
    {
        return w.lblPlayer[k]->palette().color(QPalette::WindowText);
    }

    QTemporaryDir runtime;
    TestFolder program;
    ScriptedPrompts prompts;
    QString winampExe;
    QString wplayExe;

private:
    QByteArray m_savedRuntime;
};

} // namespace

TEST_F(MainWindowPlayers, RestoredAndClickedSelectionsShowOnTheLabels)
{
    auto w = open("[Settings]\r\nWPlay=" + wplayExe.toUtf8() +
                  "\r\nSelectedPlayer=11\r\nMiscForeColorOn=255\r\nMiscForeColorOff=0x00FF00\r\n");
    ASSERT_FALSE(w->terminateRequested());
    EXPECT_TRUE(prompts.asked.isEmpty());
    EXPECT_EQ(w->lblPlayer[6]->text(), "WPlay");
    EXPECT_EQ(w->cmbPlayers->currentIndex(), 5);
    EXPECT_EQ(labelColour(*w, 6), QColor(255, 0, 0));
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(labelColour(*w, k), QColor(0, 255, 0)) << k;

    // WinAMP has no location yet: asked about, the highlight stays.
    QTest::mouseClick(w->lblPlayer[0], Qt::LeftButton);
    EXPECT_EQ(prompts.messages(),
              QStringList{"Please go to the prefrences menu and specify the location of:  WinAMP."});
    EXPECT_EQ(labelColour(*w, 6), QColor(255, 0, 0));

    w->state().settings.playerLocations[0] = winampExe;
    QTest::mouseClick(w->lblPlayer[0], Qt::LeftButton);
    EXPECT_EQ(labelColour(*w, 0), QColor(255, 0, 0));
    EXPECT_EQ(labelColour(*w, 6), QColor(0, 255, 0));
    EXPECT_EQ(IniFile(w->state().paths.settingsFile).readInteger("Settings", "SelectedPlayer", -1), 0);
    EXPECT_TRUE(w->players().selection.isHighlighted(w->state(), 0));
}

TEST_F(MainWindowPlayers, CommandsAreWindowActionsWithTheirShortcuts)
{
    auto w = open(QByteArray());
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
        QAction *action = (*w).*c.member;
        ASSERT_TRUE(action) << c.name;
        EXPECT_EQ(action->objectName(), c.name);
        EXPECT_EQ(action->text(), c.caption);
        EXPECT_EQ(action->shortcut(), c.key) << c.name;
        EXPECT_TRUE(w->actions().contains(action)) << c.name;
    }

    // The play button and F7 run the same command.
    QTest::mouseClick(w->cmdPlay, Qt::LeftButton);
    w->mnuPlayCurrentPlaylist->trigger();
    EXPECT_EQ(prompts.messages(), QStringList(2, "There is nothing in your playlist."));
}

TEST_F(MainWindowPlayers, PlayerBoxIsDrawnInTheSmallControlColours)
{
    auto w = open("[Settings]\r\nMiscBackColorOff=0x0000FF\r\nMiscForeColorOff=0x00FF00\r\n");
    const QImage arrow = w->imgComboDown->pixmap().toImage();
    ASSERT_EQ(arrow.size(), QSize(13, 19));
    const QColor back(255, 0, 0), fore(0, 255, 0);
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
    EXPECT_EQ(arrow.pixelColor(6, 9), back); // the fourth line is empty
    const QImage box = w->imgPlayerBox->pixmap().toImage();
    EXPECT_EQ(box.pixelColor(0, 0), fore);
    EXPECT_EQ(box.pixelColor(10, 10), back);
}

TEST_F(MainWindowPlayers, HoverOverARunningSelectedWinampOpensTheControlWindow)
{
    auto w = open("[Settings]\r\nWinAMP=" + winampExe.toUtf8() + "\r\nSelectedPlayer=0\r\n");
    TfrmPlayerControl control;
    w->setPlayerControl(&control);

    w->lblPlayerMouseMove(0); // WinAMP is not running
    EXPECT_FALSE(control.isVisible());

    BusWindow winamp(defaultBusFolder(), kWinampWindowClass);
    ASSERT_TRUE(winamp.listen());
    w->lblPlayerMouseMove(5); // NAD's label is not the highlighted one
    EXPECT_FALSE(control.isVisible());
    control.setMode(TfrmPlayerControl::NadMode);
    w->lblPlayerMouseMove(0);
    EXPECT_TRUE(control.isVisible());
    EXPECT_EQ(control.mode(), TfrmPlayerControl::WinampMode);
    control.hide();
}
