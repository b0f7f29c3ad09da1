// The auto playlister over a download folder of 50,000 media files: the
// detection scan that follows every change, and the time from a new file's
// creation to its entry in the virtual playlist.
#include "autoplaylister/auto_playlister.h"
#include "autoplaylister/fsnotify.h"
#include "core/app_state.h"
#include "platform/message_bus.h"
#include "platform/process_launcher.h"
#include "players/players.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <chrono>

using namespace tarvo;

namespace {

class NoBus : public WindowBus {
public:
    std::unique_ptr<WindowLink> findWindow(const QString &) override { return nullptr; }
};

class NoLauncher : public ProcessLauncher {
public:
    bool startDetached(const QString &, const QStringList &) override { return true; }
};

// A download folder: 500 album folders under 50 artists, 100 tracks each,
// plus a few files of other types.
struct DownloadFolder {
    QTemporaryDir dir;
    QString root = dir.path() + QStringLiteral("/Downloads");
    int created = 0;

    explicit DownloadFolder(int files)
    {
        for (int i = 0; i < files; ++i) {
            const QString folder = QStringLiteral("%1/Artist_%2/Album_%3/")
                                       .arg(root)
                                       .arg(i / 1000)
                                       .arg(i / 100 % 10);
            if (i % 100 == 0) {
                QDir().mkpath(folder);
                QFile(folder + QStringLiteral("cover.jpg")).open(QIODevice::WriteOnly);
            }
            QFile(folder + QStringLiteral("%1 - Some Track Name.mp3").arg(i, 6, 10, QChar(u'0')))
                .open(QIODevice::WriteOnly);
        }
    }

    // A new file in one of the album folders.
    QString addFile()
    {
        const QString path = QStringLiteral("%1/Artist_%2/Album_0/new %3.mp3")
                                 .arg(root)
                                 .arg(created % 50)
                                 .arg(created);
        ++created;
        QFile(path).open(QIODevice::WriteOnly);
        return path;
    }
};

DownloadFolder &downloads()
{
    static DownloadFolder folder(50000);
    return folder;
}

// The program's side: the settings as the auto playlister page writes them.
struct Program {
    AppState app;
    NoBus bus;
    NoLauncher launcher;
    Players players{bus, launcher};
    TFSNotify watcher;
    AutoPlaylister autoPlaylister;

    explicit Program(const QString &dir)
    {
        app.lang.setDefaults();
        app.resources.fileTypes = {"MP3", "WAV", "WMA", "M3U"};
        app.settings.enabledTypes = app.resources.fileTypes;
        app.applyPlaylistSettings();
        AutoPlaylister::configureWatcher(watcher);
        app.settings.autoPlaylister.enabled = true;
        app.settings.autoPlaylister.dir = dir;
        app.settings.autoPlaylister.addCurrentPlaylist = true;
    }
    // The settings load's part (the watcher takes its handler from here on).
    void load() { autoPlaylister.settingsLoad(app, watcher); }
};

void BM_DetectionScan(benchmark::State &state)
{
    DownloadFolder &folder = downloads();
    Program program(folder.root);
    program.load();
    program.watcher.setActive(false); // this benchmark runs the scan itself
    if (program.autoPlaylister.knownFiles().size() != 50000 + folder.created)
        state.SkipWithError("the initial scan missed files");
    for (auto _ : state) {
        state.PauseTiming();
        folder.addFile();
        state.ResumeTiming();
        if (program.autoPlaylister.detectionScan(program.app, program.players).size() != 1)
            state.SkipWithError("the new file was not found exactly once");
    }
}
BENCHMARK(BM_DetectionScan)->Unit(benchmark::kMillisecond)->MinTime(3);

// From the file's creation to its entry in the virtual playlist, with the
// real watcher; "overhead" is that time less the detection scan's.
void BM_NewFileToPlaylist(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    DownloadFolder &folder = downloads();
    Program program(folder.root);
    QEventLoop loop;
    double scanSeconds = 0;
    program.watcher.setOnChange([&](QObject *) {
        const int before = program.app.playlist.count();
        const auto start = Clock::now();
        program.autoPlaylister.detectionScan(program.app, program.players);
        scanSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        if (program.app.playlist.count() > before)
            loop.quit();
    });
    program.load();
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, &loop, &QEventLoop::quit);
    while (!program.watcher.worker()->isWatching()) // every folder is watched
        QThread::msleep(1);
    double overheadTotal = 0;
    double overheadMax = 0;
    double scanTotal = 0;
    for (auto _ : state) {
        scanSeconds = 0;
        const auto start = Clock::now();
        folder.addFile();
        giveUp.start(5000);
        loop.exec();
        giveUp.stop();
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(elapsed);
        overheadTotal += elapsed - scanSeconds;
        overheadMax = std::max(overheadMax, elapsed - scanSeconds);
        scanTotal += scanSeconds;
    }
    if (program.app.playlist.count() != int(state.iterations()))
        state.SkipWithError("not every new file reached the playlist once");
    const double n = double(state.iterations());
    state.counters["scan_ms"] = scanTotal / n * 1000;
    state.counters["overhead_ms"] = overheadTotal / n * 1000;
    state.counters["overhead_max_ms"] = overheadMax * 1000;
}
BENCHMARK(BM_NewFileToPlaylist)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

} // namespace
