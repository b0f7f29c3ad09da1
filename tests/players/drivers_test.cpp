#include "players/player_drivers.h"

#include "platform/errors.h"
#include "platform/instance_folders.h"
#include "platform/native_path.h"
#include "platform/served_window.h"
#include "platform/process_launcher.h"
#include "recording_launcher.h"
#include "scoped_env.h"
#include "stand_in.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace tarvo;
using namespace tarvo::testing;

namespace {

// Each test gets a bus folder of its own, so the windows of one test cannot be found by another.
class Drivers : public ::testing::Test {
protected:
    // A stand-in registered as the main window of that class.
    std::unique_ptr<StandInPlayer> run(const QString &windowClass)
    {
        auto player = std::make_unique<StandInPlayer>(busFolder.path(), windowClass);
        // EXPECT, not ASSERT: an ASSERT returns without a value and would not compile in a
        // function that returns one.
        EXPECT_TRUE(player->ready()) << windowClass.toStdString();
        return player;
    }

    // Must stay above the bus, which is built from its path: members are made in the order of
    // declaration and destroyed in reverse.
    BusFolder busFolder;
    SocketWindowBus bus{busFolder.path()};
};

} // namespace

TEST_F(Drivers, WinampEnqueuePostsOneMessagePerByteThenZero)
{
    auto winamp = run(kWinampWindowClass);
    // There is no locate() before this call; enqueue finds the window by itself.
    WinampDriver(bus).enqueue("/a/b.mp3"); // eight characters: nine messages
    QList<LoggedMessage> expected;
    for (char c : QByteArray("/a/b.mp3"))
        expected.append(postedMessage(winmsg::User, c, 100));
    expected.append(postedMessage(winmsg::User, 0, 100));
    EXPECT_EQ(winamp->messages(), expected);

    // Bytes above 127 arrive as negative numbers.
    WinampDriver(bus).enqueue(QString::fromUtf8("/\u00e9")); // 2F C3 A9
    // Each byte goes over as a signed char: C3 is 195 - 256 = -61, A9 is 169 - 256 = -87. The log
    // is never cleared, so these four are added to the nine from before.
    expected += {postedMessage(winmsg::User, '/', 100), postedMessage(winmsg::User, -61, 100),
                 postedMessage(winmsg::User, -87, 100), postedMessage(winmsg::User, 0, 100)};
    EXPECT_EQ(winamp->messages(), expected);
}

TEST_F(Drivers, NadEnqueueIsOneCopyDataRecordWithoutTheZero)
{
    auto nad = run(kNadWindowClass);
    NadDriver(bus).enqueue("/x/song.mp3!"); // twelve characters
    const QList<LoggedMessage> got = nad->messages();
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0], sentMessage(winmsg::CopyData, 0, 1, "/x/song.mp3!"));
    // The record carries its own length, so no closing zero is counted: twelve characters, twelve
    // bytes.
    EXPECT_EQ(got[0].data.size(), 12);
}

TEST_F(Drivers, CommandsGoToTheLocatedWindow)
{
    struct Case {
        QString windowClass;
        // The drivers differ in type, so each case brings a way to make its own. A new one per
        // round has no window located yet, which the first checks rely on.
        std::function<std::unique_ptr<WindowDriver>()> make;
        QList<int> ids; // play, pause, stop, previous, next
    } cases[] = {
        {kWinampWindowClass, [&] { return std::make_unique<WinampDriver>(bus); },
         {40045, 40046, 40047, 40044, 40048}},
        {kNadWindowClass, [&] { return std::make_unique<NadDriver>(bus); },
         {40010, 40012, 40011, 40014, 40013}},
    };
    for (const Case &c : cases) {
        auto player = run(c.windowClass);
        auto driver = c.make();
        // Nothing located yet: play, pause and stop go nowhere.
        driver->play();
        driver->stop();
        // The window is there and could be found, yet nothing arrives: these calls do not look it
        // up on their own.
        EXPECT_TRUE(player->messages().isEmpty());

        ASSERT_TRUE(driver->locate());
        driver->play();
        driver->pause();
        driver->stop();
        driver->previous(); // previous and next locate by themselves
        driver->next();
        QList<LoggedMessage> expected;
        for (int id : c.ids)
            expected.append(sentMessage(winmsg::Command, id, 0));
        // Compared as a whole, which also shows that locate() itself leaves no message and that
        // the early calls were dropped, not kept for later.
        EXPECT_EQ(player->messages(), expected) << c.windowClass.toStdString();
    }
}

TEST_F(Drivers, PlayersThatAreNotRunningGetNothing)
{
    auto nad = run(kNadWindowClass); // only NAD runs
    WinampDriver winamp(bus);
    EXPECT_FALSE(winamp.locate());
    // enqueue and next do look for the window, find none and return without an error.
    winamp.enqueue("/a.mp3");
    winamp.next();
    EXPECT_FALSE(winamp.hasWindow());
    // A running player of another class must not be taken for the one looked for.
    EXPECT_TRUE(nad->messages().isEmpty());

    // A player that quit after the lookup: the command is lost quietly.
    NadDriver driver(bus);
    ASSERT_TRUE(driver.locate());
    // The player ends after it was located, so the next command goes to a window that no longer
    // exists and must neither throw nor hang.
    nad->stop();
    driver.stop();
    EXPECT_FALSE(NadDriver(bus).locate());
}

TEST_F(Drivers, WinampEnqueueOfAThousandFilesReachesASlowPlayerWholeAndInOrder)
{
    // A player that takes new connections only every 20 ms: each enqueue's
    // connection waits in its queue meanwhile.
    ServedWindow winamp(busFolder.path(), kWinampWindowClass, 0, std::chrono::milliseconds(20));
    ASSERT_TRUE(winamp.listening());
    QStringList sent;
    WinampDriver driver(bus);
    for (int i = 0; i < 1000; ++i) {
        sent.append(QStringLiteral("/music/track %1.mp3").arg(i));
        driver.enqueue(sent.last());
    }
    size_t expectedPackets = 0;
    // One message per character and one for the closing zero; "/music/track 0.mp3" has 18
    // characters and takes 19. Counting characters works only because these names are plain ASCII.
    for (const QString &path : sent)
        expectedPackets += size_t(path.size()) + 1;
    // The driver returns before the slow window has taken everything, so the test waits for the
    // full count before it reads the log.
    ASSERT_TRUE(waitUntil([&] { return winamp.packetCount() >= expectedPackets; }))
        << winamp.packetCount() << " of " << expectedPackets << " messages arrived";

    QStringList received;
    QByteArray name;
    for (const BusPacket &p : winamp.packets()) {
        // A zero ends a name. If messages of two enqueues had mixed, the names put together here
        // would be garbled and the comparison below would fail.
        if (p.wparam == 0) {
            received.append(QString::fromUtf8(name));
            name.clear();
        } else {
            name.append(char(p.wparam));
        }
    }
    EXPECT_EQ(received, sent);
}

// Every call is a separate start of the program with one switch. Until an executable is set, calls
// are dropped.
TEST(SoniqueDriver, EachOperationStartsTheExecutableWithItsSwitch)
{
    RecordingLauncher launcher;
    sonique_class sonique(launcher);
    sonique.play(); // no executable yet: nothing
    EXPECT_TRUE(launcher.starts.isEmpty());

    sonique.setExecutable("/opt/sonique/sonique");
    sonique.stop();
    sonique.play();
    sonique.pause();
    sonique.next();
    sonique.previous();
    // The path is an argument of its own after the switch, so its spaces need no quoting.
    sonique.enqueue("/My Music/a b.mp3");
    const QString exe = "/opt/sonique/sonique";
    EXPECT_EQ(launcher.starts, (QList<RecordingLauncher::Start>{
                                   {exe, {"-stop"}},
                                   {exe, {"-play"}},
                                   {exe, {"-pause"}},
                                   {exe, {"-seeknext"}},
                                   {exe, {"-seekprev"}},
                                   {exe, {"-appendonly", "/My Music/a b.mp3"}}}));
}

TEST(TempPlaylist, PathsOnePerLineWithCrLf)
{
    QTemporaryDir dir;
    const QString temp = dir.path() + "/temp_playlist.m3u";
    writeTempPlaylist(temp, {"/a/one.mp3", "/b/two three.mp3"});
    QFile file(temp);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "/a/one.mp3\r\n/b/two three.mp3\r\n");
    // Closed before the same path is written again; the checks that follow open or look it up
    // anew.
    file.close();

    writeTempPlaylist(temp, {}); // an empty list leaves an empty file
    EXPECT_TRUE(QFile::exists(temp));
    EXPECT_EQ(QFile(temp).size(), 0);

    // A missing folder is not created: the write throws.
    EXPECT_THROW(writeTempPlaylist(dir.path() + "/missing/temp_playlist.m3u", {"/a.mp3"}), TarvoError);
}

// VLC reads the list's lines as URIs: it gets file URIs, percent-encoded
// byte for byte; the others the paths as they are. A name with a line break
// cannot be one line: it is left out, and told.
TEST(TempPlaylist, UrisForVlcAndNamesWithALineBreakLeftOut)
{
    QTemporaryDir dir;
    const QString temp = dir.path() + "/temp_playlist.m3u";
    // The first name holds what a URI reader would misread: a literal %41 would decode to A, and #
    // would begin a fragment. So % becomes %25, giving %2541, and # becomes %23.
    const QStringList paths = {"/m/a%41b #c%zz.mp3", pathFromNative("/m/caf\xe9.mp3"), "/m/two\nlines.mp3",
                               QString::fromUtf8("/m/\u00e9t\u00e9.mp3")};
    const struct {
        const char *executable;
        QByteArray list;
    } cases[] = {
        {"/usr/bin/vlc", "file:///m/a%2541b%20%23c%25zz.mp3\r\nfile:///m/caf%E9.mp3\r\nfile:///m/%C3%A9t%C3%A9.mp3\r\n"},
        {"/usr/bin/audacious", "/m/a%41b #c%zz.mp3\r\n/m/caf\xe9.mp3\r\n/m/\xc3\xa9t\xc3\xa9.mp3\r\n"},
    };
    for (const auto &c : cases) {
        // The names left out are the return value. They are the same for both players, since a
        // line break is refused whatever form the lines take.
        EXPECT_EQ(writeTempPlaylist(temp, paths, c.executable), QStringList{"/m/two\nlines.mp3"}) << c.executable;
        QFile file(temp);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), c.list) << c.executable;
    }
}

TEST(Launcher, PlayersGetTheSwitchThatMakesTheFileTheirList)
{
    const QString temp = "/opt/tarvo/temp_playlist.m3u";
    const QString players = "/run/user/1000/tarvo-players/i0123456789abcdef/";
    // MPlayer takes a suboption value with its length in front, as %length%value. The length is in
    // bytes of the encoded path: 59 here, giving file=%59% and then the path.
    const QString fifo = players + "mplayer.fifo";
    // The program's own file name decides, not its folder: mplayer-gui in /opt/mplayer gets the
    // bare path. So do players without a special case and an empty name.
    struct Case {
        QString executable;
        QStringList arguments;
    } cases[] = {
        {"/usr/bin/mplayer",
         {"-slave", "-idle", "-input", QString("file=%%1%").arg(QFile::encodeName(fifo).size()) + fifo, "-playlist", temp}},
        {"/usr/bin/mpg123", {"-@", temp}},
        {"/usr/bin/strawberry", {"-l", temp}},
        {"/usr/bin/clementine", {"-l", temp}},
        {"/usr/bin/audacious", {temp}},
        {"/usr/bin/mpv", {"--input-ipc-server=" + players + "mpv.socket", temp}},
        {"/opt/mplayer/mplayer-gui", {temp}},
        {"", {temp}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(playlistArguments(c.executable, temp, players), c.arguments) << c.executable.toStdString();
}

// MPlayer's command pipe: made anew (mode 0600, a pipe) whatever stood at
// its place, in the window's private players folder (made with its parent
// where missing), its path one suboption even with a ":" in it; in a folder
// open to others there is none.
TEST(Launcher, MPlayerIsStartedInSlaveModeOnAPrivatePipe)
{
    QTemporaryDir runtime;
    // A colon and a comma in the path would cut the suboption short if the length in front of it
    // did not cover them.
    const QString folder = runtime.path() + "/run:time,1";
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Has to be set before the players folder is asked for, as that path is derived from it.
    ScopedEnv env("XDG_RUNTIME_DIR", QFile::encodeName(folder));
    const QString players = instancePlayerFolder("i0123456789abcdef");
    ASSERT_EQ(players, folder + "/tarvo-players/i0123456789abcdef/");
    const QString fifo = players + "mplayer.fifo";
    // This first call also makes the folder, which the rounds below need in order to plant
    // something in it.
    ASSERT_EQ(mplayerControlFifo(players), fifo);
    const QString temp = "/t/temp_playlist.m3u";
    const QStringList slave = {"-slave", "-idle", "-input",
                               QString("file=%%1%").arg(QFile::encodeName(fifo).size()) + fifo};
    // The open folder has to stay last: its permissions are not put back, so a later round would
    // find it still open to others.
    for (const char *planted : {"nothing", "a file", "a pipe", "an open folder"}) {
        const QByteArray what(planted);
        // Takes away the pipe of the round before, so that each round starts from just what it
        // plants.
        QFile::remove(fifo);
        if (what == "a file")
            QFile(fifo).open(QIODevice::WriteOnly);
        if (what == "a pipe")
            ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        if (what == "an open folder")
            QFile::setPermissions(players, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                         QFile::ReadOther | QFile::ExeOther);
        RecordingLauncher launcher;
        launchWithTempPlaylist(launcher, "/usr/bin/mplayer", temp, players);
        ASSERT_EQ(launcher.starts.size(), 1);
        struct stat st;
        if (what == "an open folder") {
            // Without a private pipe MPlayer still gets its list, but none of the slave mode
            // switches.
            EXPECT_EQ(launcher.starts[0].arguments, (QStringList{"-playlist", temp}));
            EXPECT_NE(::lstat(QFile::encodeName(fifo).constData(), &st), 0);
            continue;
        }
        EXPECT_EQ(launcher.starts[0].arguments, slave + QStringList({"-playlist", temp})) << planted;
        // lstat does not follow links, so a symbolic link to a pipe elsewhere would not pass as
        // the pipe itself.
        ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &st), 0) << planted;
        EXPECT_TRUE(S_ISFIFO(st.st_mode)) << planted;
        EXPECT_EQ(st.st_mode & 0777, 0600u) << planted;
    }
}

TEST(Launcher, TheTemporaryPlaylistIsOneArgument)
{
    LaunchLog log;
    QTemporaryDir dir;
    const QString temp = dir.path() + "/Program Files; $(x)/temp_playlist.m3u";
    QtProcessLauncher launcher;
    // A started player yields a positive number, while an empty result means that nothing was
    // started; value_or(0) turns that into a failed check.
    EXPECT_GT(launchWithTempPlaylist(launcher, standInPlayerPath(), temp, dir.path() + "/players/").value_or(0), 0);
    EXPECT_EQ(log.waitFor(1), (QList<QStringList>{{temp}}));

    // No player chosen: nothing starts and nothing is said.
    EXPECT_FALSE(launchWithTempPlaylist(launcher, QString(), temp, dir.path() + "/players/"));
}
