// The auto playlister's settings load part and detection scan, with real
// folders and a real watcher; players are reached through a recording bus.
#include "autoplaylister/auto_playlister.h"
#include "autoplaylister/fsnotify.h"

#include "app_fixture.h"
#include "core/error_report.h"
#include "core/language_texts.h"
#include "formats/m3u.h"
#include "platform/file_walker.h"
#include "platform/message_bus.h"
#include "platform/process_launcher.h"
#include "players/player_drivers.h"
#include "players/players.h"
#include "pump.h"
#include "test_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <unistd.h>

using namespace tarvo;
using namespace tarvo::testing;

namespace {

// The position in this list is the player's label: 0 is WinAMP and 5 is NAD. The enqueue test
// relies on these numbers, so a new name belongs at the end.
const QStringList kPlayers = {"WinAMP", "Sonique", "Audioactive", "Unreal Player", "K-jofol", "NAD",
                              "Aries Breathe"};

// Windows that exist on the bus, and every message they were given.
class RecordingBus : public WindowBus {
public:
    // The packet's data is copied into a QByteArray, so it stays readable after the sender's
    // buffer is gone.
    struct Message {
        QString windowClass;
        BusPacket packet;
    };
    // Window classes that findWindow() answers for; a test fills this to decide which players seem
    // to be open.
    QStringList running;
    QStringList lookups;
    QList<Message> messages;

    std::unique_ptr<WindowLink> findWindow(const QString &windowClass) override
    {
        // Noted before the check, so a search for a window that does not exist is recorded too. An
        // empty list therefore proves that nobody even looked.
        lookups << windowClass;
        if (!running.contains(windowClass))
            return nullptr;
        // The link writes into this bus through a reference and must not outlive it.
        return std::make_unique<Link>(*this, windowClass);
    }

    // The paths WinAMP was given one character at a time.
    QStringList winampPaths() const
    {
        QStringList paths;
        QByteArray current;
        for (const Message &m : messages) {
            // The characters of the names, not the batch around them.
            if (m.windowClass != kWinampWindowClass || m.packet.msg != winmsg::User || m.packet.lparam != 100)
                continue;
            if (m.packet.wparam == 0) {
                paths << QFile::decodeName(current);
                current.clear();
            } else {
                current += char(m.packet.wparam);
            }
        }
        return paths;
    }
    QStringList nadPaths() const
    {
        QStringList paths;
        for (const Message &m : messages)
            if (m.windowClass == kNadWindowClass && m.packet.msg == winmsg::CopyData)
                paths << QFile::decodeName(m.packet.data);
        return paths;
    }

private:
    class Link : public WindowLink {
    public:
        Link(RecordingBus &bus, QString windowClass) : m_bus(bus), m_class(std::move(windowClass)) {}
        bool post(uint32_t msg, int64_t w, int64_t l, QByteArrayView data) override
        {
            m_bus.messages.append({m_class, {BusPacket::Posted, msg, w, l, data.toByteArray()}});
            return true;
        }
        // Answers 1, so the caller sees a window that replied; an empty optional would mean there
        // was no answer to read.
        std::optional<int64_t> send(uint32_t msg, int64_t w, int64_t l, QByteArrayView data) override
        {
            m_bus.messages.append({m_class, {BusPacket::Sent, msg, w, l, data.toByteArray()}});
            return 1;
        }

    private:
        RecordingBus &m_bus;
        QString m_class;
    };
};

// Reports success without starting a process, so no test can launch a real player.
class NoLauncher : public ProcessLauncher {
public:
    bool startDetached(const QString &, const QStringList &) override { return true; }
};

struct AutoPlaylisterTest : ::testing::Test {
    AppFixture app;
    AppState &state = app.state;
    TestFolder downloads;
    // As the folder browser gives it: no trailing "/".
    QString dir = downloads.path().chopped(1);
    RecordingBus bus;
    NoLauncher launcher;
    Players players{bus, launcher};
    TFSNotify watcher;
    AutoPlaylister autoPlaylister;
    // Counts change events from the watcher, not finished scans; calls made straight to the
    // playlister do not raise it.
    int scans = 0;
    QStringList handled;
    QStringList errors;

    // The reporter is global and holds a pointer to this fixture, so it has to be removed before
    // the fixture is gone.
    ~AutoPlaylisterTest() override { setErrorReporter({}); }

    AutoPlaylisterTest()
    {
        AutoPlaylister::configureWatcher(watcher);
        // As the main window does: the scan runs elsewhere, the new files are
        // handled here.
        watcher.setOnChange([this](QObject *) {
            ++scans;
            autoPlaylister.changeEvent(state, players);
        });
        autoPlaylister.setOnScanHandled([this](const QStringList &files) {
            // The scan may run on another thread, but playlists and widgets belong to this one.
            EXPECT_EQ(QThread::currentThread(), qApp->thread());
            handled += files;
        });
        setErrorReporter([this](const QString &message) { errors << message; });
        state.resources.playerNames = kPlayers;
        // One blank location for each player, so that highlight() can fill in an entry by its
        // label.
        state.settings.playerLocations = QStringList(kPlayers.size(), QString());
        players.selection.bindNames(kPlayers);
    }

    // The settings load's part with these "AutoPlaylister" values.
    void load(AutoPlaylisterSettings values)
    {
        state.settings.autoPlaylister = std::move(values);
        autoPlaylister.settingsLoad(state, watcher);
        autoPlaylister.knownFiles(); // as once the walk of the known files is over
        ASSERT_TRUE(untilWatching(watcher));
    }
    static AutoPlaylisterSettings watching(const QString &dir)
    {
        AutoPlaylisterSettings s;
        s.enabled = true;
        s.dir = dir;
        s.addCurrentPlaylist = true;
        return s;
    }

    QString file(const QString &relative) const { return downloads.path() + relative; }
    QString put(const QString &relative) const { return downloads.write(relative, "x"); }
    // Runs the scan directly and returns the new files at once, with no watcher event or event
    // loop involved.
    QStringList scanNow() { return autoPlaylister.detectionScan(state, players); }
    void highlight(int label)
    {
        // Gives the player an existing file as its location before it is selected.
        state.settings.playerLocations[label] = app.folder.write("bin/player" + QString::number(label));
        ASSERT_TRUE(players.selection.selectByLabel(state, label));
    }
};

TEST(KnownFilesTest, LettersCaseDoesNotMatter)
{
    KnownFiles known;
    EXPECT_TRUE(known.insert("/home/Me/Downloads/Song.MP3"));
    EXPECT_TRUE(known.contains("/HOME/me/downloads/song.mp3"));
    // insert() tells whether the path was new. This spelling differs only in case from the first
    // one, so it is refused and the size stays 1.
    EXPECT_FALSE(known.insert("/home/me/downloads/SONG.mp3"));
    EXPECT_FALSE(known.contains("/home/me/downloads/other.mp3"));
    EXPECT_EQ(known.size(), 1);
    known.clear();
    EXPECT_FALSE(known.contains("/home/Me/Downloads/Song.MP3"));
}

TEST_F(AutoPlaylisterTest, ANewFileInASubfolderIsAppendedExactlyOnce)
{
    const QString old = put("old.mp3");
    put("albums/earlier.mp3");
    load(watching(dir));
    // The load records what is already there, subfolders included: old.mp3 and albums/earlier.mp3.
    EXPECT_EQ(autoPlaylister.knownFiles().size(), 2);
    EXPECT_EQ(autoPlaylister.initialScanRoot(), dir);
    EXPECT_EQ(autoPlaylister.autoPlaylistScanRoot(), dir);

    // A download: a temporary name first, then the final one.
    const QString part = put("albums/new/song.mp3.part");
    const QString song = file("albums/new/song.mp3");
    ASSERT_TRUE(QFile::rename(part, song));
    ASSERT_TRUE(pumpUntil([&] { return app.paths() == QStringList{song}; }));
    // Kept so that the wait below can tell that the next changes really caused an event. Without
    // it, an unchanged list might only mean that nothing had been noticed yet.
    const int scansSoFar = scans;
    put("albums/new/cover.jpg");
    QFile::remove(old); // a deletion changes nothing
    ASSERT_TRUE(pumpUntil([&] { return scans > scansSoFar; }));
    // Goes on pumping after the expected result, so that a late second append would still show.
    pumpFor(kQuiet);
    EXPECT_EQ(app.paths(), QStringList{song});
    EXPECT_EQ(handled, QStringList{song});
    EXPECT_EQ(state.playlist.column0Caption(), "Media Names   (Total Files 1)");
    EXPECT_TRUE(autoPlaylister.knownFiles().contains(song));
    // Deleted and made again under the same name: still known.
    QFile::remove(song);
    put("albums/new/song.mp3");
    pumpFor(kQuiet);
    EXPECT_EQ(handled, QStringList{song});
}

// Every Options OK loads the settings: the walk of a download folder's
// lifetime of files runs off this thread, and a file that comes meanwhile
// is judged once the known files are in.
TEST_F(AutoPlaylisterTest, SettingsLoadWalksTheFolderOffThisThread)
{
    put("old.mp3");
    std::atomic<bool> released{false}, heldTooLong{false};
    autoPlaylister.setWalkerForTesting([&](const QString &root, const std::function<bool(const QString &)> &onFile) {
        for (int waited = 0; !released && waited < 3000; ++waited)
            QThread::msleep(1);
        heldTooLong = !released;
        walkFiles(root, WalkOptions{}, onFile);
    });
    state.settings.autoPlaylister = watching(dir);
    autoPlaylister.settingsLoad(state, watcher);
    EXPECT_TRUE(autoPlaylister.knownFilesPending());
    ASSERT_TRUE(untilWatching(watcher));
    const QString fresh = put("fresh.mp3");
    pumpFor(kQuiet);
    EXPECT_TRUE(handled.isEmpty()); // not before the known files are in
    released = true;
    ASSERT_TRUE(pumpUntil([&] { return !handled.isEmpty(); }));
    EXPECT_FALSE(heldTooLong);
    EXPECT_EQ(handled, QStringList{fresh});
    EXPECT_EQ(autoPlaylister.knownFiles().size(), 2);
}

TEST_F(AutoPlaylisterTest, FilesPresentAtTheLastSettingsLoadAreNeverNew)
{
    put("before_start.mp3");
    load({}); // watcher off: nothing is scanned
    EXPECT_EQ(autoPlaylister.knownFiles().size(), 0);
    const QString whileOff = put("while_off.mp3");
    load(watching(dir));
    // before_start.mp3 and while_off.mp3 both count as known, because the set is filled at the
    // load that turns the watcher on, not when the files were written.
    EXPECT_EQ(autoPlaylister.knownFiles().size(), 2);
    const QString fresh = put("fresh.mp3");
    ASSERT_TRUE(pumpUntil([&] { return !handled.isEmpty(); }));
    pumpFor(kQuiet);
    EXPECT_EQ(handled, QStringList{fresh});
    EXPECT_EQ(app.paths(), QStringList{fresh});
    EXPECT_FALSE(app.paths().contains(whileOff));
}

TEST_F(AutoPlaylisterTest, TurningTheWatcherOffStopsTheScans)
{
    load(watching(dir));
    AutoPlaylisterSettings off = watching(dir);
    off.enabled = false;
    load(off);
    EXPECT_FALSE(watcher.active());
    put("song.mp3");
    pumpFor(kQuiet);
    // The counter rises with each event, so zero shows that the events themselves have stopped,
    // not merely that nothing was added.
    EXPECT_EQ(scans, 0);
    EXPECT_TRUE(app.paths().isEmpty());
}

TEST_F(AutoPlaylisterTest, AMissingFolderIsNeverScannedAndKeepsTheKnownFiles)
{
    put("song.mp3");
    load(watching(dir));
    const QString missing = downloads.path() + "not_there";
    load(watching(missing));
    EXPECT_TRUE(watcher.active()); // the unhandled error leaves it so
    EXPECT_EQ(watcher.path(), missing);
    // The one known file is song.mp3 from the folder loaded before; the failed load has not
    // emptied the set.
    EXPECT_EQ(autoPlaylister.knownFiles().size(), 1);
    // The folder appears only after the load. That alone does not start a watch on it, so the file
    // inside causes no scan.
    QDir().mkpath(missing);
    put("not_there/new.mp3");
    pumpFor(kQuiet);
    EXPECT_EQ(scans, 0);
}

TEST_F(AutoPlaylisterTest, EnqueueGoesOnlyToAHighlightedWinampOrNad)
{
    bus.running = {kWinampWindowClass, kNadWindowClass};
    struct Case {
        int label; // -1: no player highlighted
        bool winamp, nad;
    };
    for (const Case c : {Case{-1, false, false}, Case{1, false, false}, Case{0, true, false},
                         Case{5, false, true}}) {
        SCOPED_TRACE(c.label);
        bus.lookups.clear();
        bus.messages.clear();
        if (c.label >= 0)
            highlight(c.label);
        AutoPlaylisterSettings s = watching(dir);
        s.enqueue = true;
        s.addCurrentPlaylist = false;
        load(s);
        const QString song = put(QStringLiteral("song%1.mp3").arg(c.label + 1));
        EXPECT_EQ(scanNow(), QStringList{song});
        players.finishEnqueues(); // the names go over off the window's thread
        EXPECT_EQ(bus.winampPaths(), c.winamp ? QStringList{song} : QStringList());
        EXPECT_EQ(bus.nadPaths(), c.nad ? QStringList{song} : QStringList());
        if (!c.winamp && !c.nad) {
            EXPECT_TRUE(bus.lookups.isEmpty());
        }
        EXPECT_TRUE(app.paths().isEmpty());
    }
    EXPECT_TRUE(app.prompts.asked.isEmpty());
}

TEST_F(AutoPlaylisterTest, ADisabledTypeStaysOutUntilASettingsLoadEnablesIt)
{
    state.settings.enabledTypes.removeAll("WAV");
    load(watching(dir));
    put("sound.wav");
    const QString song = put("song.mp3");
    EXPECT_EQ(scanNow(), QStringList{song});
    // A file of a disabled type is left out of the known files as well, not just out of the
    // result.
    EXPECT_FALSE(autoPlaylister.knownFiles().contains(file("sound.wav")));

    state.settings.enabledTypes.append("WAV");
    load(watching(dir));
    // The load's first scan now takes sound.wav in as already present. The detection scan after it
    // finds nothing, so enabling a type does not append files that were there before.
    EXPECT_TRUE(autoPlaylister.knownFiles().contains(file("sound.wav")));
    EXPECT_TRUE(scanNow().isEmpty());
}

TEST_F(AutoPlaylisterTest, NewFilesJoinTheNamedSavedPlaylistWhenItExists)
{
    const QString playlists = state.paths.playlistsFolder;
    struct Case {
        QString name;
        bool exists;
    };
    for (const Case &c : {Case{"", false}, Case{"Nope", false}, Case{"Downloads", true}}) {
        SCOPED_TRACE(c.name.toStdString());
        // Starts each case with an empty playlists folder, so a file found there at the end was
        // made by this case.
        QDir(playlists).removeRecursively();
        QDir().mkpath(playlists);
        if (c.exists) {
            ASSERT_TRUE(writeM3UFile(playlists + c.name + ".m3u", {"/music/earlier.mp3"}));
        }
        AutoPlaylisterSettings s = watching(dir);
        s.addCurrentPlaylist = false;
        s.addSavedPlaylist = true;
        s.savedPlaylist = c.name;
        load(s);
        // The case's name is part of the file name because the download folder is not emptied
        // between cases; a repeated name would already be known.
        const QString a = put("new/" + c.name + "a.mp3");
        const QString b = put("new/" + c.name + "b.mp3");
        const QStringList found = scanNow();
        ASSERT_EQ(found.size(), 2);
        if (c.exists) {
            // New entries go after the old one in the order the scan found them. That order
            // depends on the folder listing, so found is compared and not the order of writing.
            EXPECT_EQ(readM3UFile(playlists + c.name + ".m3u"),
                      QStringList({"/music/earlier.mp3"}) + found);
        } else {
            // An empty or unknown name must not create a playlist.
            EXPECT_TRUE(QDir(playlists).entryList(QDir::Files).isEmpty());
        }
    }
}

TEST_F(AutoPlaylisterTest, NamesThatDifferOnlyInCaseAreOneFile)
{
    load(watching(dir));
    put("Song.mp3");
    put("SONG.MP3");
    // On a case-sensitive file system these are two files, but they share one key in the known
    // files. Which of them is reported is not fixed, so only the number is checked.
    EXPECT_EQ(scanNow().size(), 1);
    EXPECT_EQ(app.paths().size(), 1);
}

TEST_F(AutoPlaylisterTest, ABulkCopyAddsEveryFileExactlyOnce)
{
    load(watching(dir));
    // Copied into a folder outside, then moved in, plus files written in place.
    QStringList expected;
    TestFolder elsewhere;
    for (int i = 0; i < 400; ++i)
        elsewhere.write(QStringLiteral("staging/album%1/%2.mp3").arg(i % 4).arg(i));
    // The whole tree arrives in one move, so its 400 files cause no events of their own and have
    // to be found by looking inside the new folder.
    ASSERT_TRUE(QFile::rename(elsewhere.path() + "staging", file("staging")));
    for (int i = 0; i < 400; ++i)
        expected << file(QStringLiteral("staging/album%1/%2.mp3").arg(i % 4).arg(i));
    // The 20 folders come into being just as files are written to them, so a file can exist before
    // its folder is watched. It must be found all the same, and only once.
    for (int i = 0; i < 2000; ++i)
        expected << put(QStringLiteral("bulk/d%1/%2.mp3").arg(i % 20).arg(i));
    // Waits for at least 2400 paths and not for exactly that many, so that a duplicate ends the
    // wait and shows in the comparison below.
    ASSERT_TRUE(pumpUntil([&] { return app.paths().size() >= expected.size(); }, 60000));
    pumpFor(kQuiet);
    QStringList got = app.paths();
    // Sorted because scans give no promise about order across folders.
    got.sort();
    expected.sort();
    EXPECT_EQ(got, expected);
    EXPECT_EQ(got.size(), qsizetype(QSet<QString>(got.begin(), got.end()).size()));
}

TEST_F(AutoPlaylisterTest, ALinkLoopInTheTreeNeitherHangsNorDuplicates)
{
    // The link made next, a/loop, points back to the watched folder. A walk that followed it would
    // meet a/loop/a/old.mp3, then a/loop/a/loop/a/old.mp3, and never end.
    put("a/old.mp3");
    ::symlink(QFile::encodeName(dir).constData(), QFile::encodeName(file("a/loop")).constData());
    load(watching(dir));
    EXPECT_EQ(autoPlaylister.knownFiles().size(), 1);
    const QString song = put("a/new.mp3");
    ASSERT_TRUE(pumpUntil([&] { return !app.paths().isEmpty(); }));
    pumpFor(kQuiet);
    EXPECT_EQ(app.paths(), QStringList{song});
}

TEST_F(AutoPlaylisterTest, AFolderDeletedWhileWatchedEndsQuietlyAndALoadRevivesIt)
{
    put("sub/old.mp3");
    load(watching(dir));
    ASSERT_TRUE(QDir(dir).removeRecursively());
    pumpFor(kQuiet);
    // The path is the same, but this is a new folder; the watch belonged to the deleted one, so
    // back.mp3 goes unnoticed.
    QDir().mkpath(dir);
    put("back.mp3");
    pumpFor(kQuiet);
    EXPECT_TRUE(app.paths().isEmpty());
    load(watching(dir)); // Apply in the Options dialog
    // The set is built afresh by this load: sub/old.mp3 is gone from it and back.mp3 is the one
    // entry, which is why only later.mp3 is appended.
    EXPECT_EQ(autoPlaylister.knownFiles().size(), 1);
    const QString song = put("later.mp3");
    ASSERT_TRUE(pumpUntil([&] { return !app.paths().isEmpty(); }));
    EXPECT_EQ(app.paths(), QStringList{song});
}

// A saved playlist that cannot be read fails its own step; the other steps
// and the other files go on, and a later file reaches the playlist once it
// can be read.
TEST_F(AutoPlaylisterTest, AFailingStepStopsNeitherTheOtherStepsNorTheOtherFiles)
{
    // A file nobody may read, the superuser included.
    const QString unreadable = "/proc/sys/vm/drop_caches";
    // The test needs a file that exists and still cannot be opened; where the system does not
    // offer one, it is skipped.
    if (!QFileInfo(unreadable).isFile() || QFile(unreadable).open(QIODevice::ReadOnly))
        GTEST_SKIP() << "/proc/sys/vm/drop_caches is not there or can be read";
    const QString playlist = state.paths.playlistsFolder + "Downloads.m3u";
    QDir().mkpath(state.paths.playlistsFolder);
    // Through the link the playlist exists but cannot be read, which is a different case from a
    // name with no playlist behind it.
    ASSERT_TRUE(QFile::link(unreadable, playlist));
    AutoPlaylisterSettings s = watching(dir);
    s.addSavedPlaylist = true;
    s.savedPlaylist = "Downloads";
    load(s);

    const QString a = put("a.mp3");
    const QString b = put("b.mp3");
    // watching() leaves the current playlist switched on, so both files must arrive there although
    // the saved playlist fails for them.
    ASSERT_TRUE(pumpUntil([&] { return app.paths().size() == 2; }));
    pumpFor(kQuiet);
    EXPECT_EQ(handled, QStringList({a, b}));
    EXPECT_TRUE(autoPlaylister.knownFiles().contains(a) && autoPlaylister.knownFiles().contains(b));
    ASSERT_FALSE(errors.isEmpty());
    EXPECT_EQ(errors.first(), "Cannot open file " + playlist);
    const qsizetype errorsSoFar = errors.size();

    // The playlist can be read again: the next file joins it, and nothing
    // more is reported.
    QFile::remove(playlist);
    // Removing the playlist took away only the link, so this writes an ordinary file in its place.
    ASSERT_TRUE(writeM3UFile(playlist, {"/music/earlier.mp3"}));
    const QString c = put("c.mp3");
    ASSERT_TRUE(pumpUntil([&] { return handled.contains(c); }));
    // Only c has joined: a and b are already known, and their failed step is not tried again.
    EXPECT_EQ(readM3UFile(playlist), QStringList({"/music/earlier.mp3", c}));
    EXPECT_EQ(errors.size(), errorsSoFar);
    EXPECT_EQ(app.paths(), QStringList({a, b, c}));
}

// Change events only start a scan; its new files are handled here later,
// and the events that come while it runs make one more scan, not one each.
TEST_F(AutoPlaylisterTest, ChangeEventsScanElsewhereAndAreHandledHereInTurn)
{
    load(watching(dir));
    // Switched off after the load, which would otherwise set it again from the settings.
    watcher.setActive(false); // the test raises the events itself
    int handOvers = 0;
    // Takes the place of the fixture's handler, in order to count the hand-overs as well as
    // collect the files.
    autoPlaylister.setOnScanHandled([&](const QStringList &files) {
        EXPECT_EQ(QThread::currentThread(), qApp->thread());
        ++handOvers;
        handled += files;
    });
    const QString first = put("first.mp3");
    autoPlaylister.changeEvent(state, players);
    EXPECT_TRUE(autoPlaylister.scanPending());
    // Nothing has pumped the event loop since the call, so the result cannot have been handed over
    // yet, however fast the scan was.
    EXPECT_TRUE(app.paths().isEmpty()) << "handled only once the scan is over";
    const QString second = put("second.mp3");
    autoPlaylister.changeEvent(state, players);
    autoPlaylister.changeEvent(state, players);
    ASSERT_TRUE(pumpUntil([&] { return !autoPlaylister.scanPending(); }));
    // Three events give two hand-overs: one for the scan already started and one for the two
    // events that came meanwhile. The second may bring an empty list, if the first scan was late
    // enough to see both files.
    EXPECT_EQ(handOvers, 2);
    EXPECT_EQ(app.paths(), handled) << "in the order the scans found them";
    // Sorted only now, after the order was compared, because either scan may have found
    // second.mp3.
    handled.sort();
    EXPECT_EQ(handled, QStringList({first, second}));

    // A settings load drops a scan that is still running: its folder or
    // types may be others now.
    put("dropped.mp3");
    autoPlaylister.changeEvent(state, players);
    AutoPlaylisterSettings off = watching(dir);
    off.enabled = false;
    load(off);
    pumpFor(kQuiet);
    EXPECT_FALSE(autoPlaylister.scanPending());
    // Still the two from before: dropped.mp3 was written before the load, but its scan no longer
    // counts.
    EXPECT_EQ(app.paths().size(), 2);
}

// Gone with a scan running: the scan ends and nothing is handled.
TEST_F(AutoPlaylisterTest, GoingAwayWhileAScanRunsIsClean)
{
    // Enough files to make it likely that the scan is still running when its owner is destroyed.
    for (int i = 0; i < 2000; ++i)
        put(QStringLiteral("many/%1/%2.mp3").arg(i % 50).arg(i));
    auto gone = std::make_unique<AutoPlaylister>();
    // Set by hand and not through load(), which would work on the fixture's own playlister and
    // watcher.
    state.settings.autoPlaylister = watching(dir);
    // This watcher has no change handler, so the only scan is the one the test asks for.
    TFSNotify quiet;
    gone->settingsLoad(state, quiet);
    put("new.mp3");
    gone->changeEvent(state, players);
    gone.reset();
    // Gives anything still queued for the destroyed object the chance to arrive, which must have
    // no effect.
    pumpFor(kQuiet);
    EXPECT_TRUE(app.paths().isEmpty());
}

// The system lets only two folders be watched: the user is told once, and a
// new file in a folder without a watch is still found by the periodic scan.
TEST_F(AutoPlaylisterTest, PastTheWatchLimitTheUserIsToldOnceAndTheRestIsScanned)
{
    put("a/b/c/old.mp3");
    watcher.setWatchLimit(2); // the folder itself and a; b and c go without
    // Limit, period and handler are all set before the load, since that is where the watch starts
    // and the limit is met.
    watcher.setLimitRescanPeriod(200);
    watcher.setOnWatchLimit([this](QObject *) { autoPlaylister.watchLimitReached(state); });
    load(watching(dir));
    ASSERT_TRUE(pumpUntil([&] { return !app.prompts.asked.isEmpty(); }));
    EXPECT_EQ(app.prompts.messages(), QStringList{LanguageTexts::defaultText(120)});
    EXPECT_EQ(app.prompts.asked.first().caption, "Tarvo");

    // The folder c has no watch, so writing here raises no event; only the periodic scan can bring
    // the file in.
    const QString song = put("a/b/c/new.mp3");
    ASSERT_TRUE(pumpUntil([&] { return !app.paths().isEmpty(); }));
    EXPECT_EQ(app.paths(), QStringList{song});

    // Apply in the Options dialog starts a new watch on the same folder: the
    // user knows already.
    load(watching(dir));
    pumpFor(kQuiet);
    // The new watch meets the same limit, yet the number of prompts stays at one.
    EXPECT_EQ(app.prompts.asked.size(), 1);
}

} // namespace
