/*
 * Checks the bridge in two layers. The first tests call its parts directly: window messages
 * decoded into player requests, command lines built for each player, arguments handed to a child
 * process, and bus names matched to executables. The Bridged tests start the real process on a bus
 * folder of their own, put fake players on the session bus and send through the WinAMP and NAD
 * drivers. Where files are enqueued to a window, the test waits for that window first and pings it
 * before reading what arrived, because the bridge works in another process.
 */
#include "bridge_fixture.h"
#include "command_runner.h"
#include "enqueue_commands.h"
#include "player_presence.h"
#include "players/player_drivers.h"
#include "window_protocol.h"
#include "platform/native_path.h"

#include "native_names.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace tarvo;
using namespace tarvo::bridge;
using namespace tarvo::testing;

// ---- what the windows read from the drivers' messages

TEST(WindowProtocol, DriversMessagesBecomeRequests)
{
    // Posted packets here carry no data; the rows with a payload use sent copy-data messages.
    auto posted = [](uint32_t msg, int64_t w, int64_t l) { return BusPacket{BusPacket::Posted, msg, w, l, {}}; };
    auto sent = [](uint32_t msg, int64_t w, int64_t l, QByteArray data = {}) {
        return BusPacket{BusPacket::Sent, msg, w, l, std::move(data)};
    };
    // Spells a file name as WinAMP's window receives it, one User message with 100 for each byte
    // and a 0 to end it. "/a" becomes three packets: 47, 97 and 0.
    auto characters = [&](const QByteArray &name) {
        std::vector<BusPacket> out;
        // The cast makes bytes above 127 negative whether or not plain char is signed: 0xE9 goes
        // out as -23. The protocol has to get the same byte back from it.
        for (char c : name)
            out.push_back(posted(winmsg::User, static_cast<signed char>(c), 100));
        // Without this 0 the name stays unfinished and no request comes of it. For an empty name
        // it is the only packet, and must not enqueue an empty path.
        out.push_back(posted(winmsg::User, 0, 100));
        return out;
    };
    // The expected result for messages a window must ignore.
    const PlayerRequest none;
    // The same number means different things to the two windows: 40010 is play for NAD and nothing
    // for WinAMP. File names are kept apart as well: WinAMP takes characters and ignores copy-data
    // records, NAD does the reverse.
    struct Case {
        const char *what;
        WindowKind kind;
        std::vector<BusPacket> packets;
        PlayerRequest last;  // the request of the last packet
        int64_t reply;       // its reply when sent
    } cases[] = {
        {"WinAMP play", WindowKind::Winamp, {sent(winmsg::Command, 40045, 0)}, {PlayerRequest::Play, {}}, 0},
        {"WinAMP pause", WindowKind::Winamp, {sent(winmsg::Command, 40046, 0)}, {PlayerRequest::Pause, {}}, 0},
        {"WinAMP stop", WindowKind::Winamp, {sent(winmsg::Command, 40047, 0)}, {PlayerRequest::Stop, {}}, 0},
        {"WinAMP previous", WindowKind::Winamp, {sent(winmsg::Command, 40044, 0)}, {PlayerRequest::Previous, {}}, 0},
        {"WinAMP next", WindowKind::Winamp, {sent(winmsg::Command, 40048, 0)}, {PlayerRequest::Next, {}}, 0},
        {"WinAMP, a NAD number", WindowKind::Winamp, {sent(winmsg::Command, 40010, 0)}, none, 0},
        {"NAD play", WindowKind::Nad, {sent(winmsg::Command, 40010, 0)}, {PlayerRequest::Play, {}}, 0},
        {"NAD stop", WindowKind::Nad, {sent(winmsg::Command, 40011, 0)}, {PlayerRequest::Stop, {}}, 0},
        {"NAD pause", WindowKind::Nad, {sent(winmsg::Command, 40012, 0)}, {PlayerRequest::Pause, {}}, 0},
        {"NAD next", WindowKind::Nad, {sent(winmsg::Command, 40013, 0)}, {PlayerRequest::Next, {}}, 0},
        {"NAD previous", WindowKind::Nad, {sent(winmsg::Command, 40014, 0)}, {PlayerRequest::Previous, {}}, 0},
        {"WinAMP file, characters then 0", WindowKind::Winamp, characters("/m/\xc3\xa9t\xc3\xa9 1.mp3"),
         {PlayerRequest::Enqueue, QString::fromUtf8("/m/\u00e9t\u00e9 1.mp3")}, 1},
        {"WinAMP, a name that is not UTF-8", WindowKind::Winamp, characters("/m/caf\xe9.mp3"),
         {PlayerRequest::Enqueue, pathFromNative("/m/caf\xe9.mp3")}, 1},
        {"WinAMP, a lone 0", WindowKind::Winamp, characters(""), none, 0},
        {"WinAMP status", WindowKind::Winamp, {sent(winmsg::User, 0, 104)}, {PlayerRequest::Status, {}}, 3},
        {"NAD file record", WindowKind::Nad, {sent(winmsg::CopyData, 0, 1, "/x/song.mp3")},
         {PlayerRequest::Enqueue, "/x/song.mp3"}, 1},
        {"NAD, a record of another kind", WindowKind::Nad, {sent(winmsg::CopyData, 0, 2, "/x.mp3")}, none, 0},
        {"NAD, characters", WindowKind::Nad, characters("/a"), none, 0},
        {"WinAMP, a copy-data record", WindowKind::Winamp, {sent(winmsg::CopyData, 0, 1, "/x.mp3")}, none, 0},
        {"ping", WindowKind::Nad, {sent(winmsg::Null, 0, 0)}, {PlayerRequest::Ping, {}}, 0},
    };
    for (const Case &c : cases) {
        // A name is collected across several take() calls, so each row gets a protocol of its own
        // and no half-read name runs into the next.
        WindowProtocol protocol(c.kind);
        PlayerRequest got;
        for (const BusPacket &p : c.packets) {
            got = protocol.take(p);
            // Compares addresses, which works because both the packet and the row are taken by
            // reference. Each packet before the last must give None, so a name is reported once,
            // when its 0 arrives, and not in pieces.
            if (&p != &c.packets.back()) {
                EXPECT_EQ(got.kind, PlayerRequest::None) << c.what;
            }
        }
        EXPECT_EQ(got, c.last) << c.what;
        // The 3 is the player status handed in. Just the status row may return it; an enqueue
        // answers 1 and the other rows 0.
        EXPECT_EQ(replyFor(got, 3), c.reply) << c.what;
    }
    // The codes are not consecutive: paused is 3, not 2.
    EXPECT_EQ(winampStatusCode(PlaybackStatus::Playing), 1);
    EXPECT_EQ(winampStatusCode(PlaybackStatus::Paused), 3);
    EXPECT_EQ(winampStatusCode(PlaybackStatus::Stopped), 0);
}

TEST(EnqueueCommands, EachPlayerItsOwnSwitchesAndEveryFileAbsolute)
{
    const QString cwd = QDir::currentPath();
    // The second name is relative and starts with a dash. Made absolute it starts with the current
    // folder, so a player cannot take it for a switch.
    const QStringList files = {"/m/a b.mp3", "-rf.mp3"};
    const QStringList absolute = {"/m/a b.mp3", cwd + "/-rf.mp3"};
    // The executable's file name picks the switches, and its case counts: "Audacious" gets no
    // command. Rhythmbox is enqueued to through rhythmbox-client in the same folder, so the
    // program started can differ from the one configured. Unknown players and an empty location
    // give nullopt.
    struct Case {
        QString executable;
        std::optional<EnqueueCommand> expected;
    } cases[] = {
        {"/usr/bin/audacious", EnqueueCommand{"/usr/bin/audacious", QStringList{"-e"} + absolute}},
        {"/usr/bin/qmmp", EnqueueCommand{"/usr/bin/qmmp", QStringList{"-e"} + absolute}},
        {"/usr/bin/vlc",
         EnqueueCommand{"/usr/bin/vlc", QStringList{"--one-instance", "--playlist-enqueue"} + absolute}},
        {"/usr/bin/strawberry", EnqueueCommand{"/usr/bin/strawberry", QStringList{"-a"} + absolute}},
        {"/usr/bin/clementine", EnqueueCommand{"/usr/bin/clementine", QStringList{"-a"} + absolute}},
        {"/opt/rb/rhythmbox", EnqueueCommand{"/opt/rb/rhythmbox-client", QStringList{"--enqueue"} + absolute}},
        {"/usr/bin/mpv", std::nullopt},
        {"/usr/bin/Audacious", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(enqueueCommand(c.executable, files), c.expected) << c.executable.toStdString();
}

// A player's enqueue command gets names that are not UTF-8 as their bytes.
TEST(CommandRunner, ArgumentsKeepTheBytesOfNamesThatAreNotUtf8)
{
    CommandRunner runner;
    // Three outcomes: no value means the test cannot be made here and is skipped, otherwise the
    // bool says whether the names came through intact.
    const std::optional<bool> copied = copiedUnderNativeNames(
        [&](const QString &program, const QStringList &arguments) { return runner.run(program, arguments); });
    if (!copied)
        GTEST_SKIP() << "this file system refuses file names that are not UTF-8";
    EXPECT_TRUE(*copied);
}

TEST(PlayerPresence, AnExecutableOwnsItsMprisNameAndItsInstances)
{
    // What follows the MPRIS prefix must equal the executable's file name, ignoring case, or
    // continue with a dot. So "vlc.instance1234" belongs to vlc and "vlcx" does not. An empty
    // executable owns nothing.
    struct Case {
        const char *busName;
        const char *executable;
        bool matches;
    } cases[] = {
        {"org.mpris.MediaPlayer2.audacious", "/usr/bin/audacious", true},
        {"org.mpris.MediaPlayer2.vlc.instance1234", "/usr/bin/vlc", true},
        {"org.mpris.MediaPlayer2.VLC", "/usr/bin/vlc", true},
        {"org.mpris.MediaPlayer2.vlcx", "/usr/bin/vlc", false},
        {"org.mpris.MediaPlayer2.audacious", "/usr/bin/vlc", false},
        {"org.mpris.MediaPlayer2", "/usr/bin/vlc", false},
        {"org.atheme.audacious", "/usr/bin/audacious", false},
        {"org.mpris.MediaPlayer2.audacious", "", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isMprisNameOf(c.busName, c.executable), c.matches) << c.busName << " " << c.executable;
}

// ---- the bridge between the drivers and players on the session bus

TEST_F(Bridged, EveryCommandAndEnqueueOfBothDriversReachesThePlayer)
{
    FakeMprisPlayer player("fakeplayer", FakeMprisPlayer::EditableTrackList);
    ASSERT_TRUE(player.ready());
    // Both windows are tied to the one player. The folder in the path plays no part in finding it;
    // "fakeplayer" at its end matches the bus name.
    BridgeProcess bridge(bus(), {"--winamp", "/opt/fake/fakeplayer", "--nad", "/opt/fake/fakeplayer"});
    ASSERT_TRUE(bridge.started());
    ASSERT_TRUE(waitForWindow(bus(), kWinampWindowClass));
    ASSERT_TRUE(waitForWindow(bus(), kNadWindowClass));

    // A UTF-8 name is percent-encoded by QUrl, with # as %23 so that it does not start a fragment.
    // A name that is not UTF-8 must keep its raw byte, 0xE9 as %E9, so those rows spell the URI
    // out.
    struct Case {
        const char *what;
        std::function<std::unique_ptr<WindowDriver>()> make;
        QString windowClass;
        QString file;
        QString uri = {}; // where it is not what QUrl makes of file
    } cases[] = {
        {"WinAMP", [&] { return std::make_unique<WinampDriver>(windows); }, kWinampWindowClass,
         QString::fromUtf8("/m/\u00e9t\u00e9 #1.mp3")},
        {"NAD", [&] { return std::make_unique<NadDriver>(windows); }, kNadWindowClass, "/m/b.mp3"},
        {"WinAMP, a name that is not UTF-8", [&] { return std::make_unique<WinampDriver>(windows); },
         kWinampWindowClass, pathFromNative("/m/caf\xe9.mp3"), "file:///m/caf%E9.mp3"},
        {"NAD, a name that is not UTF-8", [&] { return std::make_unique<NadDriver>(windows); }, kNadWindowClass,
         pathFromNative("/m/\xc9t \xe9.mp3"), "file:///m/%C9t%20%E9.mp3"},
    };
    for (const Case &c : cases) {
        // The calls and the track list are compared whole below, so nothing may be left over from
        // the row before.
        player.clear();
        const QString uri = c.uri.isEmpty() ? fileUri(c.file) : c.uri;
        auto driver = c.make();
        ASSERT_TRUE(driver->locate()) << c.what;
        driver->play(); // sent: done when the driver goes on
        driver->pause();
        driver->stop();
        driver->previous();
        driver->next();
        driver->enqueue(c.file);
        ASSERT_TRUE(pingWindow(bus(), c.windowClass)) << c.what;
        // Comparing the full list also shows that no command arrived twice and that the file was
        // added without an OpenUri.
        EXPECT_EQ(player.calls(), (QStringList{"Play", "Pause", "Stop", "Previous", "Next",
                                               "AddTrack " + uri}))
            << c.what;
        EXPECT_EQ(player.trackUris(), QStringList{uri}) << c.what;
    }

    // WinAMP's status query reads the player's status.
    auto link = windows.findWindow(kWinampWindowClass);
    ASSERT_TRUE(link);
    // Still stopped: the last row's Previous and Next came after its Stop and did not start
    // playback.
    EXPECT_EQ(link->send(winmsg::User, 0, 104), 0); // stopped
    WinampDriver winamp(windows);
    winamp.locate();
    winamp.play();
    EXPECT_EQ(link->send(winmsg::User, 0, 104), 1);
    winamp.pause();
    EXPECT_EQ(link->send(winmsg::User, 0, 104), 3);
}

TEST_F(Bridged, AWindowExistsExactlyWhileItsPlayerIsOnTheSessionBus)
{
    BridgeProcess bridge(bus(), {"--winamp", "/usr/local/bin/fakeplayer"});
    ASSERT_TRUE(bridge.started());
    // Another player, and no NAD at all: no window.
    FakeMprisPlayer other("otherplayer", FakeMprisPlayer::EditableTrackList);
    ASSERT_TRUE(other.ready());
    // Waiting for a condition cannot show that a window never comes, so the bridge gets a fixed
    // time in which it could wrongly make one.
    QTest::qWait(300);
    EXPECT_FALSE(windows.windowExists(kWinampWindowClass));
    EXPECT_FALSE(windows.windowExists(kNadWindowClass));
    WinampDriver winamp(windows);
    winamp.enqueue("/m/a.mp3"); // nothing is sent, nothing said
    EXPECT_FALSE(winamp.hasWindow());

    {
        // One instance of several, named with its suffix.
        FakeMprisPlayer player("fakeplayer.instance4242", FakeMprisPlayer::EditableTrackList);
        ASSERT_TRUE(player.ready());
        ASSERT_TRUE(waitForWindow(bus(), kWinampWindowClass));
        EXPECT_FALSE(windows.windowExists(kNadWindowClass));
        // Ending the process drops its name from the session bus, which is what must take the
        // window away.
        player.stop();
        EXPECT_TRUE(waitForWindow(bus(), kWinampWindowClass, false));
    }
    // The enqueue made while there was no window must not have been passed to whichever player was
    // running.
    EXPECT_TRUE(other.calls().isEmpty());
}

TEST_F(Bridged, AThousandEnqueuesThroughTheBusArriveInOrder)
{
    FakeMprisPlayer player("fakeplayer", FakeMprisPlayer::EditableTrackList);
    ASSERT_TRUE(player.ready());
    BridgeProcess bridge(bus(), {"--winamp", "/opt/fake/fakeplayer"});
    ASSERT_TRUE(waitForWindow(bus(), kWinampWindowClass));

    QStringList expected;
    WinampDriver winamp(windows);
    // A hundred albums of ten tracks: i = 999 gives "album 99/track 999.mp3". As every path is
    // different, a lost, doubled or swapped file shows in the comparison.
    for (int i = 0; i < 1000; ++i) {
        const QString path = QStringLiteral("/music/album %1/track %2.mp3").arg(i / 10).arg(i);
        winamp.enqueue(path);
        expected.append(fileUri(path));
    }
    // One ping at the end is enough, as it is answered after all the enqueues before it.
    ASSERT_TRUE(pingWindow(bus(), kWinampWindowClass));
    EXPECT_EQ(player.trackUris(), expected);
    // OpenUri asks a player to open a file, not to append it, so it must not stand in for
    // AddTrack.
    for (const QString &call : player.calls())
        ASSERT_FALSE(call.startsWith("OpenUri")) << call.toStdString();
}

TEST_F(Bridged, PlayersThatCannotEditTheirListGetTheirOwnEnqueueCommand)
{
    // Covers both reasons for using the command: the player has no track list at all, or has one
    // that refuses edits.
    struct Case {
        const char *executable;
        FakeMprisPlayer::TrackList trackList;
        QStringList switches;
    } cases[] = {
        {"audacious", FakeMprisPlayer::NoTrackList, {"-e"}},
        {"qmmp", FakeMprisPlayer::ReadOnlyTrackList, {"-e"}},
    };
    for (const Case &c : cases) {
        // The player's executable records how it was started.
        QTemporaryDir dir;
        // The link carries the real player's name, since that name selects the switches and
        // matches the fake player on the bus.
        const QString executable = dir.path() + "/" + c.executable;
        ASSERT_TRUE(QFile::link(standInPlayerPath(), executable));
        const QString launches = dir.path() + "/launches.log";
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kArgsLogVariable, launches);

        FakeMprisPlayer player(c.executable, c.trackList);
        ASSERT_TRUE(player.ready());
        BridgeProcess bridge(bus(), {"--nad", executable}, env);
        bridge.process().setWorkingDirectory(dir.path());
        ASSERT_TRUE(waitForWindow(bus(), kNadWindowClass)) << c.executable;

        // A name that looks like an option reaches the player as an absolute path.
        QStringList files{"-rf.mp3"}, expected{QDir(QDir::currentPath()).filePath("-rf.mp3")};
        for (int i = 0; i < 250; ++i) {
            files.append(QStringLiteral("/m/%1 song.mp3").arg(i));
            expected.append(files.last());
        }
        NadDriver nad(windows);
        for (const QString &file : files)
            nad.enqueue(file);
        // The log is read straight after this, so the reply must not come before the commands have
        // run.
        ASSERT_TRUE(pingWindow(bus(), kNadWindowClass)) << c.executable;

        // In order, in commands of at most kFilesPerCommand files, each with the switches.
        QStringList got;
        // The switches are checked and cut off each start, and the rest is joined. Where one
        // command ends and the next begins is left open; order, completeness and the limit for
        // each command are not.
        const QList<QStringList> starts = recordedLaunches(launches);
        for (const QStringList &args : starts) {
            ASSERT_EQ(args.mid(0, c.switches.size()), c.switches) << c.executable;
            EXPECT_LE(args.size() - c.switches.size(), kFilesPerCommand) << c.executable;
            got += args.mid(c.switches.size());
        }
        EXPECT_EQ(got, expected) << c.executable;
        // The files went by command, so none may also arrive over D-Bus, or the player would have
        // it twice.
        for (const QString &call : player.calls())
            EXPECT_FALSE(call.startsWith("OpenUri") || call.startsWith("AddTrack")) << call.toStdString();
    }
}

TEST_F(Bridged, FollowsNewLocationsFromItsInputAndEndsWithIt)
{
    FakeMprisPlayer player("fakeplayer", FakeMprisPlayer::EditableTrackList);
    ASSERT_TRUE(player.ready());
    // No player is named at the start, so no window may appear, though a player is already
    // running.
    BridgeProcess bridge(bus(), {"--follow-stdin"});
    ASSERT_TRUE(bridge.started());
    QTest::qWait(200);
    EXPECT_FALSE(windows.windowExists(kWinampWindowClass));

    // One JSON object to a line, ended by the newline, with both locations in it. An empty string
    // means that window has no player.
    bridge.process().write("{\"winamp\": \"/opt/fake/fakeplayer\", \"nad\": \"\"}\n");
    EXPECT_TRUE(waitForWindow(bus(), kWinampWindowClass));
    EXPECT_FALSE(windows.windowExists(kNadWindowClass));
    // The player keeps running throughout, so WinAMP's window goes because its location was
    // emptied and not because a player left.
    bridge.process().write("{\"winamp\": \"\", \"nad\": \"/opt/fake/fakeplayer\"}\n");
    EXPECT_TRUE(waitForWindow(bus(), kNadWindowClass));
    EXPECT_TRUE(waitForWindow(bus(), kWinampWindowClass, false));

    // End of input is the signal to finish. The bridge is not killed here, so a normal exit with
    // code 0 shows that it ended by itself.
    bridge.process().closeWriteChannel();
    ASSERT_TRUE(bridge.process().waitForFinished(5000));
    EXPECT_EQ(bridge.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(bridge.process().exitCode(), 0);
    EXPECT_FALSE(windows.windowExists(kNadWindowClass));
}

TEST_F(Bridged, WithoutASessionBusItEndsAtOnceAndQuietly)
{
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Points into a new, empty folder, so there is no socket to connect to. Just the bridge gets
    // this environment; the test's own bus connection is unaffected.
    env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + dir.path() + "/no-bus");
    BridgeProcess bridge(bus(), {"--winamp", "/usr/bin/audacious"}, env);
    ASSERT_TRUE(bridge.process().waitForFinished(5000));
    EXPECT_EQ(bridge.process().exitCode(), 0);
    // Read after the process has finished, so late output would be seen too.
    EXPECT_TRUE(bridge.process().readAllStandardOutput().isEmpty());
    EXPECT_TRUE(bridge.process().readAllStandardError().isEmpty());
    EXPECT_FALSE(windows.windowExists(kWinampWindowClass));
}
