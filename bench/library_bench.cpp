// Reading M3U files, loading and saving saved playlists of 100,000 entries.
#include "core/app_state.h"
#include "formats/m3u.h"
#include "library/saved_playlists.h"
#include "platform/prompts.h"
#include "bench_util.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace tarvo;

namespace {

constexpr int kEntries = 100000;

void BM_ReadM3U(benchmark::State &state)
{
    QTemporaryDir dir;
    QStringList lines;
    for (int i = 0; i < kEntries; ++i)
        lines.append(bench::typicalPath(i));
    const QString path = dir.path() + "/big.m3u";
    writeM3UFile(path, lines);
    for (auto _ : state)
        benchmark::DoNotOptimize(readM3UFile(path));
}
BENCHMARK(BM_ReadM3U)->Unit(benchmark::kMillisecond);

// A program folder whose saved playlist "Big" lists 100,000 existing files.
struct BigPlaylist {
    QTemporaryDir dir;
    AppState app;
    QStringList files;

    BigPlaylist()
    {
        app.paths = ProgramPaths::forFolder(dir.path() + "/");
        app.lang.setDefaults();
        app.resources.fileTypes = {"MP3", "WAV"};
        app.settings.enabledTypes = {"MP3", "WAV"};
        app.applyPlaylistSettings();
        QDir().mkpath(app.paths.playlistsFolder);
        const QString music = dir.path() + "/music/";
        for (int d = 0; d < 100; ++d)
            QDir().mkpath(music + QString::number(d));
        for (int i = 0; i < kEntries; ++i) {
            const QString file = music + QString::number(i % 100) + "/" +
                                 QStringLiteral("%1_Some_Track_Name.mp3").arg(i, 6, 10, QChar(u'0'));
            QFile f(file);
            f.open(QIODevice::WriteOnly);
            files.append(file);
        }
        writeM3UFile(app.paths.playlistsFolder + "Big.m3u", files);
    }
};

void BM_LoadSavedPlaylist(benchmark::State &state)
{
    BigPlaylist big;
    for (auto _ : state) {
        big.app.listMode = ListModeAllPlaylists; // so that each load really loads
        loadPlaylist(big.app, "Big");
        if (big.app.playlist.count() != kEntries)
            state.SkipWithError("not every entry was loaded");
    }
}
BENCHMARK(BM_LoadSavedPlaylist)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SavePlaylist(benchmark::State &state)
{
    BigPlaylist big;
    big.app.listMode = ListModeAllPlaylists;
    loadPlaylist(big.app, "Big");
    for (auto _ : state)
        savePlaylist(big.app);
}
BENCHMARK(BM_SavePlaylist)->Unit(benchmark::kMillisecond);

} // namespace
