// The auto playlister over a download folder of 50,000 media files: the
// detection scan that follows every change, the time from a new file's
// creation to its entry in the virtual playlist, and how long the
// user-interface thread is held up by each change.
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

// What the window waits for in a settings load (every Options OK) with the
// auto playlister on a download folder of 50,000 files: the walk of the
// known files goes on elsewhere, off the clock.
void BM_SettingsLoadWindowWait(benchmark::State &state)
{
    DownloadFolder &folder = downloads();
    Program program(folder.root);
    for (auto _ : state) {
        program.load();
        state.PauseTiming();
        if (program.autoPlaylister.knownFiles().size() != 50000 + folder.created)
            state.SkipWithError("the walk missed files");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SettingsLoadWindowWait)->Unit(benchmark::kMillisecond);

// From a new file's creation to its entry in the virtual playlist, through
// the real watcher, as the window handles it: arg 1 scans elsewhere
// (changeEvent), arg 0 scans on the user-interface thread (detectionScan)
// for comparison. A 1 ms timer on the user-interface thread measures how
// long the window could not answer: "ui_stall_max_ms" is the longest gap
// between its ticks, "ui_handler_ms" the time spent in the change event's
// handler.
void BM_NewFileToPlaylist(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    const bool elsewhere = state.range(0) != 0;
    DownloadFolder &folder = downloads();
    Program program(folder.root);
    QEventLoop loop;
    double handlerSeconds = 0;
    int events = 0;
    program.watcher.setOnChange([&](QObject *) {
        const auto start = Clock::now();
        if (elsewhere) {
            program.autoPlaylister.changeEvent(program.app, program.players);
        } else if (!program.autoPlaylister.detectionScan(program.app, program.players).isEmpty()) {
            loop.quit();
        }
        handlerSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        ++events;
    });
    program.autoPlaylister.setOnScanHandled([&](const QStringList &files) {
        if (!files.isEmpty())
            loop.quit();
    });
    program.load();
    program.autoPlaylister.knownFiles(); // the walk of the known files is over
    while (!program.watcher.worker()->isWatching())
        QThread::msleep(1);

    QTimer ticker;
    Clock::time_point lastTick;
    double stallMax = 0;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const auto now = Clock::now();
        stallMax = std::max(stallMax, std::chrono::duration<double>(now - lastTick).count());
        lastTick = now;
    });
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, &loop, &QEventLoop::quit);
    const int before = program.app.playlist.count();
    for (auto _ : state) {
        const auto start = Clock::now();
        lastTick = start;
        ticker.start(1);
        folder.addFile();
        giveUp.start(10000);
        loop.exec();
        giveUp.stop();
        ticker.stop();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    if (program.app.playlist.count() - before != int(state.iterations()))
        state.SkipWithError("not every new file reached the playlist once");
    state.counters["ui_handler_ms"] = events ? handlerSeconds / events * 1000 : 0;
    state.counters["ui_stall_max_ms"] = stallMax * 1000;
}
BENCHMARK(BM_NewFileToPlaylist)
    ->ArgName("elsewhere")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20);

} // namespace
