/*
 * Runs the play, stop and enqueue commands through a Players object and checks what comes out at
 * its three ends: the bytes of the temporary playlist, the programs started and the messages that
 * reach a player's window. Most tests select a player, fill the playlist, call one command and
 * then compare whole logs, so an extra start or message fails as surely as a missing one. Enqueued
 * names travel in the background, which is why finishEnqueues() comes before a window's log is
 * read. Tests that need real processes, a slow player or a vanishing window build their own
 * Players on another launcher or bus.
 */
#include "player_fixture.h"
#include "raised_error.h"

#include "formats/m3u.h"
#include "library/saved_playlists.h"
#include "platform/atomic_file.h"
#include "platform/errors.h"
#include "platform/native_path.h"
#include "platform/process_launcher.h"
#include "players/player_commands.h"
#include "players/player_drivers.h"

#include "platform/native_file.h"
#include "players/players.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

using namespace tarvo;
using namespace tarvo::testing;

namespace {

class Commands : public PlayerFixture {
protected:
    QString temp() const { return state.paths.tempPlaylist; }
    // Reads the selection at the moment of the call, so it has to be called after selectPlayer().
    // It describes the plain case, with the list's path as the sole argument.
    RecordingLauncher::Start startedWithTempPlaylist() const
    {
        return {players.selection.selectedExecutable(), {temp()}};
    }
};

// For results whose order is not fixed. The list is taken by value, so the caller's stays as it
// was, and duplicates are kept, so an entry that came twice or not at all still shows up.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// Draws the given numbers in turn.
RandomSource scripted(std::vector<uint32_t> draws)
{
    // The position lives in the closure and moves on with each call. at() throws once the numbers
    // run out, so code that draws more often than scripted fails instead of reading past the end.
    return [draws = std::move(draws), i = size_t(0)]() mutable { return draws.at(i++); };
}

} // namespace

TEST_F(Commands, PlayCurrentPlaylist)
{
    selectPlayer(7); // MM Jukebox
    playCurrentPlaylist(state, players);
    // An empty playlist is turned down before anything is written or started; the prompt is the
    // only effect.
    EXPECT_EQ(prompts.messages(), QStringList{"There is nothing in your playlist."});
    EXPECT_FALSE(tempPlaylistExists());
    EXPECT_TRUE(launcher.starts.isEmpty());

    setPlaylist({"/m/one.mp3", "/m/two words.mp3"});
    playCurrentPlaylist(state, players);
    // Every line ends in CR LF, the last one too, and a space in a name is neither quoted nor
    // escaped.
    EXPECT_EQ(tempPlaylist(), "/m/one.mp3\r\n/m/two words.mp3\r\n");
    EXPECT_EQ(launcher.starts, QList{startedWithTempPlaylist()});
}

// A name with a line break would be two lines of the list, which players
// take for two bogus entries: it is left out, and the message line says so.
TEST_F(Commands, PlayLeavesOutANameWithALineBreakAndSaysSo)
{
    QStringList messages;
    QObject::connect(&state.events, &AppEvents::messageLine, [&](const QString &text) { messages << text; });
    selectPlayer(7);
    // Two of the four names are unusable, one with a line feed and one with a bare carriage
    // return; either character alone is enough to leave a name out.
    setPlaylist({"/m/one.mp3", "/m/two\nlines.mp3", "/m/three.mp3", "/m/cr\r.mp3"});
    playCurrentPlaylist(state, players);
    EXPECT_EQ(tempPlaylist(), "/m/one.mp3\r\n/m/three.mp3\r\n");
    // Only the first name left out is spelled, with its break shown as a visible arrow so that the
    // message stays on one line; the others are counted. Two were left out here, hence "and 1
    // more".
    EXPECT_EQ(messages, QStringList{QString::fromUtf8("Left out of the list, as a name with a line break cannot be one "
                                                      "of its lines: /m/two\u21b5lines.mp3 and 1 more")});
    EXPECT_EQ(launcher.starts, (QList<RecordingLauncher::Start>{startedWithTempPlaylist()}));
}

TEST_F(Commands, PlaySelectedTakesTheSelectedEntriesInListOrder)
{
    selectPlayer(7);
    setPlaylist({"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"});
    playSelected(state, players);
    EXPECT_EQ(prompts.messages(), QStringList{"There is Nothing Selected."});
    EXPECT_TRUE(launcher.starts.isEmpty());

    // Selected from the bottom up on purpose: a.mp3 must still come before c.mp3, so the order of
    // selecting has no influence.
    state.playlist.selection().setSelected(2, true);
    state.playlist.selection().setSelected(0, true);
    playSelected(state, players);
    EXPECT_EQ(tempPlaylist(), "/m/a.mp3\r\n/m/c.mp3\r\n");
    EXPECT_EQ(launcher.starts, QList{startedWithTempPlaylist()});
}

TEST_F(Commands, PlaySelectedFilesTakesFileListRowsInListOrder)
{
    selectPlayer(7);
    for (const char *path : {"/d/1.mp3", "/d/2.mp3", "/d/3.mp3"})
        state.playlist.list().appendFileListPath(path);
    // The rows are given as 2, 0 but come out as 1.mp3, 3.mp3. They index the file list, not the
    // playlist, which is empty in this test.
    playSelectedFiles(state, players, {2, 0});
    EXPECT_EQ(tempPlaylist(), "/d/1.mp3\r\n/d/3.mp3\r\n");
    EXPECT_EQ(launcher.starts.size(), 1);
}

TEST_F(Commands, PlayThisFolderTakesEnabledTypesOnlyFromTheWholeTree)
{
    selectPlayer(7);
    // The type is enabled in capitals while the files end in .mp3 and .MP3; both have to match, so
    // case must not count.
    state.settings.enabledTypes = {"MP3"};
    const QString lower = program.write("music/lower.mp3");
    const QString upper = program.write("music/sub/UPPER.MP3");
    program.write("music/notes.txt");
    program.write("music/wave.wav");
    program.write("music/mp3"); // no extension at all
    state.currentFolder = program.path() + "music/";
    playThisPath(state, players);
    // Compared sorted, as the order in which the folder tree is walked is not part of what is
    // checked.
    EXPECT_EQ(sorted(decodeM3U(tempPlaylist())), sorted({lower, upper}));
    EXPECT_EQ(launcher.starts, QList{startedWithTempPlaylist()});
}

TEST_F(Commands, PlayAllPlaylistsInTheStoreOrderAndShuffled)
{
    selectPlayer(7);
    program.write("Playlists/a.m3u", "/p/a1.mp3\r\n/p/a2.mp3\r\n");
    // An empty saved playlist adds nothing and must not end the run: 2 + 0 + 3 entries are
    // expected.
    program.write("Playlists/b.m3u", "");
    program.write("Playlists/c.m3u", "/p/c1.mp3\r\n/p/c2.mp3\r\n/p/c3.mp3\r\n");
    // A list left by an earlier play. Its entry must be gone afterwards, so the new list replaces
    // the file and does not add to it.
    program.write("temp_playlist.m3u", "/old/entry.mp3\r\n");
    // Built from the same store functions the program uses, so the test follows their order and
    // does not fix one of its own.
    QStringList expected;
    for (const QString &name : savedPlaylistNames(state))
        expected += readSavedPlaylist(state, name);
    // Without this, a store that returned nothing would let the comparisons below pass with two
    // empty lists.
    ASSERT_EQ(expected.size(), 5);

    playAllPlaylists(state, players, false);
    EXPECT_EQ(decodeM3U(tempPlaylist()), expected);

    playAllPlaylists(state, players, true);
    // That the order changed is not checked: a fair shuffle of five entries may well return them
    // as they were.
    EXPECT_EQ(sorted(decodeM3U(tempPlaylist())), sorted(expected)); // each exactly once
    EXPECT_EQ(launcher.starts, QList<RecordingLauncher::Start>(2, startedWithTempPlaylist()));
}

// A player that reads its playlist a moment after it was started.
struct SlowReader : RecordingLauncher {
    QList<std::optional<QByteArray>> read;
    // Set on the thread that starts the player and polled by the test's own thread, hence atomic.
    std::atomic<bool> starting{false};
    bool startDetached(const QString &program, const QStringList &arguments) override
    {
        starting = true;
        // Holds the time between start and reading open long enough for the next command to
        // overwrite the list, if it did not wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        read.append(readWholeFile(arguments.value(0)));
        return RecordingLauncher::startDetached(program, arguments);
    }
};

// Play All Playlists right after a long play whose list is still being
// written in the background: the player of that play still finds its list.
TEST_F(Commands, PlayAllPlaylistsLeavesTheListOfTheCommandBeforeToItsPlayer)
{
    selectPlayer(7);
    program.write("Playlists/a.m3u", "/p/a1.mp3\r\n");
    SlowReader slow;
    // A Players of its own, since the fixture's is tied to another launcher. No player is selected
    // in it, yet the second play still reaches the launcher, with an empty program name.
    Players slowPlayers(bus, slow);
    QStringList longList;
    for (int i = 0; i < 5000; ++i)
        longList.append(QStringLiteral("/long/%1.mp3").arg(i));
    slowPlayers.playWithTempPlaylist(state, temp(), longList, "/usr/bin/player");
    // The second command has to fall between the writing of the first list and its reading. Issued
    // earlier, it would meet a list not yet written and test something else.
    while (!slow.starting) // written; its player is being started
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    playAllPlaylists(state, slowPlayers, false);
    // The list of what was read is not guarded by a lock, so it may be looked at only once the
    // background work has ended.
    slowPlayers.finishPlaying();
    ASSERT_EQ(slow.read.size(), 2);
    EXPECT_EQ(slow.read[0], encodeM3U(longList));
    EXPECT_EQ(slow.read[1], encodeM3U({"/p/a1.mp3"}));
}

// A draw is reduced modulo the number of entries, as 4 % 3 = 1 shows. Position 0 ends up with B, 1
// with A and 2 with C, using up exactly the five scripted numbers.
TEST(Shuffle, DrawsAgainUntilAPositionIsFree)
{
    // A lands on 1, B draws 1 (taken) then 0, C draws 4 -> 1 (taken) then 2.
    EXPECT_EQ(shuffleEntries({"A", "B", "C"}, scripted({1, 1, 0, 4, 2})), (QStringList{"B", "A", "C"}));
    // No number may be drawn for an empty list; the empty script would throw at the first one.
    EXPECT_TRUE(shuffleEntries({}, scripted({})).isEmpty());
}

TEST(Shuffle, ListsLongerThanTheOldTableAreShuffledWhole)
{
    QStringList entries;
    for (int i = 0; i < 40000; ++i)
        entries.append(QString::number(i));
    // No scripted source is given, so the numbers are shuffleEntries' own. That 40000 entries come
    // back in their old order by chance can be ruled out in practice.
    const QStringList shuffled = shuffleEntries(entries, {});
    EXPECT_NE(shuffled, entries);
    EXPECT_EQ(sorted(shuffled), sorted(entries));
}

TEST_F(Commands, StopWithWinampOrNadSendsOneStopCommandAndWritesNothing)
{
    struct Case {
        int player;
        QString windowClass;
        int stopId;
    } cases[] = {{kWinampPlayer, kWinampWindowClass, 40047}, {kNadPlayer, kNadWindowClass, 40011}};
    for (const Case &c : cases) {
        // Lives for one round only, so the window of the first player is gone before the second
        // case begins.
        StandInPlayer player(busFolder.path(), c.windowClass);
        ASSERT_TRUE(player.ready());
        selectPlayer(c.player);
        stopPlayer(state, players);
        // The command is sent, not posted, and the log must hold nothing besides it.
        EXPECT_EQ(player.messages(), QList{sentMessage(winmsg::Command, c.stopId, 0)});
    }
    EXPECT_FALSE(tempPlaylistExists());
    EXPECT_TRUE(launcher.starts.isEmpty());
}

TEST_F(Commands, StopWithSoniqueStartsItWithTheStopSwitch)
{
    const QString sonique = installPlayer(kSoniquePlayer);
    selectPlayer(kSoniquePlayer);
    stopPlayer(state, players);
    // Stopping goes through a program start, not a window message, so no Sonique window is needed
    // here.
    EXPECT_EQ(launcher.starts, (QList<RecordingLauncher::Start>{{sonique, {"-stop"}}}));
    EXPECT_FALSE(tempPlaylistExists());
}

TEST_F(Commands, StopWithAnyOtherPlayerHandsItAnEmptyPlaylist)
{
    selectPlayer(7); // MM Jukebox
    stopPlayer(state, players);
    // The file must exist and be empty: the player is started on it as for any play, and so
    // replaces its list with nothing.
    EXPECT_TRUE(tempPlaylistExists());
    EXPECT_TRUE(tempPlaylist().isEmpty());
    EXPECT_EQ(launcher.starts, QList{startedWithTempPlaylist()});
}

TEST_F(Commands, StopWithNoPlayerWritesTheEmptyPlaylistAndStartsNothing)
{
    stopPlayer(state, players);
    EXPECT_TRUE(tempPlaylistExists());
    // The launcher is still called, with an empty program name, which this one merely records.
    // With QtProcessLauncher an empty name starts nothing.
    EXPECT_EQ(launcher.starts, (QList<RecordingLauncher::Start>{{QString(), {temp()}}}));
    EXPECT_TRUE(prompts.asked.isEmpty());
}

TEST_F(Commands, UnwritableTemporaryPlaylistIsReported)
{
    selectPlayer(7);
    setPlaylist({"/m/a.mp3"});
    const QString usual = state.paths.tempPlaylist;
    // The folder does not exist, so the file cannot be created. The error has to come before the
    // launch, or a player would be started on a missing list.
    state.paths.tempPlaylist = program.path() + "no such folder/temp_playlist.m3u";
    EXPECT_THROW(playCurrentPlaylist(state, players), TarvoError);
    EXPECT_TRUE(launcher.starts.isEmpty());

    // A full disk: the player is not handed a list cut short.
    state.paths.tempPlaylist = usual;
    // The old list is what the failed write is measured against: it must survive whole, so the new
    // content cannot be written straight over it.
    program.write("temp_playlist.m3u", "/old/entry.mp3\r\n");
    const ShortWriteForTesting fullDisk(4);
    EXPECT_EQ(raisedError([&] { playCurrentPlaylist(state, players); }), "Unable to write to " + usual);
    EXPECT_EQ(tempPlaylist(), "/old/entry.mp3\r\n");
    EXPECT_TRUE(launcher.starts.isEmpty());
}

TEST_F(Commands, EnqueueIntoARunningWinampOrNad)
{
    // Both windows are open at once, so a name that went to the wrong one would show in its log.
    StandInPlayer winamp(busFolder.path(), kWinampWindowClass);
    StandInPlayer nad(busFolder.path(), kNadWindowClass);
    ASSERT_TRUE(winamp.ready() && nad.ready());
    // The second list holds the selected positions: only /b.mp3 is selected. Enqueuing the
    // playlist ignores that, enqueuing the selection takes this one entry.
    setPlaylist({"/a.mp3", "/b.mp3", "/c.mp3"}, {1});

    selectPlayer(kWinampPlayer);
    enqueuePlaylist(state, players);
    // WinAMP gets a name one byte per message with a zero after it, so each of these six-character
    // paths takes seven messages, 21 for the three.
    QList<LoggedMessage> names;
    for (const char *path : {"/a.mp3", "/b.mp3", "/c.mp3"}) {
        for (char c : QByteArray(path))
            names.append(postedMessage(winmsg::User, c, 100));
        names.append(postedMessage(winmsg::User, 0, 100));
    }
    players.finishEnqueues(); // the names go over off the window's thread
    // The first argument is a number that runs on over the enqueues of one Players, even when the
    // player changes: 1 here, 2 for NAD below. The second is the count of files.
    const QList<LoggedMessage> expected = enqueueBatch(1, 3, names);
    EXPECT_EQ(winamp.messages(), expected);

    selectPlayer(kNadPlayer);
    enqueueSelected(state, players);
    players.finishEnqueues();
    EXPECT_EQ(nad.messages(), enqueueBatch(2, 1, {sentMessage(winmsg::CopyData, 0, 1, "/b.mp3")}));
    // The earlier log has not grown, so nothing of the second enqueue went to WinAMP.
    EXPECT_EQ(winamp.messages().size(), expected.size());
    EXPECT_TRUE(prompts.asked.isEmpty());
}

TEST_F(Commands, EnqueueIntoSoniqueStartsItOncePerEntry)
{
    LaunchLog log;
    // Real processes are started, so what is compared are the arguments as the started program
    // received them.
    QtProcessLauncher realLauncher;
    Players realPlayers(bus, realLauncher);
    realPlayers.selection.bindNames(kShippedPlayers);
    StandInPlayer sonique(busFolder.path(), kSoniqueWindowClass);
    ASSERT_TRUE(sonique.ready());
    installPlayer(kSoniquePlayer, standInPlayerPath());
    ASSERT_TRUE(realPlayers.selection.selectByLabel(state, kSoniquePlayer));

    // Quotes, a semicolon, $( ) and backquotes would be split or run by a shell. Arriving as one
    // unchanged argument, the name cannot have passed through one.
    const QString awkward = "/My Music/it's \"x\"; $(rm -rf ~) `id`.mp3";
    setPlaylist({"/m/a.mp3", awkward, "/m/c.mp3"}, {0, 1});
    enqueueSelected(state, realPlayers);
    // The two processes run side by side and may report in either order, so both lists are sorted
    // before they are compared.
    QList<QStringList> got = log.waitFor(2);
    std::sort(got.begin(), got.end());
    QList<QStringList> expected = {{"-appendonly", "/m/a.mp3"}, {"-appendonly", awkward}};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(got, expected);
    EXPECT_TRUE(prompts.asked.isEmpty());
    EXPECT_TRUE(sonique.messages().isEmpty());
}

// Names that are not UTF-8 reach every player under their own bytes: in the
// temporary playlist, as a command-line argument and in a copy-data record.
TEST_F(Commands, NamesThatAreNotUtf8ReachThePlayerByteForByte)
{
    // Each name holds bytes that do not form valid UTF-8. A hex escape swallows every hex digit
    // after it, so the character following one must not be a digit or a letter from a to f.
    const QByteArray latin1 = "/m/caf\xe9.mp3", unreadable = "/m/\x81\x8d\xff x.mp3";
    setPlaylist({pathFromNative(latin1), pathFromNative(unreadable)}, {0});
    selectPlayer(7);
    playCurrentPlaylist(state, players);
    EXPECT_EQ(tempPlaylist(), latin1 + "\r\n" + unreadable + "\r\n");

    StandInPlayer soniqueWindow(busFolder.path(), kSoniqueWindowClass);
    StandInPlayer nad(busFolder.path(), kNadWindowClass);
    ASSERT_TRUE(soniqueWindow.ready() && nad.ready());
    selectPlayer(kSoniquePlayer);
    // Drops the start made by the play above, so that the single start counted below is Sonique's.
    launcher.starts.clear();
    enqueueSelected(state, players);
    players.finishEnqueues();
    ASSERT_EQ(launcher.starts.size(), 1);
    ASSERT_EQ(launcher.starts[0].arguments.size(), 2);
    // Argument 0 is the switch, argument 1 the name; it is turned back into native bytes, as
    // comparing the QString would not show what the system is given.
    EXPECT_EQ(nativePath(launcher.starts[0].arguments[1]), latin1);

    selectPlayer(kNadPlayer);
    enqueueSelected(state, players);
    players.finishEnqueues();
    EXPECT_EQ(nad.messages(), enqueueBatch(2, 1, {sentMessage(winmsg::CopyData, 0, 1, latin1)}));
}

TEST_F(Commands, EnqueueWithoutASuitableRunningPlayerSaysSo)
{
    // The two texts differ only near the end, "must be selected" against "is selected", so the
    // test also shows which command spoke.
    const QString selectedText =
        "This feature only works when WinAMP or NAD is running and must be selected.";
    const QString playlistText =
        "This feature only works when WinAMP or NAD is running and is selected.";
    setPlaylist({"/a.mp3"}, {0});
    enqueuePlaylist(state, players); // nothing highlighted
    enqueueSelected(state, players);
    EXPECT_EQ(prompts.messages(), (QStringList{playlistText, selectedText}));

    selectPlayer(kWinampPlayer); // selected, not running
    enqueueSelected(state, players);
    StandInPlayer sonique(busFolder.path(), kSoniqueWindowClass);
    ASSERT_TRUE(sonique.ready());
    selectPlayer(kSoniquePlayer);
    // Removed after the player was selected, so the missing program has to be noticed by the
    // enqueue itself.
    QFile::remove(state.settings.playerLocations[kSoniquePlayer]); // running, but its program is gone
    enqueueSelected(state, players);
    // The prompts add up over the test: two from the first part, then one for each of the two
    // refused enqueues.
    EXPECT_EQ(prompts.messages(), (QStringList{playlistText, selectedText, selectedText, selectedText}));
    EXPECT_TRUE(launcher.starts.isEmpty());
}

namespace {

// A bus on which WinAMP's window takes a number of posted messages and is
// gone after them, as when the player or its bridge ends half-way.
class ClosingBus : public WindowBus {
public:
    explicit ClosingBus(int posts) : m_left(std::make_shared<int>(posts)) {}
    std::unique_ptr<WindowLink> findWindow(const QString &windowClass) override
    {
        // Once the count is used up the window cannot be found again either. The count may be
        // below zero by then, as a refused post still lowers it.
        if (windowClass != kWinampWindowClass || *m_left <= 0)
            return nullptr;
        return std::make_unique<Link>(m_left);
    }

private:
    struct Link : WindowLink {
        explicit Link(std::shared_ptr<int> left) : left(std::move(left)) {}
        bool post(uint32_t, int64_t, int64_t, QByteArrayView) override { return (*left)-- > 0; }
        // Sent messages are answered with 0 and do not use up the count; only posts do.
        std::optional<int64_t> send(uint32_t, int64_t, int64_t, QByteArrayView) override { return 0; }
        std::shared_ptr<int> left;
    };
    // Shared by the bus and its links, so a new connection goes on with what is left and does not
    // start afresh.
    std::shared_ptr<int> m_left;
};

} // namespace

TEST_F(Commands, AnEnqueueWhoseWindowGoesHalfWaySaysHowManyFilesWentAndTriesNoMore)
{
    ClosingBus closing(1 + 2 * 7 + 3); // the batch's opening, two files of six characters, half of the third
    Players cut{closing, launcher};
    cut.selection.bindNames(kShippedPlayers);
    // The program in WinAMP's place is called audacious, and it is this file name that the message
    // shows.
    installPlayer(kWinampPlayer, program.write("players/audacious", "#"));
    ASSERT_TRUE(cut.selection.selectByLabel(state, kWinampPlayer));
    QStringList messages;
    QObject::connect(&state.events, &AppEvents::messageLine, [&](const QString &text) { messages << text; });
    setPlaylist({"/a.mp3", "/b.mp3", "/c.mp3", "/d.mp3", "/e.mp3"}, {});

    enqueuePlaylist(state, cut);
    cut.finishEnqueues();
    // The third name was cut after three of its seven messages and does not count as handed over;
    // the fourth and fifth are not tried.
    EXPECT_EQ(messages, QStringList{"audacious stopped taking files: 2 of 5 files were handed over."});
    EXPECT_TRUE(prompts.asked.isEmpty());
}
