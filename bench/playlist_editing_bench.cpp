// Deleting and moving many selected rows of a 100,000-entry virtual playlist.
#include "core/app_state.h"
#include "playlist/editing.h"
#include "bench_util.h"

#include <benchmark/benchmark.h>

using namespace tarvo;

namespace {

constexpr int kEntries = 100000;

void fill(AppState &app)
{
    app.lang.setDefaults();
    app.resources.fileTypes = {"MP3"};
    app.applyPlaylistSettings();
    VirtualPlaylist &playlist = app.playlist;
    // The delete benchmarks call this again in each pass on the same AppState, so the rows left by
    // the previous pass have to go first.
    playlist.list().clear();
    playlist.list().reserve(kEntries);
    for (int i = 0; i < kEntries; ++i) {
        const QString path = bench::typicalPath(i);
        playlist.list().appendPath(path);
        playlist.list().appendListName(QStringLiteral("List"));
    }
    // Has to come before selectEvery, which sizes its flags by the selection's row count.
    playlist.countRefresh();
}

// Every step-th row selected, starting at offset.
void selectEvery(AppState &app, int step, int offset)
{
    // One flag per row. Step 2 from offset 1 marks rows 1, 3, ... 99999, which is 50,000 rows;
    // step 10 from offset 5 marks 5, 15, ... 99995, which is 10,000.
    RowSelection &selection = app.playlist.selection();
    std::vector<uint8_t> flags(size_t(selection.rowCount()), 0);
    for (size_t row = size_t(offset); row < flags.size(); row += size_t(step))
        flags[row] = 1;
    selection.assign(std::move(flags), offset);
}

void BM_DeleteSelected50000(benchmark::State &state)
{
    AppState app;
    for (auto _ : state) {
        state.PauseTiming();
        fill(app);
        // No two selected rows are neighbours, so the deletion cannot gain from removing long runs
        // at once.
        selectEvery(app, 2, 1);
        state.ResumeTiming();
        deleteSelected(app);
    }
}
BENCHMARK(BM_DeleteSelected50000)->Unit(benchmark::kMillisecond);

void BM_DeleteSelected50000WithSnapshot(benchmark::State &state)
{
    AppState app;
    for (auto _ : state) {
        state.PauseTiming();
        fill(app);
        app.search.mode = 2;
        app.search.setSnapshot(app.playlist.list().paths(), app.playlist.list().listNames());
        for (int i = 0; i < kEntries; ++i)
            app.playlist.list().setOriginAt(i, i);
        selectEvery(app, 2, 1);
        state.ResumeTiming();
        deleteSelected(app);
    }
}
BENCHMARK(BM_DeleteSelected50000WithSnapshot)->Unit(benchmark::kMillisecond);

// One move of every tenth row (10,000 of 100,000).
void BM_MoveSelected10000(benchmark::State &state, void (*move)(AppState &))
{
    AppState app;
    // Filled once only, so each move works on the order the previous one left.
    fill(app);
    for (auto _ : state) {
        state.PauseTiming();
        // Selects the same row positions afresh, so that a pass does not depend on the selection
        // the last move left behind.
        selectEvery(app, 10, 5);
        state.ResumeTiming();
        move(app);
    }
}
BENCHMARK_CAPTURE(BM_MoveSelected10000, ToTop, &moveSelectedToTop)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MoveSelected10000, ToBottom, &moveSelectedToBottom)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MoveSelected10000, Up, &moveSelectedUp)->Unit(benchmark::kMillisecond);

} // namespace
