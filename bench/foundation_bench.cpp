// Name rebuild, settings load, row data and the memory of a large playlist.
#include "core/app_state.h"
#include "core/ini_codec.h"
#include "core/settings_load.h"
#include "playlist/playlist_model.h"
#include "bench_util.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <malloc.h>

using namespace tarvo;

namespace {

// The path and the list name of an entry are appended as a pair, so both lists keep equal length.
// Nothing is cleared first, so the playlist must come in empty for n to be its final size. The
// count is refreshed once, after the last append.
void fill(VirtualPlaylist &playlist, int n)
{
    playlist.list().reserve(n);
    for (int i = 0; i < n; ++i) {
        const QString path = bench::typicalPath(i);
        playlist.list().appendPath(path);
        playlist.list().appendListName(QString());
    }
    playlist.countRefresh();
}

void BM_NameRebuild(benchmark::State &state)
{
    // Declared before the playlist and so destroyed after it, which keeps the pointer handed over
    // valid for the playlist's whole life.
    LanguageTexts texts;
    texts.setDefaults();
    VirtualPlaylist playlist(&texts);
    fill(playlist, int(state.range(0)));
    for (auto _ : state) {
        // The guard is created and released inside the timed loop, so whatever its release
        // triggers is part of the measured time.
        VirtualPlaylist::UpdateGuard guard(playlist);
        playlist.nameRebuild();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_NameRebuild)->Arg(100000)->Unit(benchmark::kMillisecond);

// The player and type names here must match the lists BM_SettingsLoad puts in app.resources. A
// name added on one side only would leave a key nobody asks for, or a lookup that finds no key.
QByteArray completeSettingsFile()
{
    QByteArray ini = "[Settings]\r\n";
    const char *players[] = {"WinAMP", "Sonique", "K-Jofol", "FreeAMP", "Unreal Player", "NAD",
                             "Aries Breathe", "MM Jukebox", "Media Player", "Pulse", "WinJey", "WPlay"};
    for (const char *p : players)
        ini += QByteArray(p) + "=/opt/players/" + p + "/bin/player\r\n";
    ini += "MainForeColor=16777215\r\nMainBackColor=8388608\r\nPanelColor=12615680\r\n"
           "PanelBorderColor=0\r\nMiscBackColorOff=4194304\r\nMiscBackColorOn=10485760\r\n"
           "MiscForeColorOff=12615680\r\nMiscForeColorOn=16777088\r\nback_image=\r\n"
           "back_image_type=0\r\npls_font_size=7\r\nsearch_type=1\r\nsort_type=1\r\n"
           "SelectedPlayer=0\r\nEnhancedWinamp=1\r\nEnhancedNAD=1\r\nunderscore_with_space=1\r\n"
           "%20_with_space=1\r\ndot_with_space=1\r\nremove_brackets=1\r\nShowFileExtension=1\r\n"
           "verify_on_startup=1\r\nadd_playlist_type=1\r\nsystem_tray_icon=0\r\nshow_in=0\r\n"
           "drag_n_drop=0\r\ndrag_n_drop_rnd=0\r\nSearchMode=0\r\nMediaColumnWidth=244\r\n"
           "ListNameColumnWidth=65\r\nPlaylistMode=0\r\nplaylist_name=Party\r\n"
           "LastDir=/home/user/Music/\r\nTree_SavedPls_State=1\r\nTree_MediaCD_State=0\r\n"
           "[Advanced]\r\nDouble_Click=1\r\nRandomizeTimes=1\r\n";
    // These keys follow the [Advanced] header and come before [AutoPlaylister], so they belong to
    // [Advanced]. Moving the loop would put them in another section.
    for (const char *t : {"AAC", "MP1", "MP2", "MP3", "MP4", "VQF", "WMA", "WAV", "IT", "MOD", "XM",
                          "S3M", "MID", "CDA", "AVI", "M3U", "PLS"})
        ini += QByteArray(t) + "=1\r\n";
    ini += "[AutoPlaylister]\r\nenabled=0\r\ndir=/home/user/Downloads\r\nenqueue=0\r\n"
           "add_curr_playlist=1\r\nadd_saved_playlist=0\r\nsaved_playlist=New\r\n";
    return ini;
}

void BM_SettingsLoad(benchmark::State &state)
{
    QTemporaryDir dir;
    QFile file(dir.path() + "/tarvo.ini");
    file.open(QIODevice::WriteOnly);
    file.write(completeSettingsFile());
    // Closing flushes QFile's buffer, so the complete text is on disk before the first load.
    file.close();
    AppState app;
    app.paths = ProgramPaths::forFolder(dir.path() + "/");
    app.resources.playerNames = {"WinAMP", "Sonique", "K-Jofol", "FreeAMP", "Unreal Player", "NAD",
                                 "Aries Breathe", "MM Jukebox", "Media Player", "Pulse", "WinJey", "WPlay"};
    app.resources.fileTypes = {"AAC", "MP1", "MP2", "MP3", "MP4", "VQF", "WMA", "WAV", "IT",
                               "MOD", "XM", "S3M", "MID", "CDA", "AVI", "M3U", "PLS"};
    SettingsLoadHooks hooks;
    // The same AppState is loaded again in each pass, so every pass but the first overwrites
    // settings that are already filled in.
    for (auto _ : state)
        runSettingsLoad(app, hooks);
}
BENCHMARK(BM_SettingsLoad)->Unit(benchmark::kMicrosecond);

void BM_RowData(benchmark::State &state)
{
    LanguageTexts texts;
    texts.setDefaults();
    VirtualPlaylist playlist(&texts);
    playlist.setFileTypes({"MP3", "WAV"});
    fill(playlist, int(state.range(0)));
    // Twenty default-constructed icons, all null: the decoration lookup is timed without any real
    // image behind it.
    QVector<QIcon> icons(20);
    PlaylistModel model(playlist, icons, &texts);
    // The middle row, for example 500 of 1,000 or 500,000 of 1,000,000. Comparing the three sizes
    // shows whether the cost of a row grows with the length of the list.
    const int row = int(state.range(0)) / 2;
    for (auto _ : state) {
        // What the view asks for one visible row.
        benchmark::DoNotOptimize(model.data(model.index(row, 0), Qt::DisplayRole));
        benchmark::DoNotOptimize(model.data(model.index(row, 0), Qt::DecorationRole));
        benchmark::DoNotOptimize(model.data(model.index(row, 1), Qt::DisplayRole));
    }
}
BENCHMARK(BM_RowData)->Arg(1000)->Arg(100000)->Arg(1000000);

void BM_PlaylistMemory(benchmark::State &state)
{
    for (auto _ : state) {
        // Hands free heap pages back to the system first. Otherwise the playlist could move into
        // memory freed by earlier benchmarks, and the resident size would grow by less than the
        // playlist takes.
        malloc_trim(0);
        const long before = bench::residentBytes();
        LanguageTexts texts;
        texts.setDefaults();
        auto playlist = std::make_unique<VirtualPlaylist>(&texts);
        fill(*playlist, int(state.range(0)));
        // Read while the playlist is still alive, since it is freed at the end of the pass. The
        // difference also includes the language texts, which are created after the first reading.
        const long after = bench::residentBytes();
        state.counters["playlist_MB"] = double(after - before) / (1024.0 * 1024.0);
        state.counters["process_MB"] = double(after) / (1024.0 * 1024.0);
    }
}
// One pass is enough: the counters are overwritten, not summed, and the figure of interest is
// memory rather than time.
BENCHMARK(BM_PlaylistMemory)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
