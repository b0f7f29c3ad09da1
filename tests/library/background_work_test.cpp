// Lists long enough to be worked out off the user-interface thread, checked
// against the add-entry operation done one path at a time, as written: the
// order, what is in the list, the snapshot, the selection. Also when the
// next command comes before the work ended.
#include "library/saved_playlists.h"
#include "playlist/adding.h"
#include "playlist/editing.h"
#include "playlist/ordering.h"
#include "playlist/search.h"

#include "app_fixture.h"
#include "core/error_report.h"
#include "unreadable_file.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>

using namespace tarvo;
using tarvo::testing::AppFixture;
using tarvo::testing::UnreadableFile;

namespace {

// Everything a command leaves behind that the written behaviour defines.
struct Outcome {
    QStringList paths, listNames, names;
    QList<int> origins;
    QStringList snapshotPaths, snapshotListNames;
    std::vector<uint8_t> selection;
    int focus = -1;
    int rows = 0;

    static Outcome of(AppState &s)
    {
        const VirtualPlaylist &p = s.playlist;
        return {p.list().paths(),          p.list().listNames(),     p.displayNames(),
                p.list().origins(),        s.search.snapshotPaths(),   s.search.snapshotListNames(),
                p.selection().flags(),     p.selection().focused(),  p.rowCount()};
    }
    bool operator==(const Outcome &) const = default;
};

void PrintTo(const Outcome &o, std::ostream *os)
{
    *os << o.paths.size() << " entries, " << o.snapshotPaths.size() << " in the snapshot, "
        << o.rows << " rows, focus " << o.focus;
}

struct Background : ::testing::Test {
    // The same program folder for the command under test and for the
    // reference done one path at a time.
    AppFixture f, ref;
    QStringList lines;

    Background()
    {
        for (AppFixture *x : {&f, &ref})
            x->state.settings.addPlaylistContents = true;
        ref.state.paths = f.state.paths;
        // 2,400 files in 60 folders, listed with missing files, a type that
        // is not enabled and a playlist that lists further files.
        const QString inner = f.media("lists/inner.m3u");
        QFile innerFile(inner);
        innerFile.open(QIODevice::WriteOnly);
        for (int i = 0; i < 3; ++i)
            innerFile.write((f.media(QStringLiteral("inner/%1_x.mp3").arg(i)) + "\r\n").toUtf8());
        innerFile.close();
        for (int i = 0; i < 2400; ++i) {
            lines << f.media(QStringLiteral("lib/%1/track_%2.mp3").arg(i % 60).arg(i));
            if (i % 7 == 0)
                lines << f.folder.path() + QStringLiteral("lib/%1/gone_%2.mp3").arg(i % 60).arg(i);
            if (i % 11 == 0)
                lines << f.folder.path() + QStringLiteral("lib/%1/notes.txt").arg(i % 60);
            if (i == 1000)
                lines << inner;
        }
        writePlaylist("Big", lines);
        writePlaylist("Small", {lines[0], lines[5], lines[9]});
    }

    void writePlaylist(const QString &name, const QStringList &entries)
    {
        QFile file(f.state.paths.playlistsFolder + name + ".m3u");
        file.open(QIODevice::WriteOnly);
        for (const QString &e : entries)
            file.write((e + "\r\n").toUtf8());
    }

    // Runs the event loop until the work owed to the list is in (the
    // accessors would wait for it too; this lets it arrive as in the window).
    static void arrive(AppState &s)
    {
        QElapsedTimer clock;
        clock.start();
        while (s.playlist.work().pending() && clock.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        ASSERT_FALSE(s.playlist.work().pending());
    }

    // Opening a saved playlist as written: empty, every line through the
    // add-entry operation, count refresh, search.
    static void openOneByOne(AppFixture &x, const QString &name)
    {
        AppState &s = x.state;
        s.listMode = ListModeSavedPlaylist;
        emptyPlaylistAndSnapshot(s);
        for (const QString &line : readSavedPlaylist(s, name))
            addEntry(s, line, name);
        s.playlist.countRefresh();
        runSearch(s);
        s.currentPlaylistName = name;
    }

    // The filter as written: the list refilled from the snapshot entries
    // whose key contains the text, each row knowing its snapshot entry.
    static void filterOneByOne(AppState &s, const QString &text)
    {
        s.search.text = text;
        s.playlist.selection().clear();
        s.playlist.clearEntries();
        s.search.rebuildFlag = true;
        for (int i = 0; i < s.search.snapshotPaths().size(); ++i) {
            if (!text.isEmpty() && !upperKey(s.search.snapshotPaths()[i], s.settings.searchFileNameOnly)
                                        .contains(text.toUpper()))
                continue;
            const int before = s.playlist.count();
            addEntry(s, s.search.snapshotPaths()[i], s.search.snapshotListNames()[i]);
            for (int row = before; row < s.playlist.count(); ++row)
                s.playlist.list().setOriginAt(row, i);
        }
        s.search.rebuildFlag = false;
        s.playlist.countRefresh();
    }

    // Rows 3, 4 and 3000 selected, the focus on 4, before a command.
    static void selectSome(AppState &s)
    {
        s.playlist.selection().clear();
        for (int row : {3, 4, 3000})
            s.playlist.selection().setSelected(row, true);
        s.playlist.selection().setFocused(4);
    }

    // A list of 3,100 rows to start from.
    static void startFrom(AppFixture &x, const QStringList &paths)
    {
        x.putEntries(paths.mid(0, 3100), "Before");
    }
};

TEST_F(Background, OpeningAPlaylistGivesWhatAddingOneByOneGives)
{
    for (const int mode : {0, 2}) {
        SCOPED_TRACE(mode);
        for (AppFixture *x : {&f, &ref}) {
            x->state.playlist.clearEntries();
            startFrom(*x, lines);
            x->state.search.mode = mode;
            x->state.search.clearSnapshot();
            selectSome(x->state);
        }
        f.state.listMode = ListModeAllPlaylists;
        loadPlaylist(f.state, "Big");
        EXPECT_TRUE(f.state.playlist.work().pending()) << "worked out in the background";
        EXPECT_EQ(f.state.playlist.shownRowCount(), 0) << "the list shows no rows meanwhile";
        arrive(f.state);
        openOneByOne(ref, "Big");
        const Outcome got = Outcome::of(f.state);
        EXPECT_EQ(got, Outcome::of(ref.state));
        EXPECT_GT(got.paths.size(), 2000);
        EXPECT_EQ(got.paths.count(f.folder.path() + "inner/1_x.mp3"), 1) << "the listed playlist's files";
        EXPECT_EQ(got.selection[3] + got.selection[4], 2);
        EXPECT_EQ(got.focus, 4);
    }
}

TEST_F(Background, FilterKeystrokesGiveWhatAddingOneByOneGives)
{
    for (AppFixture *x : {&f, &ref}) {
        x->state.search.mode = 2;
        x->state.search.setSnapshot(lines, QStringList(lines.size(), "L"));
    }
    for (const QString text : {"track_1", "", "TRACK_2", "inner"}) {
        SCOPED_TRACE(text.toStdString());
        searchTextChanged(f.state, text);
        arrive(f.state);
        filterOneByOne(ref.state, text);
        EXPECT_EQ(Outcome::of(f.state), Outcome::of(ref.state));
    }
}

TEST_F(Background, ACommandBeforeTheWorkEndedFindsTheListAsIfItHadWaited)
{
    // Each command reaches the list before the open's result came in; the
    // reference opens and then runs the command.
    const std::vector<std::pair<const char *, std::function<void(AppState &)>>> commands = {
        {"sort", [](AppState &s) { sortAscendingCommand(s); }},
        {"add", [this](AppState &s) { addEntry(s, lines[1], "Extra"); }},
        {"select and delete",
         [](AppState &s) {
             s.playlist.selection().setSelected(7, true);
             deleteSelected(s);
         }},
        {"filter mode",
         [](AppState &s) {
             changeSearchMode(s);
             changeSearchMode(s);
         }},
        {"keystroke", [](AppState &s) { searchTextChanged(s, "track_3"); }},
    };
    for (const auto &[name, command] : commands) {
        SCOPED_TRACE(name);
        for (AppFixture *x : {&f, &ref}) {
            x->state.playlist.clearEntries();
            x->state.search = SearchState();
            x->state.listMode = ListModeAllPlaylists;
        }
        loadPlaylist(f.state, "Big");
        ASSERT_TRUE(f.state.playlist.work().pending());
        command(f.state);
        arrive(f.state);
        openOneByOne(ref, "Big");
        command(ref.state);
        EXPECT_EQ(Outcome::of(f.state), Outcome::of(ref.state));
    }
}

TEST_F(Background, ANewListOrKeystrokeReplacesWorkStillGoingOn)
{
    // Another playlist opened before the first one came in: as if only it
    // had been opened.
    f.state.listMode = ref.state.listMode = ListModeAllPlaylists;
    loadPlaylist(f.state, "Big");
    ASSERT_TRUE(f.state.playlist.work().pending());
    loadPlaylist(f.state, "Small");
    arrive(f.state);
    openOneByOne(ref, "Small");
    EXPECT_EQ(Outcome::of(f.state), Outcome::of(ref.state));

    // Delete All: nothing of the open remains.
    loadPlaylist(f.state, "Big");
    deleteAll(f.state);
    arrive(f.state);
    EXPECT_EQ(f.state.playlist.count(), 0);
    EXPECT_EQ(f.state.playlist.rowCount(), 0);

    // Keystrokes faster than the filter: the last one counts.
    for (AppFixture *x : {&f, &ref}) {
        x->state.search.mode = 2;
        x->state.search.setSnapshot(lines, QStringList(lines.size(), "L"));
    }
    searchTextChanged(f.state, "track_1");
    ASSERT_TRUE(f.state.playlist.work().pending());
    searchTextChanged(f.state, "track_12");
    arrive(f.state);
    filterOneByOne(ref.state, "track_12");
    EXPECT_EQ(Outcome::of(f.state), Outcome::of(ref.state));
}

// A long list naming an M3U that cannot be read fails while it comes in:
// the list shown before, its mode and its name come back, the error is
// reported.
TEST_F(Background, AListThatFailsInTheBackgroundBringsBackTheOneBefore)
{
    const QString locked = f.media("lists/locked.m3u", (lines[0] + "\r\n").toUtf8());
    writePlaylist("Failing", QStringList(lines) << locked);
    writePlaylist("Small", {lines[0], lines[5]});
    AppState &s = f.state;
    s.listMode = ListModeAllPlaylists;
    loadPlaylist(s, "Small");
    const Outcome before = Outcome::of(s);
    const UnreadableFile unreadable(locked);
    if (!unreadable.unreadable())
        GTEST_SKIP() << "reading cannot be taken away from this process";
    QStringList reported;
    setErrorReporter([&](const QString &message) { reported << message; });

    loadPlaylist(s, "Failing");
    ASSERT_TRUE(s.playlist.work().pending());
    arrive(s);
    setErrorReporter({});
    EXPECT_EQ(reported, QStringList({"Cannot open file " + locked}));
    EXPECT_EQ(Outcome::of(s), before);
    EXPECT_EQ(s.listMode, ListModeSavedPlaylist);
    EXPECT_EQ(s.currentPlaylistName, "Small");
}

} // namespace
