#pragma once
// A main window for benchmarks: TfrmMain over a program folder whose saved
// playlist "Big" lists a library of real (empty) media files, shown on the
// offscreen platform and driven through its own handlers.

#include "app/main_form.h"
#include "playlist/playlist_model.h"
#include "platform/prompts.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>

#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace bench {

// Answers every question with Yes and cancels every input.
class YesPrompts : public tarvo::Prompts {
public:
    Answer messageBox(const QString &, const QString &, Buttons, Icon) override { return Answer::Yes; }
    std::optional<QString> inputBox(const QString &, const QString &, const QString &) override
    {
        return std::nullopt;
    }
    QStringList openFiles(const QString &, const QString &, bool, const QString &) override { return {}; }
    QString saveFile(const QString &, const QString &, const QString &, const QString &) override
    {
        return {};
    }
    QString browseFolder(const QString &, const QString &) override { return {}; }
    std::optional<uint32_t> chooseColor(uint32_t) override { return std::nullopt; }
};

// The path of track i of a library: ten tracks to an album, ten albums to
// an artist (bench/memory.sh makes the same).
inline QString libraryTrack(const QString &root, int i)
{
    return root + QStringLiteral("/Artist_%1/Album_%2/%3_Track_Name.mp3")
                      .arg(i / 100, 5, 10, QChar(u'0'))
                      .arg(i / 10 % 10)
                      .arg(i, 7, 10, QChar(u'0'));
}

// A library of n empty files, made once and kept (under $TMPDIR/tarvo-bench):
// its folder.
inline QString library(int n)
{
    const QString root = QDir::tempPath() + QStringLiteral("/tarvo-bench/%1").arg(n);
    const QString done = root + QStringLiteral("/complete");
    if (!QFile::exists(done)) {
        for (int i = 0; i < n; ++i) {
            const QString path = libraryTrack(root, i);
            if (i % 10 == 0)
                QDir().mkpath(path.left(path.lastIndexOf(u'/')));
            const int fd = ::open(QFile::encodeName(path).constData(), O_CREAT | O_WRONLY, 0644);
            if (fd >= 0)
                ::close(fd);
        }
        QFile(done).open(QIODevice::WriteOnly);
    }
    return root;
}

// A playlist of the library of n files in a scrambled order (a step prime
// to every size used), written line by line.
inline void writeLibraryPlaylist(const QString &path, int n)
{
    const QString root = library(n);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QByteArray bytes;
    for (int k = 0; k < n; ++k) {
        bytes += libraryTrack(root, int((int64_t(k) * 7919) % n)).toUtf8() + "\r\n";
        if (bytes.size() > (1 << 20)) {
            file.write(bytes);
            bytes.clear();
        }
    }
    file.write(bytes);
}

// Resident memory of this process in MB.
inline double residentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

inline void writeLines(const QString &path, const QStringList &lines)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toUtf8() + "\r\n";
    file.write(bytes);
}

// Processes events until none is left: the window has done what the last
// command gave it to do and waits for input.
inline void idle()
{
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    do
        QCoreApplication::sendPostedEvents();
    while (dispatcher->processEvents(QEventLoop::AllEvents));
}

// Runs the event loop until done() holds. Returns the longest time in ms the
// loop could not turn (a 1 ms heartbeat measures it): how long the window
// froze while background work finished and its result was shown. Time the
// loop spent waiting for events does not count: it would have answered
// input at once, and a virtual machine may wake a 1 ms wait only at its
// next 100 ms tick.
inline double waitUntil(const std::function<bool()> &done, double *elapsedMs = nullptr)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    qint64 longest = 0;
    qint64 waited = 0; // waiting for events since the last beat
    qint64 blockedAt = -1;
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    const QMetaObject::Connection toBlock =
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [&] { blockedAt = clock.nsecsElapsed(); });
    const QMetaObject::Connection awake = QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [&] {
        if (blockedAt >= 0)
            waited += clock.nsecsElapsed() - blockedAt;
        blockedAt = -1;
    });
    const auto beat = [&] {
        const qint64 now = clock.nsecsElapsed();
        // The dispatcher tells it is awake only when it next turns, after
        // the timers that ended the wait have run.
        if (blockedAt >= 0)
            waited += now - blockedAt;
        blockedAt = -1;
        longest = std::max(longest, now - last - waited);
        last = now;
        waited = 0;
    };
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    heartbeat.setInterval(1);
    QObject::connect(&heartbeat, &QTimer::timeout, beat);
    heartbeat.start();
    while (!done()) {
        dispatcher->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        if (clock.elapsed() > 600000)
            break; // never hang a benchmark run
    }
    heartbeat.stop();
    beat();
    QObject::disconnect(toBlock);
    QObject::disconnect(awake);
    if (elapsedMs)
        *elapsedMs = clock.nsecsElapsed() / 1e6;
    idle();
    return longest / 1e6;
}

// Calls seen() after each paint of a widget (its contents were drawn).
class PaintWatch : public QObject {
public:
    PaintWatch(QWidget *widget, std::function<void()> seen) : m_widget(widget), m_seen(std::move(seen))
    {
        widget->installEventFilter(this);
    }
    ~PaintWatch() override { m_widget->removeEventFilter(this); }
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (object == m_widget && event->type() == QEvent::Paint) {
            m_widget->removeEventFilter(this);
            const bool handled = QCoreApplication::sendEvent(m_widget, event);
            m_widget->installEventFilter(this);
            m_seen();
            return handled;
        }
        return false;
    }

private:
    QWidget *m_widget;
    std::function<void()> m_seen;
};

inline double threadCpuMs()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Milliseconds a call and the event loop's work after it take, and the
// processor time this (the user-interface) thread spent on them, which
// other programs on a busy machine do not inflate.
struct Timing {
    double wallMs;
    double cpuMs;
};

inline Timing timed(const std::function<void()> &command)
{
    QElapsedTimer clock;
    const double cpu = threadCpuMs();
    clock.start();
    command();
    idle();
    return {clock.nsecsElapsed() / 1e6, threadCpuMs() - cpu};
}

// A program folder whose saved playlist "Big" lists the library of n
// files and "Empty" nothing; its settings reopen Big at start when asked.
class ProgramFolder {
public:
    explicit ProgramFolder(int entries)
    {
        const QString folder = path();
        QDir().mkpath(folder + QStringLiteral("plugins"));
        QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/plugins/resource.tvr"),
                    folder + QStringLiteral("plugins/resource.tvr"));
        QDir().mkpath(folder + QStringLiteral("Playlists"));
        writeLibraryPlaylist(folder + QStringLiteral("Playlists/Big.m3u"), entries);
        writeLines(folder + QStringLiteral("Playlists/Empty.m3u"), {});
    }
    QString path() const { return m_dir.path() + u'/'; }
    void restoreBigAtStart(bool restore) const
    {
        QFile ini(path() + QStringLiteral("tarvo.ini"));
        ini.open(QIODevice::WriteOnly);
        if (restore)
            ini.write("[Settings]\r\nPlaylistMode=0\r\nplaylist_name=Big\r\n");
    }

private:
    QTemporaryDir m_dir;
};

class Window {
public:
    explicit Window(int entries) : m_entries(entries), m_folder(entries)
    {
        m_folder.restoreBigAtStart(false);
        form = std::make_unique<tarvo::TfrmMain>(m_folder.path(), m_prompts);
        form->show();
        idle();
    }

    tarvo::AppState &state() { return form->state(); }
    int entries() const { return m_entries; }
    QString programFolder() const { return m_folder.path(); }
    // Nothing is owed to the list any more (its existence test is done).
    bool settled() { return !state().playlist.work().pending(); }

    // A left click on the label of the node of a saved playlist.
    void clickPlaylist(const QString &name)
    {
        QTreeWidget *tree = form->MyTree;
        QTreeWidgetItem *playlists = tree->topLevelItem(1);
        playlists->setExpanded(true);
        for (int i = 0; i < playlists->childCount(); ++i) {
            QTreeWidgetItem *item = playlists->child(i);
            if (item->text(0) != name)
                continue;
            tree->scrollToItem(item);
            const QPoint at = tree->visualItemRect(item).topLeft() + QPoint(tree->iconSize().width() + 4, 4);
            form->MyTreeMouseDown(Qt::LeftButton, at, tree->viewport()->mapToGlobal(at));
            return;
        }
    }

    // Opens "Big" anew and waits until it is shown whole.
    void loadBig()
    {
        clickPlaylist(QStringLiteral("Empty"));
        idle();
        clickPlaylist(QStringLiteral("Big"));
        waitUntil([this] { return form->playlistModel().rowCount() == m_entries && settled(); });
    }

    std::unique_ptr<tarvo::TfrmMain> form;

private:
    int m_entries;
    ProgramFolder m_folder;
    YesPrompts m_prompts;
};

} // namespace bench
