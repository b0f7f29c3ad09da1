// qmmp from Debian, headless, as WinAMP's player: it has no MPRIS name on
// the bus, so the bridge reaches it while its process runs, through its own
// remote commands. It plays to its null output.
#include "app/main_form.h"
#include "app_fixture.h"
#include "bridge_fixture.h"
#include "players/player_control.h"
#include "players/player_drivers.h"
#include "pump.h"
#include "real_player.h"
#include "real_player_fixture.h"
#include "scoped_env.h"
#include "scripted_prompts.h"
#include "test_folder.h"

#include <QAction>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <list>

using namespace tarvo;
using namespace tarvo::testing;

namespace {

class WithQmmp : public RealPlayerWindowTest {
protected:
    WithQmmp() : RealPlayerWindowTest("qmmp") {}
    void SetUp() override
    {
        // qmmp keeps its configuration in the home itself; it draws nothing.
        setUpPlayer("package qmmp", ConfigHome::Home);
        if (IsSkipped() || HasFatalFailure())
            return;
        m_vars.emplace_back("QT_QPA_PLATFORM", "offscreen");
        home.write(".qmmp/qmmprc", "[Output]\ncurrent_plugin=null\n");
    }
    void TearDown() override
    {
        if (!qmmp.isEmpty())
            ask({"--quit"});
    }

    // What a qmmp started with the arguments says: it asks the running one,
    // and never becomes one itself.
    QString ask(const QStringList &arguments) const
    {
        QProcess p;
        p.start(qmmp, QStringList{"--no-start"} + arguments);
        p.waitForFinished(10000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    bool statusIs(const char *state) const { return ask({"--status"}).startsWith(QLatin1String(state)); }
    // The titles of its first list, in order (a file's name without ".wav").
    QStringList titles() const
    {
        static const QRegularExpression line(R"(^\d+\. (.*?)( - \d+:\d\d)?( \[\*\])?$)");
        QStringList out;
        for (const QString &text : ask({"--pl-dump", "1"}).split('\n'))
            if (const QRegularExpressionMatch m = line.match(text); m.hasMatch())
                out.append(m.captured(1));
        return out;
    }

    const QString &qmmp = player;
};

} // namespace

TEST_F(WithQmmp, PlayPlaysStopKeepsTheListAndEnqueuedFilesArriveInOrder)
{
    auto w = openWindow();
    pumpFor(300);
    EXPECT_FALSE(SocketWindowBus(busFolder).windowExists(kWinampWindowClass)); // not running yet

    const QStringList first = {music.write("Long/-one \"1\".wav", silentWave()), music.write("Long/two.wav", silentWave())};
    putEntries(w->state(), first);
    w->cmdPlayClick(); // qmmp is started with the list, and told to play it
    ASSERT_TRUE(waitForWindow(busFolder, kWinampWindowClass))
        << "the bridge took no running qmmp for WinAMP";
    EXPECT_TRUE(waitUntil([&] { return statusIs("[playing]"); }, 15000)) << ask({"--status"}).toStdString();

    // The control window's Pause toggles, as WinAMP's does: qmmp's own
    // --pause only pauses, so its status tells which switch to give.
    TfrmPlayerControl control;
    w->setPlayerControl(&control);
    for (const char *after : {"[paused]", "[playing]"}) {
        control.buttonClick(TfrmPlayerControl::Pause);
        EXPECT_TRUE(waitUntil([&] { return statusIs(after); }, 15000)) << after << ": " << ask({"--status"}).toStdString();
    }

    w->cmdStopClick(); // qmmp --stop
    EXPECT_TRUE(waitUntil([&] { return statusIs("[stopped]"); }, 15000)) << ask({"--status"}).toStdString();
    EXPECT_EQ(titles(), fileNames(first, false)); // Stop leaves the list

    const QStringList more = awkwardFiles(music, 200);
    putEntries(w->state(), more);
    w->mnuEnqueuePlaylist->trigger(); // every entry, through qmmp -e, a hundred at a time
    EXPECT_TRUE(waitUntil([&] { return titles().size() == 204; }, 30000)) << titles().size();
    EXPECT_EQ(titles(), fileNames(first + first + more, false));
    EXPECT_TRUE(prompts.asked.isEmpty());

    ask({"--quit"});
    EXPECT_TRUE(waitForWindow(busFolder, kWinampWindowClass, false));
}
