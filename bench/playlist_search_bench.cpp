// One keystroke in the filtering search mode over a 100,000-entry snapshot,
// with every file's existence verified (files on disk, warm cache).
#include "core/app_state.h"
#include "playlist/search.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <map>
#include <benchmark/benchmark.h>

using namespace tarvo;

namespace {

constexpr int kEntries = 100000;

// 100,000 tracks spread over a number of folders, created once per layout.
const QStringList &libraryPaths(int folders)
{
    static QTemporaryDir dir;
    static std::map<int, QStringList> layouts;
    QStringList &paths = layouts[folders];
    if (!paths.isEmpty())
        return paths;
    paths.reserve(kEntries);
    const int perFolder = kEntries / folders;
    for (int i = 0; i < kEntries; ++i) {
        const QString folder = dir.path() + QStringLiteral("/%1/Artist_%2/Album_%3/")
                                                .arg(folders)
                                                .arg(i / perFolder / 10, 4, 10, QChar(u'0'))
                                                .arg(i / perFolder % 10);
        if (i % perFolder == 0)
            QDir().mkpath(folder);
        const QString path = folder + QStringLiteral("%1_Track_Name.mp3").arg(i, 6, 10, QChar(u'0'));
        QFile(path).open(QIODevice::WriteOnly);
        paths << path;
    }
    // A library's folders were last changed long ago, not a moment ago.
    QThread::sleep(3);
    return paths;
}

void prepare(AppState &app, int folders)
{
    app.lang.setDefaults();
    app.resources.fileTypes = {"MP3"};
    app.settings.enabledTypes = {"MP3"};
    app.settings.verifyFiles = true;
    app.applyPlaylistSettings();
    app.search.mode = 2;
    app.search.setSnapshot(libraryPaths(folders), QStringList(kEntries, QStringLiteral("Library")));
    // warm the file system cache
    searchTextChanged(app, QString());
}

void keystroke(benchmark::State &state, const QString &text)
{
    AppState app;
    prepare(app, int(state.range(0)));
    for (auto _ : state) {
        searchTextChanged(app, text);
        benchmark::DoNotOptimize(app.playlist.count());
    }
    state.counters["shown"] = app.playlist.count();
}

// The range is the number of folders the 100,000 files lie in (1,000 or 10
// files each).

// Every entry matches: the whole list is refilled.
void BM_FilterKeystrokeAllMatch(benchmark::State &state) { keystroke(state, QStringLiteral("t")); }
BENCHMARK(BM_FilterKeystrokeAllMatch)->ArgName("folders")->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

// A few entries match.
void BM_FilterKeystrokeFewMatch(benchmark::State &state) { keystroke(state, QStringLiteral("0042")); }
BENCHMARK(BM_FilterKeystrokeFewMatch)->ArgName("folders")->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

// Deleting the last letter restores the whole snapshot.
void BM_FilterKeystrokeCleared(benchmark::State &state) { keystroke(state, QString()); }
BENCHMARK(BM_FilterKeystrokeCleared)->ArgName("folders")->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

