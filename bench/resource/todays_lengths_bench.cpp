// Figures to hold: the lengths of 1,000 files of today's music and media
// (every container of the type table: covers, VBR, UTF-16 tags, downloads,
// video, DSD, and files whose headers do not tell, which are counted)
// asked of the plug-in as the program asks them, warm cache: at most 60 us
// per file on average, a median of at most 10 us, and no file over 50 ms.
// The files are hard links to one set made by the encoders, so a thousand
// names cost no more disk than one set.
//   bench_todays_lengths                      the plug-in of this build
//   TARVO_RESOURCE_PLUGIN=old.tvr bench_todays_lengths   another one
#include "todays_media.h"

#include "tarvo/plugin_abi.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLibrary>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

constexpr int kFiles = 1000;

struct Collection {
    QTemporaryDir dir;
    std::vector<QByteArray> paths;
    tarvo_duration_fn duration = nullptr;
    QLibrary library;

    Collection()
    {
        const QByteArray plugin = qgetenv("TARVO_RESOURCE_PLUGIN");
        library.setFileName(plugin.isEmpty() ? QStringLiteral(RESOURCE_PLUGIN_PATH) : QString::fromLocal8Bit(plugin));
        if (!library.load()) {
            std::fprintf(stderr, "cannot load %s\n", qPrintable(library.fileName()));
            std::exit(1);
        }
        duration = reinterpret_cast<tarvo_duration_fn>(library.resolve("_get_media_duration"));
        if (const QString missing = tarvo::testing::missingMediaEncoder(); !missing.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(missing));
            std::exit(1);
        }
        const QString base = dir.path() + "/";
        QDir().mkpath(base + "src");
        QDir().mkpath(base + "set");
        QDir().mkpath(base + "music");
        QString error;
        QStringList made = tarvo::testing::makeTodaysMusic(base + "src/", base + "set/", error);
        QDir().mkpath(base + "src2");
        QDir().mkpath(base + "set2");
        for (const tarvo::testing::MadeMedia &m : tarvo::testing::makeTodaysMedia(base + "src2/", base + "set2/", error))
            made.append(m.path);
        if (!error.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            std::exit(1);
        }
        for (int i = 0; i < kFiles; ++i) {
            const QString source = made[i % made.size()];
            const QString link = base + QStringLiteral("music/%1 %2").arg(i, 4, 10, QChar('0')).arg(QFileInfo(source).fileName());
            if (::link(QFile::encodeName(source).constData(), QFile::encodeName(link).constData()) != 0)
                std::exit(1);
            paths.push_back(QFile::encodeName(link));
        }
    }
};

Collection &collection()
{
    static Collection instance;
    return instance;
}

void BM_LengthsOfTodaysMusic(benchmark::State &state)
{
    Collection &c = collection();
    int64_t total = 0;
    for (const QByteArray &path : c.paths) // the cache warmed
        total += c.duration(path.constData());
    for (auto _ : state) {
        for (const QByteArray &path : c.paths)
            benchmark::DoNotOptimize(c.duration(path.constData()));
    }
    state.counters["per_file"] =
        benchmark::Counter(double(state.iterations()) * kFiles, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["seconds_of_music"] = double(total);
    // Each file on its own: the best of a few tries (the machine is shared),
    // then the median and the slowest over the files.
    std::vector<double> each;
    for (const QByteArray &path : c.paths) {
        double best = 1e9;
        for (int i = 0; i < 3; ++i) {
            QElapsedTimer timer;
            timer.start();
            benchmark::DoNotOptimize(c.duration(path.constData()));
            best = std::min(best, double(timer.nsecsElapsed()) / 1000.0);
        }
        each.push_back(best);
    }
    std::sort(each.begin(), each.end());
    state.counters["median_us"] = each[each.size() / 2];
    state.counters["slowest_ms"] = each.back() / 1000.0;
}
BENCHMARK(BM_LengthsOfTodaysMusic)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
