// MPlayer from Debian, headless, as WinAMP's player. Started by Tarvo it
// reads slave commands from a pipe in the private runtime folder: Stop
// pauses it at the start with its list kept, and enqueued files are
// appended in order. MPlayer answers on its standard output, which the test
// gives it: what it plays, in order, is what it holds.
#include "app/main_form.h"
#include "app_fixture.h"
#include "bridge_fixture.h"
#include "mplayer_slave.h"
#include "playlist/editing.h"
#include "players/player_control.h"
#include "players/player_drivers.h"
#include "players/players.h"
#include "pump.h"
#include "real_player.h"
#include "real_player_fixture.h"
#include "scoped_env.h"
#include "scripted_prompts.h"
#include "test_folder.h"

#include <QAction>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <list>
#include <unistd.h>

using namespace tarvo;
using namespace tarvo::testing;

namespace {

class WithMplayer : public RealPlayerWindowTest {
protected:
    WithMplayer() : RealPlayerWindowTest("mplayer") {}
    void SetUp() override
    {
        setUpPlayer("package mplayer");
        if (IsSkipped() || HasFatalFailure())
            return;
        home.write(".mplayer/config", "ao=null\nvo=null\nnolirc=yes\n");
    }
    void TearDown() override
    {
        say("quit");
        if (!pumpUntil([&] { return processesOf(mplayer, runtime.path()).isEmpty(); }, 5000))
            for (pid_t pid : processesOf(mplayer, runtime.path()))
                ::kill(pid, SIGKILL);
    }

    bool say(const QByteArray &command) const { return bridge::MplayerControl(mplayerControlFifo(playerFolder)).send({command}); }
    QByteArray output() const
    {
        QFile out(home.path() + "mplayer.out");
        return out.open(QIODevice::ReadOnly) ? out.readAll() : QByteArray();
    }
    QStringList lines() const { return QString::fromUtf8(output()).split(QRegularExpression("[\r\n]"), Qt::SkipEmptyParts); }
    // MPlayer's answer to a query, its pause state kept: ANS_<key>=value.
    QString answer(const QByteArray &query, const QString &key) const
    {
        const qsizetype seen = lines().size();
        if (!say("pausing_keep_force " + query))
            return {};
        QString value;
        waitUntil([&] {
            const QStringList now = lines();
            for (qsizetype i = seen; i < now.size(); ++i)
                if (now[i].startsWith("ANS_" + key + "="))
                    value = now[i].mid(key.size() + 5);
            return !value.isNull();
        });
        return value;
    }
    // What MPlayer played, in order.
    QStringList played() const
    {
        QStringList out;
        for (const QString &line : lines())
            if (line.startsWith("Playing ") && line.endsWith('.'))
                out.append(line.mid(8).chopped(1));
        return out;
    }
    // Play, with MPlayer's output going to a file of ours.
    void play(TfrmMain &w)
    {
        std::fflush(stdout);
        std::fflush(stderr);
        const int out = ::open(QFile::encodeName(home.path() + "mplayer.out").constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int savedOut = ::dup(1), savedErr = ::dup(2);
        ::dup2(out, 1);
        ::dup2(out, 2);
        w.cmdPlayClick();
        ::dup2(savedOut, 1);
        ::dup2(savedErr, 2);
        for (int fd : {out, savedOut, savedErr})
            ::close(fd);
    }

    // The window, with MPlayer started by its Play of two long files and
    // playing the first.
    std::unique_ptr<TfrmMain> playing(QStringList &first)
    {
        auto w = openWindow();
        first = {music.write("Long/one.wav", silentWave()), music.write("Long/two.wav", silentWave())};
        putEntries(w->state(), first);
        play(*w);
        EXPECT_TRUE(waitForWindow(busFolder, kWinampWindowClass)) << "the bridge took no MPlayer for WinAMP";
        EXPECT_TRUE(waitUntil([&] { return played() == first.mid(0, 1); }, 15000)) << output().toStdString();
        return w;
    }

    const QString &mplayer = player;
};

} // namespace

TEST_F(WithMplayer, StartedByTarvoItPlaysStopKeepsTheListTheControlsWorkAndFilesAreAppendedInOrder)
{
    QStringList first;
    auto w = playing(first);
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(answer("get_property pause", "pause"), "no");

    w->cmdStopClick(); // paused at the start, the list kept
    EXPECT_TRUE(waitUntil([&] { return answer("get_property pause", "pause") == "yes"; }, 15000));
    EXPECT_LT(answer("get_time_pos", "TIME_POSITION").toDouble(), 1.0);

    const QStringList more = awkwardFiles(music, 200);
    // A name MPlayer cannot be told (a line break ends its command): left
    // out, and said.
    putEntries(w->state(), more + QStringList{music.write("Long/two\nlines.wav", silentWave(100))});
    w->mnuEnqueuePlaylist->trigger();
    // The files go to the pipe before what the test says next: the names
    // reach the bridge, whose ping answers once it has handed them over.
    w->players().finishEnqueues();
    ASSERT_TRUE(pingWindow(busFolder, kWinampWindowClass));

    // The control window: Pause toggles, as WinAMP's does, Play plays, Next
    // and Previous step through the list.
    TfrmPlayerControl control;
    w->setPlayerControl(&control);
    w->lblPlayerMouseMove(kWinampPlayer);
    ASSERT_TRUE(control.isVisible());
    struct Step {
        TfrmPlayerControl::Button button;
        const char *paused;
    } steps[] = {{TfrmPlayerControl::Play, "no"},
                 {TfrmPlayerControl::Pause, "yes"},
                 {TfrmPlayerControl::Pause, "no"},
                 {TfrmPlayerControl::Pause, "yes"},
                 {TfrmPlayerControl::Play, "no"}};
    for (const Step &step : steps) {
        control.buttonClick(step.button);
        EXPECT_TRUE(waitUntil([&] { return answer("get_property pause", "pause") == step.paused; }, 15000))
            << "after button " << step.button;
    }
    control.buttonClick(TfrmPlayerControl::Next);
    EXPECT_TRUE(waitUntil([&] { return played().size() == 2; }, 15000)) << played().size();
    control.buttonClick(TfrmPlayerControl::Prev);
    EXPECT_TRUE(waitUntil([&] { return played().size() == 3; }, 15000)) << played().size();
    EXPECT_EQ(played(), first + first.mid(0, 1));
    control.hide();

    // Through the list from its start: the long files skipped, the short
    // ones played fast.
    const qsizetype mark = played().size();
    ASSERT_TRUE(say("speed_set 100"));
    for (int i = 1; i <= 4; ++i) {
        ASSERT_TRUE(say("pt_step 1"));
        ASSERT_TRUE(waitUntil([&] { return played().size() >= mark + i; }, 15000)) << i;
    }
    EXPECT_TRUE(waitUntil([&] { return played().size() >= mark + 203; }, 60000)) << played().size();
    EXPECT_EQ(played().mid(mark), (first + first + more).mid(1));
    EXPECT_EQ(messages, QStringList{"mplayer can not be given names with a line break: 202 of 203 files arrived."});
}

// A second Play while the MPlayer this window started runs hands it the
// newer list over its pipe (loadlist): one MPlayer, playing that list.
TEST_F(WithMplayer, ASecondPlayGivesTheRunningMplayerTheNewerList)
{
    QStringList first;
    auto w = playing(first);
    ASSERT_FALSE(HasFailure());

    deleteAll(w->state());
    const QStringList newer = {music.write("Long/three.wav", silentWave()), music.write("Long/four.wav", silentWave())};
    putEntries(w->state(), newer);
    w->cmdPlayClick();
    EXPECT_TRUE(waitUntil([&] { return played() == QStringList{first[0], newer[0]}; }, 15000))
        << output().toStdString();
    EXPECT_EQ(answer("get_property pause", "pause"), "no");
    ASSERT_TRUE(say("pt_step 1"));
    EXPECT_TRUE(waitUntil([&] { return played().size() == 3; }, 15000));
    EXPECT_EQ(played().value(2), newer[1]); // the newer list and nothing of the old
    EXPECT_EQ(processesOf(mplayer, runtime.path()).size(), 1);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}
