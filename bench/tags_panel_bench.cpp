// Refreshing the information panel with 1,000 selected MP3 files: each
// existing file's duration is asked in turn.
#include "core/language_texts.h"
#include "core/virtual_playlist.h"
#include "pluginhost/resource_plugin.h"
#include "tags/id3_class.h"
#include "tags/id3_codec.h"
#include "tags/info_panel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace tarvo;

constexpr int kFiles = 1000;

// A folder of MP3 files: an MPEG-1 layer III frame header (128 kbit/s,
// 44.1 kHz), 16 KB of frame data and a tag.
struct Library {
    QTemporaryDir dir;
    LanguageTexts texts;
    VirtualPlaylist playlist{&texts};
    id3_class reader;

    Library()
    {
        texts.setDefaults();
        QByteArray audio(16 * 1024, '\0');
        audio[0] = '\xFF';
        audio[1] = '\xFB';
        audio[2] = '\x90';
        audio[3] = '\x44';
        for (int i = 0; i < kFiles; ++i) {
            const QString path = dir.filePath(QStringLiteral("Artist %1/Song %2.mp3").arg(i % 20).arg(i));
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile file(path);
            if (file.open(QIODevice::WriteOnly)) {
                file.write(audio);
                file.write(encodeId3v1(Id3Tag{QStringLiteral("Song %1").arg(i), "Artist", "Album",
                                              "2001", "", 0},
                                       17));
            }
            playlist.list().appendPath(path);
            playlist.list().appendListName(QString());
        }
        playlist.countRefresh();
        playlist.selection().selectAll();
        playlist.selection().setFocused(0);
    }
};

Library &library()
{
    static Library lib;
    return lib;
}

void runRefresh(benchmark::State &state, const InfoPanel::DurationFn &duration)
{
    Library &lib = library();
    InfoPanel panel(lib.texts, lib.reader, duration);
    InfoPanelLines lines = panel.bareLines();
    panel.refresh(lib.playlist, lines); // warms the cache
    for (auto _ : state) {
        panel.refresh(lib.playlist, lines);
        benchmark::DoNotOptimize(lines);
    }
    state.counters["files"] = kFiles;
    state.SetLabel(lines.length.toStdString());
}

// The resource plug-in built beside the benchmarks.
void BM_Refresh1000Selected_ResourcePlugin(benchmark::State &state)
{
    const QString path = QCoreApplication::applicationDirPath() + "/../bin/plugins/resource.tvr";
    static ResourcePlugin plugin;
    static ResourceTables tables;
    if (!plugin.isLoaded())
        plugin.bind(path, library().texts, {}, tables);
    if (!plugin.hasMediaDuration()) {
        state.SkipWithError("resource plug-in not built");
        return;
    }
    runRefresh(state, [](const QString &p) { return plugin.mediaDuration(p); });
}
BENCHMARK(BM_Refresh1000Selected_ResourcePlugin)->Unit(benchmark::kMillisecond);

// A stand-in as costly as a header analysis: open, read the first 4 KB,
// take the size, compute from the bit rate.
void BM_Refresh1000Selected_HeaderRead(benchmark::State &state)
{
    runRefresh(state, [](const QString &p) {
        QFile file(p);
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        const QByteArray head = file.read(4096);
        benchmark::DoNotOptimize(head);
        return int(file.size() * 8 / 128000);
    });
}
BENCHMARK(BM_Refresh1000Selected_HeaderRead)->Unit(benchmark::kMillisecond);

// One selected file: tag, duration, and the path line cut to the panel.
void BM_RefreshOneSelected(benchmark::State &state)
{
    Library &lib = library();
    InfoPanel panel(lib.texts, lib.reader, [](const QString &) { return 245; });
    VirtualPlaylist one(&lib.texts);
    one.list().appendPath(lib.playlist.list().pathAt(0));
    one.list().appendListName(QString());
    one.countRefresh();
    one.selection().setSelected(0, true);
    one.selection().setFocused(0);
    QFont font(QStringLiteral("Verdana"));
    font.setPointSize(7);
    const QFontMetrics metrics(font);
    InfoPanelLines lines = panel.bareLines();
    for (auto _ : state) {
        panel.refresh(one, lines);
        benchmark::DoNotOptimize(cutToWidth(lines.path, metrics, 308));
    }
}
BENCHMARK(BM_RefreshOneSelected)->Unit(benchmark::kMicrosecond);

} // namespace
