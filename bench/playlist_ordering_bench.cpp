// Sorting and shuffling a 100,000-entry virtual playlist, name rebuild
// included.
#include "core/app_state.h"
#include "playlist/ordering.h"
#include "bench_util.h"

#include <benchmark/benchmark.h>

using namespace tarvo;

namespace {

constexpr int kEntries = 100000;

// Paths in a scrambled order so that the sort has work to do.
QStringList scrambledPaths()
{
    QStringList paths;
    paths.reserve(kEntries);
    // 7919 shares no factor with 100,000, so the products modulo kEntries hit every index exactly
    // once: 0, 7919, 15838, and for i = 13, 102947 becomes 2947. A factor divisible by 2 or 5
    // would repeat some paths and drop others.
    for (int i = 0; i < kEntries; ++i)
        paths << bench::typicalPath(int((uint64_t(i) * 7919) % kEntries));
    return paths;
}

void fill(AppState &app, const QStringList &paths)
{
    app.lang.setDefaults();
    app.resources.fileTypes = {"MP3"};
    app.applyPlaylistSettings();
    VirtualPlaylist &playlist = app.playlist;
    playlist.list().replaceAll(paths, QStringList(paths.size(), QStringLiteral("List")));
    playlist.countRefresh();
}

void BM_SortAscending(benchmark::State &state)
{
    AppState app;
    const QStringList paths = scrambledPaths();
    fill(app, paths);
    app.playlist.list().setSortKeyFlag(state.range(0) != 0);
    for (auto _ : state) {
        state.PauseTiming();
        // Puts the scrambled order back off the clock; without it, every pass after the first
        // would sort a sorted list. The names can be reused as they stand because all of them are
        // "List".
        app.playlist.list().replaceAll(paths, app.playlist.list().listNames());
        state.ResumeTiming();
        sortAscendingCommand(app);
    }
}
BENCHMARK(BM_SortAscending)->ArgName("fileNameOnly")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_SortDescending(benchmark::State &state)
{
    AppState app;
    const QStringList paths = scrambledPaths();
    fill(app, paths);
    for (auto _ : state) {
        state.PauseTiming();
        app.playlist.list().replaceAll(paths, app.playlist.list().listNames());
        state.ResumeTiming();
        sortDescendingCommand(app);
    }
}
BENCHMARK(BM_SortDescending)->Unit(benchmark::kMillisecond);

void BM_RandomizeOnePass(benchmark::State &state)
{
    AppState app;
    fill(app, scrambledPaths());
    app.settings.randomizeTimes = 1;
    // A fixed seed gives every run the same series of shuffles, so timings can be compared. The
    // list is not reset between passes: each one shuffles the previous result.
    seedRandomGenerator(1);
    for (auto _ : state)
        randomizeCommand(app);
}
BENCHMARK(BM_RandomizeOnePass)->Unit(benchmark::kMillisecond);

} // namespace
