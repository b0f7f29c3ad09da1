// What the user waits for: each command through the main window's own
// handler, timed until the window's event loop has nothing left to do.
// Work a command hands to a background thread is not in the time; it is
// waited for afterwards and checked, and "stall_ms" is the longest the
// window froze meanwhile (its result being shown included). The argument is
// the number of entries in the virtual playlist.
#include "window_harness.h"

#include "counting_window.h"
#include "mainwindow/active_label.h"
#include "players/players.h"
#include "playlist/playlist_model.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <benchmark/benchmark.h>

using namespace tarvo;

namespace {

// One window per size, kept from one benchmark to the next (opening a
// million entries takes a while).
std::unique_ptr<bench::Window> kept;

bench::Window &window(int entries)
{
    static const bool cleanUp = [] {
        // Closed while the application object still exists.
        qAddPostRoutine([] { kept.reset(); });
        return true;
    }();
    (void)cleanUp;
    if (!kept || kept->entries() != entries) {
        kept.reset();
        kept = std::make_unique<bench::Window>(entries);
        kept->loadBig();
    }
    return *kept;
}

int shownRows(bench::Window &w) { return w.form->playlistModel().rowCount(); }

// Records one timed command and the freeze while its background work ended.
struct Report {
    benchmark::State &state;
    double worstStall = 0;
    double cpuMs = 0;
    int commands = 0;

    void command(bench::Timing t)
    {
        state.SetIterationTime(t.wallMs / 1000.0);
        cpuMs += t.cpuMs;
        ++commands;
    }
    void stall(double ms) { worstStall = std::max(worstStall, ms); }
    ~Report()
    {
        state.counters["ui_cpu_ms"] = commands ? cpuMs / commands : 0;
        state.counters["stall_ms"] = worstStall;
        state.counters["rss_mb"] = bench::residentMb();
    }
};

void BM_OpenPlaylist(benchmark::State &state)
{
    bench::Window &w = window(int(state.range(0)));
    Report report{state};
    for (auto _ : state) {
        w.clickPlaylist(QStringLiteral("Empty"));
        bench::idle();
        report.command(bench::timed([&] { w.clickPlaylist(QStringLiteral("Big")); }));
        report.stall(bench::waitUntil([&] { return shownRows(w) == w.entries(); }));
    }
    if (w.state().playlist.count() != w.entries())
        state.SkipWithError("not every entry was loaded");
}

void BM_HeaderSort(benchmark::State &state)
{
    bench::Window &w = window(int(state.range(0)));
    Report report{state};
    for (auto _ : state) {
        w.form->cmdRandomClick();
        bench::idle();
        report.command(bench::timed([&] { w.form->LstMusicListColumnClick(0); }));
    }
}

void BM_Shuffle(benchmark::State &state)
{
    bench::Window &w = window(int(state.range(0)));
    Report report{state};
    for (auto _ : state)
        report.command(bench::timed([&] { w.form->cmdRandomClick(); }));
}

void BM_SelectAll(benchmark::State &state)
{
    bench::Window &w = window(int(state.range(0)));
    Report report{state};
    for (auto _ : state) {
        w.state().playlist.selection().clear();
        w.form->lblLength->setText(QStringLiteral("-"));
        bench::idle();
        report.command(bench::timed([&] { w.form->mnuSelectAll->trigger(); }));
        // The empty files last nothing: the length line shows its prefix.
        report.stall(bench::waitUntil([&] { return w.form->lblLength->text() == "Length: "; }));
    }
    w.state().playlist.selection().clear();
}

// Every second row selected, then "Delete Selected": half the list goes.
void BM_DeleteHalfSelected(benchmark::State &state)
{
    bench::Window &w = window(int(state.range(0)));
    Report report{state};
    for (auto _ : state) {
        w.loadBig();
        std::vector<uint8_t> flags(size_t(w.entries()), 0);
        for (size_t row = 1; row < flags.size(); row += 2)
            flags[row] = 1;
        w.state().playlist.selection().assign(std::move(flags), 1);
        bench::idle();
        report.command(bench::timed([&] { w.form->RemoveAllSelected->trigger(); }));
        if (shownRows(w) != w.entries() / 2)
            state.SkipWithError("the selected half was not deleted");
    }
    w.loadBig();
}

// The search type button clicked until the mode is reached; through mode
// 0 the filter's kept folder listings are dropped, so the next keystroke
// in mode 2 reads them all.
void searchMode(bench::Window &w, int mode, bool coldListings)
{
    w.form->txtSearch->setText(QString());
    bench::waitUntil([&] { return shownRows(w) == w.entries(); });
    if (coldListings && w.state().search.mode != 0) {
        while (w.state().search.mode != 0)
            w.form->picSearchTypeClick();
        bench::waitUntil([&] { return shownRows(w) == w.entries(); });
    }
    while (w.state().search.mode != mode)
        w.form->picSearchTypeClick();
    bench::idle();
}

// The first keystroke after switching to the mode, and a later one ("t",
// then "tr": in mode 2 every entry matches, the heaviest refill; in modes 0
// and 1 no name begins with them, so every row is looked at).
void BM_SearchKeystroke(benchmark::State &state)
{
    bench::Window &w = window(int(state.range(0)));
    const int mode = int(state.range(1));
    const bool first = state.range(2) == 0;
    Report report{state};
    for (auto _ : state) {
        searchMode(w, mode, first);
        if (!first) {
            w.form->txtSearch->setText(QStringLiteral("t"));
            bench::waitUntil([&] { return mode != 2 || shownRows(w) == w.entries(); });
        }
        const QString text = first ? QStringLiteral("t") : QStringLiteral("tr");
        report.command(bench::timed([&] { w.form->txtSearch->setText(text); }));
        report.stall(bench::waitUntil([&] { return mode != 2 || shownRows(w) == w.entries(); }));
    }
    searchMode(w, 0, false);
}

// Play: every path into the temporary playlist, the player started.
void BM_Play(benchmark::State &state)
{
    bench::Window &w = window(int(state.range(0)));
    Report report{state};
    const QString temp = w.programFolder() + QStringLiteral("temp_playlist.m3u");
    for (auto _ : state) {
        QFile::remove(temp);
        report.command(bench::timed([&] { w.form->cmdPlayClick(); }));
        report.stall(bench::waitUntil([&] { return QFileInfo(temp).size() > w.entries() * 50; }));
    }
}

// WinAMP's location set and its label clicked, as the user does.
void selectWinamp(bench::Window &w)
{
    const QString player = w.programFolder() + QStringLiteral("winamp");
    QFile file(player);
    file.open(QIODevice::WriteOnly);
    w.state().settings.playerLocations[0] = player;
    w.form->lblPlayerClick(0);
}

// F9 of every entry into a running WinAMP: the names go over off the
// window's thread; the command is what the window waits for, stall_ms the
// longest it froze while they went over (the message line counting them),
// names_per_s how fast they went.
void BM_EnqueuePlaylist(benchmark::State &state)
{
    bench::Window &w = window(int(state.range(0)));
    selectWinamp(w);
    tarvo::testing::CountingWindow winamp(w.form->players().busFolder(), {}, {}, false);
    Report report{state};
    double seconds = 0;
    for (auto _ : state) {
        const qint64 before = winamp.taken();
        report.command(bench::timed([&] { w.form->mnuEnqueuePlaylist->trigger(); }));
        double elapsed = 0;
        report.stall(bench::waitUntil([&] { return winamp.taken() - before == w.entries(); }, &elapsed));
        seconds += elapsed / 1000;
    }
    state.counters["names_per_s"] = seconds > 0 ? double(state.iterations()) * w.entries() / seconds : 0;
    if (winamp.taken() != qint64(state.iterations()) * w.entries())
        state.SkipWithError("not every name arrived");
}

// Stop with WinAMP selected while its window takes connections and never
// answers (the player or its bridge hangs): the first Stop waits briefly,
// the ones after it not at all (later_ms).
void BM_StopSilentWinamp(benchmark::State &state)
{
    bench::Window &w = window(int(state.range(0)));
    selectWinamp(w);
    tarvo::BusWindow silent(w.form->players().busFolder(), QStringLiteral("Winamp v1.x"));
    silent.listen(); // listens, and never reads what it is sent
    Report report{state};
    double later = 0;
    for (auto _ : state) {
        report.command(bench::timed([&] { w.form->cmdStopClick(); }));
        later += bench::timed([&] { w.form->cmdStopClick(); }).wallMs;
    }
    state.counters["later_ms"] = later / double(state.iterations());
}

// A folder of the library dropped from the desktop onto the playlist: the
// walk runs on the playlist's worker, the window answering meanwhile.
void BM_DropFolder(benchmark::State &state)
{
    bench::Window &w = window(int(state.range(0)));
    Report report{state};
    const QString root = QFileInfo(bench::library(w.entries()).value(0)).path() + QStringLiteral("/../..");
    for (auto _ : state) {
        w.form->RemoveAll->trigger();
        bench::idle();
        report.command(bench::timed([&] { w.form->LstMusicListFilesDropped({QDir::cleanPath(root)}, QPoint(5, 5)); }));
        report.stall(bench::waitUntil([&] { return shownRows(w) == w.entries(); }));
    }
    if (w.state().playlist.count() != w.entries())
        state.SkipWithError("not every file of the folder was added");
    w.loadBig();
}

// Registered size by size, so that each size's window is opened once.
const bool registered = [] {
    for (int n : {10000, 100000, 1000000}) {
        const auto add = [n](const char *name, void (*run)(benchmark::State &), int iterations) {
            return benchmark::RegisterBenchmark(name, run)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(iterations)
                ->ArgName("entries")
                ->Arg(n);
        };
        add("BM_OpenPlaylist", BM_OpenPlaylist, 5);
        add("BM_HeaderSort", BM_HeaderSort, 5);
        add("BM_Shuffle", BM_Shuffle, 5);
        add("BM_SelectAll", BM_SelectAll, 5);
        add("BM_DeleteHalfSelected", BM_DeleteHalfSelected, 3);
        add("BM_Play", BM_Play, 5);
        add("BM_DropFolder", BM_DropFolder, 3);
        add("BM_EnqueuePlaylist", BM_EnqueuePlaylist, n >= 1000000 ? 1 : 3);
        for (int mode : {0, 1, 2})
            for (int later : {0, 1})
                benchmark::RegisterBenchmark("BM_SearchKeystroke", BM_SearchKeystroke)
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond)
                    ->Iterations(3)
                    ->ArgNames({"entries", "mode", "later"})
                    ->Args({n, mode, later});
    }
    // The silent window's cost does not grow with the list.
    benchmark::RegisterBenchmark("BM_StopSilentWinamp", BM_StopSilentWinamp)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->ArgName("entries")
        ->Arg(10000);
    return true;
}();

} // namespace
