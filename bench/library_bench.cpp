// Reading M3U files, loading and saving saved playlists of 100,000 entries,
// exporting them over an existing PLS file.
#include "core/app_state.h"
#include "core/ini_codec.h"
#include "formats/m3u.h"
#include "formats/pls.h"
#include "library/playlist_export.h"
#include "library/saved_playlists.h"
#include "bench_util.h"
#include "scripted_prompts.h"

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

// Export as PLS over a playlist file the user exported before: its
// [playlist] section is followed by a blank line and another section, so
// every new File key lands inside the file rather than at its end. Timed
// from the answer of the save dialog to the file replaced on disk.
void BM_ExportPLSOverExistingFile(benchmark::State &state)
{
    QTemporaryDir dir;
    tarvo::testing::ScriptedPrompts prompts;
    AppState app;
    app.paths = ProgramPaths::forFolder(dir.path() + "/");
    app.prompts = &prompts;
    app.lang.setDefaults();
    for (int i = 0; i < kEntries; ++i) {
        app.playlist.list().appendPath(bench::typicalPath(i));
        app.playlist.list().appendListName(QString());
    }
    app.playlist.countRefresh();
    const QString path = dir.path() + "/old.pls";
    const QByteArray before = "[playlist]\r\nFile1=/old/a.mp3\r\nFile2=/old/b.mp3\r\n"
                              "NumberOfEntries=2\r\n\r\n[extra]\r\nkeep=1\r\n";
    for (auto _ : state) {
        state.PauseTiming();
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(before) != before.size())
            state.SkipWithError("cannot write the old playlist");
        file.close();
        prompts.saveFileAnswers = {path};
        state.ResumeTiming();
        exportPlaylistAsPLS(app);
    }
    const IniDocument written = IniDocument::parse([&] {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }());
    if (readPLSEntries(written).size() != kEntries || written.readString("extra", "keep", "") != "1")
        state.SkipWithError("the export did not write every entry or lost the other section");
}
BENCHMARK(BM_ExportPLSOverExistingFile)->Unit(benchmark::kMillisecond);

} // namespace
