// One keystroke in the filtering search mode over a 100,000-entry snapshot,
// with every file's existence verified (files on disk, warm cache).
#include "app/app_state.h"
#include "playlist/search.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace tarvo;

namespace {

constexpr int kEntries = 100000;

// 10,000 album folders of 10 tracks each, created once.
const QStringList &libraryPaths()
{
    static QTemporaryDir dir;
    static QStringList paths = [] {
        QStringList out;
        out.reserve(kEntries);
        for (int i = 0; i < kEntries; ++i) {
            const QString folder = dir.path() + QStringLiteral("/Artist_%1/Album_%2/")
                                                    .arg(i / 100, 4, 10, QChar(u'0'))
                                                    .arg(i / 10 % 10);
            if (i % 10 == 0)
                QDir().mkpath(folder);
            const QString path = folder + QStringLiteral("%1_Track_Name.mp3").arg(i, 6, 10, QChar(u'0'));
            QFile(path).open(QIODevice::WriteOnly);
            out << path;
        }
        return out;
    }();
    return paths;
}

void prepare(AppState &app)
{
    app.lang.setDefaults();
    app.resources.fileTypes = {"MP3"};
    app.settings.enabledTypes = {"MP3"};
    app.settings.verifyFiles = true;
    app.applyPlaylistSettings();
    app.search.mode = 2;
    app.search.snapshotPaths = libraryPaths();
    app.search.snapshotListNames = QStringList(kEntries, QStringLiteral("Library"));
    // warm the file system cache
    searchTextChanged(app, QString());
}

void keystroke(benchmark::State &state, const QString &text)
{
    AppState app;
    prepare(app);
    for (auto _ : state) {
        searchTextChanged(app, text);
        benchmark::DoNotOptimize(app.playlist.count());
    }
    state.counters["shown"] = app.playlist.count();
}

// Every entry matches: the whole list is refilled.
void BM_FilterKeystrokeAllMatch(benchmark::State &state) { keystroke(state, QStringLiteral("t")); }
BENCHMARK(BM_FilterKeystrokeAllMatch)->Unit(benchmark::kMillisecond);

// A few entries match.
void BM_FilterKeystrokeFewMatch(benchmark::State &state) { keystroke(state, QStringLiteral("0042")); }
BENCHMARK(BM_FilterKeystrokeFewMatch)->Unit(benchmark::kMillisecond);

// Deleting the last letter restores the whole snapshot.
void BM_FilterKeystrokeCleared(benchmark::State &state) { keystroke(state, QString()); }
BENCHMARK(BM_FilterKeystrokeCleared)->Unit(benchmark::kMillisecond);

} // namespace
