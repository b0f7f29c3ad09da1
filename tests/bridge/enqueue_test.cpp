// Files and commands through the bridge to players that tell their list
// badly, that leave half-way, that have no MPRIS, and players that must be
// told to play.
#include "bridge_fixture.h"
#include "players/player_fixture.h"
#include "platform/process_launcher.h"
#include "players/player_commands.h"
#include "pump.h"
#include "scoped_env.h"
#include "enqueue_commands.h"
#include "line_reader.h"
#include "players/player_drivers.h"
#include "window_protocol.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace tarvo;
using namespace tarvo::bridge;
using namespace tarvo::testing;

TEST(LineReader, LinesWhateverTheReadsAndTooLongOnesDroppedWhole)
{
    struct Case {
        const char *what;
        std::vector<QByteArray> reads;
        QList<QByteArray> lines;
    } cases[] = {
        {"two in one read", {"a\nbc\n"}, {"a", "bc"}},
        {"a line over three reads", {"ab", "c", "d\ne"}, {"abcd"}},
        {"an empty line", {"\n\nx\n"}, {"", "", "x"}},
        {"too long, then a short one", {"0123456789", "ab\nok\n"}, {"ok"}},
        {"too long within one read", {"0123456789abc\nok\n"}, {"ok"}},
        {"exactly as long as kept", {"01234567\n"}, {"01234567"}},
    };
    for (const Case &c : cases) {
        LineReader reader(8);
        QList<QByteArray> got;
        for (const QByteArray &read : c.reads)
            got += reader.feed(read);
        EXPECT_EQ(got, c.lines) << c.what;
    }
    // A long line a byte at a time: each byte is looked at once.
    LineReader reader;
    QByteArray line(200000, 'x');
    QList<QByteArray> got;
    for (char c : line + "\n")
        got += reader.feed(QByteArrayView(&c, 1));
    EXPECT_EQ(got, QList<QByteArray>{line});
}

TEST(WindowProtocol, ANameIsCollectedForEachConnectionAndDroppedWhenItsConnectionEnds)
{
    WindowProtocol protocol(WindowKind::Winamp);
    auto character = [&](int link, char c) {
        return protocol.take(BusPacket{BusPacket::Posted, winmsg::User, c, 100, {}}, link);
    };
    for (char c : QByteArray("/m/half-sent"))
        character(1, c);
    for (char c : QByteArray("/m/a"))
        character(2, c);
    protocol.linkClosed(1); // its sender left half-way
    character(2, 'b');
    EXPECT_EQ(character(2, 0), (PlayerRequest{PlayerRequest::Enqueue, "/m/ab"}));
    // A new connection that gets the closed one's number starts afresh.
    for (char c : QByteArray("/m/next.mp3"))
        character(1, c);
    EXPECT_EQ(character(1, 0), (PlayerRequest{PlayerRequest::Enqueue, "/m/next.mp3"}));
}

namespace {

// A player's executable of the test's own: the stand-in, copied under the
// player's name (a copy, so that no other test's stand-in counts as it).
class PlayerFolder {
public:
    QString player(const QString &name) const
    {
        const QString path = m_dir.path() + "/" + name;
        if (!QFile::exists(path))
            QFile::copy(standInPlayerPath(), path);
        return path;
    }
    QString launches() const { return m_dir.path() + "/launches.log"; }
    // The bridge's surroundings: what it starts records its arguments.
    QProcessEnvironment environment(int delayMs = 0) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kArgsLogVariable, launches());
        if (delayMs > 0)
            env.insert("TARVO_TEST_ARGS_DELAY_MS", QString::number(delayMs));
        return env;
    }
    // The files of the launches after their leading switches.
    QStringList launchedFiles(int switches) const
    {
        QStringList files;
        for (const QStringList &args : recordedLaunches(launches()))
            files += args.mid(switches);
        return files;
    }

private:
    QTemporaryDir m_dir;
};

QStringList numberedFiles(int count, const QString &folder = "/music")
{
    QStringList files;
    for (int i = 0; i < count; ++i)
        files.append(QStringLiteral("%1/%2 \"-x\" \u00e9t\u00e9.mp3").arg(folder).arg(i, 3, 10, QLatin1Char('0')));
    return files;
}

// Players that misbehave, over the same bus.
class BridgedPlayers : public Bridged {};

} // namespace

// VLC shows the list it had when it started and never the files added to it:
// they go through its TrackList after its own ".../Append" path, which puts
// them at the end. Another player shows only the first tracks of a long
// list: it gets the files through its own command, which appends them.
TEST_F(BridgedPlayers, FilesLandAtTheEndInOrderWhateverTracksShows)
{
    struct Case {
        const char *name;
        QStringList fakeOptions;
        int switches; // of its own command; -1: none, the files go through TrackList
    } cases[] = {
        {"vlc", {"--frozen-tracks", "--tracks", "2"}, -1},
        {"strawberry", {"--tracks-window", "5", "--tracks", "10"}, 1},
    };
    for (const Case &c : cases) {
        PlayerFolder folder;
        FakeMprisPlayer player(c.name, FakeMprisPlayer::EditableTrackList, c.fakeOptions);
        ASSERT_TRUE(player.ready()) << c.name;
        BridgeProcess bridge(bus(), {"--winamp", folder.player(c.name)}, folder.environment());
        ASSERT_TRUE(waitForWindow(bus(), kWinampWindowClass)) << c.name;

        // F9 of 3, then of 200.
        const QStringList files = numberedFiles(3, "/first") + numberedFiles(200);
        WinampDriver winamp(windows);
        for (const QString &file : files.mid(0, 3))
            winamp.enqueue(file);
        ASSERT_TRUE(pingWindow(bus(), kWinampWindowClass)) << c.name;
        for (const QString &file : files.mid(3))
            winamp.enqueue(file);
        ASSERT_TRUE(pingWindow(bus(), kWinampWindowClass)) << c.name;

        if (c.switches < 0) {
            QStringList uris;
            for (const QString &file : files)
                uris.append(fileUri(file));
            EXPECT_EQ(player.trackUris().mid(2), uris) << c.name;
            EXPECT_TRUE(recordedLaunches(folder.launches()).isEmpty()) << c.name;
            continue;
        }
        EXPECT_EQ(folder.launchedFiles(c.switches), files) << c.name;
        for (const QString &call : player.calls())
            EXPECT_FALSE(call.startsWith("AddTrack")) << c.name << " " << call.toStdString();
    }
}

// A player that edits its list through TrackList and shows it whole gets
// each batch after the track added last; the list it had stays in front.
TEST_F(BridgedPlayers, TrackListBatchesFollowTheTrackAddedLast)
{
    FakeMprisPlayer player("fakeplayer", FakeMprisPlayer::EditableTrackList, {"--tracks", "3"});
    ASSERT_TRUE(player.ready());
    BridgeProcess bridge(bus(), {"--winamp", "/opt/fake/fakeplayer"});
    ASSERT_TRUE(waitForWindow(bus(), kWinampWindowClass));
    const QStringList files = numberedFiles(250);
    WinampDriver winamp(windows);
    for (const QString &file : files)
        winamp.enqueue(file);
    ASSERT_TRUE(pingWindow(bus(), kWinampWindowClass));
    QStringList expected{"file:///loaded/0.mp3", "file:///loaded/1.mp3", "file:///loaded/2.mp3"};
    for (const QString &file : files)
        expected.append(fileUri(file));
    EXPECT_EQ(player.trackUris(), expected);
}

// The player quits while its files are handed over in batches: no further
// command starts it again, and the bridge says how many files arrived.
TEST_F(BridgedPlayers, APlayerThatLeavesMidEnqueueIsNeverStartedAgainAndTheRestIsReported)
{
    PlayerFolder folder;
    FakeMprisPlayer player("audacious", FakeMprisPlayer::NoTrackList);
    ASSERT_TRUE(player.ready());
    BridgeProcess bridge(bus(), {"--nad", folder.player("audacious")}, folder.environment(400));
    ASSERT_TRUE(waitForWindow(bus(), kNadWindowClass));
    Reports reports(bridge.process());

    NadDriver nad(windows);
    for (const QString &file : numberedFiles(1000))
        nad.enqueue(file);
    ASSERT_FALSE(waitForLaunches(folder.launches(), 1).isEmpty());
    player.stop();

    const std::optional<QJsonObject> unfinished = reports.waitFor("unfinished");
    ASSERT_TRUE(unfinished);
    const int launched = int(recordedLaunches(folder.launches()).size());
    EXPECT_LT(launched, 10);
    EXPECT_EQ(unfinished->value("window").toString(), kNadWindowClass);
    EXPECT_EQ(unfinished->value("reason").toString(), "gone");
    // The command that ran when the player left is ended: its files count as lost.
    EXPECT_LE(unfinished->value("unfinished").toObject().value("arrived").toInt(),
              folder.launchedFiles(1).size());
    EXPECT_EQ(unfinished->value("unfinished").toObject().value("of").toInt(), 1000);
    // Once the window has gone with its player, nothing more can be started.
    EXPECT_TRUE(waitForWindow(bus(), kNadWindowClass, false));
    EXPECT_EQ(recordedLaunches(folder.launches()).size(), launched);
}

// Each enqueue command takes its time; the status and the commands are
// answered meanwhile, not after the files.
TEST_F(BridgedPlayers, StatusAndCommandsAreAnsweredWhileFilesAreHandedOver)
{
    PlayerFolder folder;
    FakeMprisPlayer player("audacious", FakeMprisPlayer::NoTrackList);
    ASSERT_TRUE(player.ready());
    BridgeProcess bridge(bus(), {"--winamp", folder.player("audacious")}, folder.environment(1000));
    ASSERT_TRUE(waitForWindow(bus(), kWinampWindowClass));

    WinampDriver winamp(windows);
    for (const QString &file : numberedFiles(450))
        winamp.enqueue(file);
    ASSERT_FALSE(waitForLaunches(folder.launches(), 1).isEmpty());
    auto link = windows.findWindow(kWinampWindowClass);
    ASSERT_TRUE(link);
    winamp.locate();
    winamp.play();
    EXPECT_EQ(link->send(winmsg::User, 0, 104), 1); // playing
    EXPECT_LT(recordedLaunches(folder.launches()).size(), 5); // the files are still on their way
    EXPECT_EQ(player.calls(), QStringList{"Play"});
}

// Where a player can take no files, or its Stop would empty its list, the
// bridge does what keeps the list and says what it could not do.
TEST_F(BridgedPlayers, APlayerThatCannotTakeFilesIsReportedAndStopNeverEmptiesMpvsList)
{
    FakeMprisPlayer player("mpv", FakeMprisPlayer::NoTrackList);
    ASSERT_TRUE(player.ready());
    BridgeProcess bridge(bus(), {"--winamp", "/usr/local/bin/mpv"});
    ASSERT_TRUE(waitForWindow(bus(), kWinampWindowClass));
    Reports reports(bridge.process());

    WinampDriver winamp(windows);
    winamp.locate();
    winamp.stop();
    for (const QString &file : numberedFiles(3))
        winamp.enqueue(file);
    const std::optional<QJsonObject> unfinished = reports.waitFor("unfinished");
    ASSERT_TRUE(unfinished);
    EXPECT_EQ(unfinished->value("reason").toString(), "files");
    EXPECT_EQ(unfinished->value("unfinished").toObject(), (QJsonObject{{"arrived", 0}, {"of", 3}}));
    EXPECT_EQ(player.calls(), (QStringList{"Pause", "Seek"}));
}

// A player that has no MPRIS name runs while a process of its executable
// does; it gets its own remote commands and its own enqueue command.
TEST_F(BridgedPlayers, APlayerWithoutMprisIsReachedThroughItsOwnCommandsWhileItsProcessRuns)
{
    PlayerFolder folder;
    const QString qmmp = folder.player("qmmp");
    BridgeProcess bridge(bus(), {"--winamp", qmmp}, folder.environment());
    EXPECT_FALSE(windows.windowExists(kWinampWindowClass));

    BusFolder elsewhere; // the running "qmmp" keeps a window of its own elsewhere
    TestProcess running;
    ASSERT_TRUE(running.start(qmmp, {"--bus", elsewhere.path(), "--class", "qmmp"}));
    ASSERT_TRUE(waitForWindow(bus(), kWinampWindowClass));

    WinampDriver winamp(windows);
    winamp.locate();
    winamp.play();
    winamp.pause();
    winamp.stop();
    winamp.next();
    winamp.previous();
    const QStringList files = numberedFiles(120);
    for (const QString &file : files)
        winamp.enqueue(file);
    ASSERT_TRUE(pingWindow(bus(), kWinampWindowClass));
    // The commands run in order on a worker of their own, beside the files.
    QList<QStringList> controls, enqueues;
    waitUntil([&] {
        controls.clear(), enqueues.clear();
        for (const QStringList &args : recordedLaunches(folder.launches()))
            (args.value(0) == "-e" ? enqueues : controls).append(args);
        return controls.size() == 5;
    });
    // Pause asks qmmp's status first, which this one does not say: nothing more.
    EXPECT_EQ(controls,
              (QList<QStringList>{{"--play"}, {"--no-start", "--status"}, {"--stop"}, {"--next"}, {"--previous"}}));
    EXPECT_EQ(folder.launchedFiles(0).filter(QRegularExpression("^/")), files);
    for (const QStringList &args : enqueues)
        EXPECT_LE(args.size(), kFilesPerCommand + 1);

    running.stop();
    EXPECT_TRUE(waitForWindow(bus(), kWinampWindowClass, false));
}

// After the program started a player with a list, a player that comes up
// stopped is told Play once; one that plays by itself is left alone.
TEST_F(BridgedPlayers, APlayerStartedWithAListThatStaysStoppedIsToldPlayOnce)
{
    struct Case {
        const char *what;
        QStringList fakeOptions;
        QStringList calls;
    } cases[] = {
        {"stopped", {}, {"Play"}},
        {"playing by itself", {"--playing"}, {}},
    };
    for (const Case &c : cases) {
        BridgeProcess bridge(bus(), {"--follow-stdin"});
        ASSERT_TRUE(bridge.started());
        Reports reports(bridge.process());
        bridge.process().write("{\"started\": \"/opt/fake/fakeplayer\"}\n");
        FakeMprisPlayer player("fakeplayer", FakeMprisPlayer::EditableTrackList, c.fakeOptions);
        ASSERT_TRUE(player.ready()) << c.what;
        // The bridge says when it is done with the player, and what it told it.
        const std::optional<QJsonObject> done = reports.waitFor("told");
        ASSERT_TRUE(done) << c.what;
        EXPECT_EQ(done->value("told").toString(), c.calls.value(0)) << c.what;
        EXPECT_EQ(player.calls(), c.calls) << c.what;
    }
}

// A running player that has neither MPRIS, nor a remote command of its
// own, nor a control socket or pipe (mpv or MPlayer started by the user), or
// whose commands' program is missing (rhythmbox without rhythmbox-client):
// every command and every file is said to fail, and nothing is started.
TEST_F(BridgedPlayers, APlayerWithNoWayInIsSaidToTakeNothing)
{
    for (const char *name : {"mpv", "mplayer", "rhythmbox"}) {
        PlayerFolder folder;
        const QString player = folder.player(name);
        BusFolder elsewhere;
        TestProcess running;
        ASSERT_TRUE(running.start(player, {"--bus", elsewhere.path(), "--class", name}));
        BridgeProcess bridge(bus(), {"--nad", player}, folder.environment());
        ASSERT_TRUE(waitForWindow(bus(), kNadWindowClass)) << name;
        Reports reports(bridge.process());

        NadDriver nad(windows);
        nad.locate();
        nad.stop();
        for (const QString &file : numberedFiles(2))
            nad.enqueue(file);
        const std::optional<QJsonObject> unfinished = reports.waitFor("unfinished");
        ASSERT_TRUE(unfinished) << name;
        EXPECT_EQ(unfinished->value("reason").toString(), "files") << name;
        ASSERT_TRUE(reports.waitFor("cannot")) << name;
        QList<QJsonObject> cannot;
        for (const QJsonObject &line : reports.read())
            if (line.contains("cannot"))
                cannot.append(line);
        EXPECT_EQ(cannot, (QList<QJsonObject>{{{"window", kNadWindowClass}, {"cannot", "Stop"}}})) << name;
        EXPECT_TRUE(recordedLaunches(folder.launches()).isEmpty()) << name;
        bridge.stop();
        ASSERT_TRUE(waitForWindow(bus(), kNadWindowClass, false)) << name;
    }
}

// WinAMP's location moves from one running player to another: the window
// goes on with the new player, and the old one gets nothing more.
TEST_F(BridgedPlayers, ANewLocationMovesTheWindowToThatPlayer)
{
    FakeMprisPlayer one("fakeplayer", FakeMprisPlayer::EditableTrackList);
    FakeMprisPlayer two("otherplayer", FakeMprisPlayer::EditableTrackList);
    ASSERT_TRUE(one.ready() && two.ready());
    BridgeProcess bridge(bus(), {"--follow-stdin"});
    bridge.process().write("{\"winamp\": \"/opt/fake/fakeplayer\"}\n");
    ASSERT_TRUE(waitForWindow(bus(), kWinampWindowClass));
    WinampDriver winamp(windows);
    winamp.enqueue("/m/one.mp3");
    ASSERT_TRUE(pingWindow(bus(), kWinampWindowClass));

    bridge.process().write("{\"winamp\": \"/opt/fake/otherplayer\"}\n");
    // Files sent before the bridge read the line went to the first player.
    EXPECT_TRUE(waitUntil([&] {
        winamp.enqueue("/m/probe.mp3");
        return pingWindow(bus(), kWinampWindowClass) && !two.trackUris().isEmpty();
    }));
    const QStringList before = one.trackUris();
    winamp.enqueue("/m/two.mp3");
    ASSERT_TRUE(pingWindow(bus(), kWinampWindowClass));
    EXPECT_EQ(one.trackUris(), before);
    EXPECT_EQ(two.trackUris().value(two.trackUris().size() - 1), fileUri("/m/two.mp3"));
}

namespace {

// The program's side too: its players, with a bridge of their own.
class EnqueueThroughTheBridge : public PlayerFixture {
protected:
    void SetUp() override
    {
        if (!sessionBus().isConnected())
            GTEST_SKIP() << "no D-Bus session bus (run under dbus-run-session)";
        state.paths.bridgeProgram = bridgePath();
        QObject::connect(&state.events, &AppEvents::messageLine, [this](const QString &t) { messages << t; });
    }

    QTemporaryDir runtime;
    ScopedEnv runtimeVariable{"XDG_RUNTIME_DIR", QFile::encodeName(runtime.path())};
    QtProcessLauncher realLauncher;
    QStringList messages;
};

} // namespace

// The player leaves while an enqueue of 20,000 files goes over: it is said
// once, counted against the whole enqueue, not against what had reached the
// bridge, and the program's own count of what it handed over is not said
// after it.
TEST_F(EnqueueThroughTheBridge, AnEnqueueCutShortByThePlayersEndIsSaidOnceAgainstTheWholeEnqueue)
{
    FakeMprisPlayer player("fakeplayer", FakeMprisPlayer::EditableTrackList);
    ASSERT_TRUE(player.ready());
    Players real(bus, realLauncher, nullptr, busFolder.path());
    real.selection.bindNames(kShippedPlayers);
    installPlayer(kWinampPlayer, program.write("players/fakeplayer", "#"));
    ASSERT_TRUE(real.selection.selectByLabel(state, kWinampPlayer));
    real.bridge.apply(state);
    ASSERT_TRUE(waitForWindow(busFolder.path(), kWinampWindowClass));

    setPlaylist(numberedFiles(20000));
    enqueuePlaylist(state, real); // the names go over off this thread, which stays free
    ASSERT_TRUE(pumpUntil([&] { return player.trackCount() > 1000; }, 60000));
    player.stop();
    const QRegularExpression said("^fakeplayer (ended before it had every file: \\d+ of 20000 files arrived|"
                                  "stopped taking files: \\d+ of 20000 files were handed over)\\.$");
    ASSERT_TRUE(pumpUntil([&] { return !messages.filter(said).isEmpty(); }, 30000)) << messages.join('\n').toStdString();
    real.finishEnqueues();
    pumpFor(PlayerBridge::kReportGraceMs + 500); // anything else it would say
    EXPECT_EQ(messages.filter(said).size(), 1) << messages.join('\n').toStdString();
    EXPECT_EQ(messages.filter("ended before it had every file").size(), 1);
}
