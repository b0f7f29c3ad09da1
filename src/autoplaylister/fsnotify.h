#pragma once

#include "platform/change_notification.h"

#include <QDir>
#include <QFlags>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace tarvo {

// Which kinds of change wake the watcher.
enum TNotifyFilter : unsigned {
    cFileName = 0x01,
    cDirName = 0x02,
    cAttributes = 0x04,
    cSize = 0x08,
    cLastWrite = 0x10,
    cSecurity = 0x20, // accepted, but watches for nothing
};
Q_DECLARE_FLAGS(TNotifyFilters, TNotifyFilter)
Q_DECLARE_OPERATORS_FOR_FLAGS(TNotifyFilters)

// The change notification flags of a filter set.
uint32_t notifyFilterFlags(TNotifyFilters filters);

// The watcher's events. The sender is the worker thread that raised them.
using TNotifyEvent = std::function<void(QObject *sender)>;
using TNotifyErrorEvent =
    std::function<void(QObject *sender, int errorNumber, const QString &message)>;

// Error texts by error number, 24 characters each.
QString notifyErrorText(int errorNumber);

// The worker of one activation: it waits for changes and hands each event to
// the main thread, blocking until the handler has run. It reads only its own
// copies of the settings and its stop request.
class TThNotifyWalker : public QThread {
    Q_OBJECT
public:
    struct Settings {
        QString path = QDir::currentPath();
        uint32_t timeOut = kWaitForever;
        bool handToMainThread = true;
        bool first = false;
        bool subTree = false;
        TNotifyFilters filters = cFileName;
        TNotifyEvent onChange;
        TNotifyErrorEvent onError;
        int watchLimit = -1; // see ChangeNotification::Options
        // Raised once when some folder of the tree cannot be watched for
        // the system's limit; from then on the wait also ends every
        // limitRescanMs, raising a change event, so that listeners look at
        // the folders that have no watch.
        TNotifyEvent onWatchLimit;
        uint32_t limitRescanMs = 30000;
    };

    explicit TThNotifyWalker(Settings settings);
    ~TThNotifyWalker() override;

    // Main thread. Ends the wait at once; no event is raised afterwards, not
    // even one already on its way to the main thread.
    void requestStop();
    bool stopRequested() const;

    // The watch has been opened (or found impossible): changes from now on
    // are reported.
    bool isWatching() const { return m_watching.load(); }

    int errorNumber() const { return m_errorNumber; }
    const QString &errorText() const { return m_errorText; }

    // Main thread: a handler of this worker is running.
    bool isHandling() const { return m_handling > 0; }
    // Main thread: delete this object once it has ended and no handler runs.
    void releaseWhenDone();

protected:
    void run() override;
    bool event(QEvent *event) override;

private:
    struct Channel;
    class HandOverEvent;
    enum class Kind { Change, Error, WatchLimit };

    void raise(Kind kind);
    void deliver(Kind kind);
    void releaseIfDone();

    const Settings m_settings;
    std::shared_ptr<Channel> m_channel;
    WakeUpSignal m_wake;
    std::atomic<bool> m_watching{false};
    int m_errorNumber = 0;
    QString m_errorText;
    uint64_t m_posted = 0; // worker: serial of the last hand-over
    int m_handling = 0;
    bool m_release = false;
    bool m_ended = false; // main thread: the finished signal has arrived
};

// Watches one folder (optionally with its sub-folders) and raises OnChange
// in the main thread once per reported change.
class TFSNotify : public QObject {
    Q_OBJECT
public:
    explicit TFSNotify(QObject *owner = nullptr);
    // Deactivates and waits for every worker it started, so no event
    // outlives the component.
    ~TFSNotify() override;

    TNotifyFilters filters() const { return m_filters; }
    void setFilters(TNotifyFilters filters);
    bool active() const { return m_active; }
    void setActive(bool active);
    const QString &path() const { return m_path; }
    void setPath(const QString &path);
    void setOnChange(TNotifyEvent handler) { m_onChange = std::move(handler); }
    void setOnError(TNotifyErrorEvent handler) { m_onError = std::move(handler); }
    // Raised once per activation when the system's limit leaves folders of
    // the tree unwatched; changes there are then reported by a change event
    // every limitRescanMs (see TThNotifyWalker::Settings).
    void setOnWatchLimit(TNotifyEvent handler) { m_onWatchLimit = std::move(handler); }
    void setLimitRescanPeriod(uint32_t ms) { m_limitRescanMs = ms; }
    uint32_t timeOut() const { return m_timeOut; }
    void setTimeOut(uint32_t ms) { m_timeOut = ms; }
    bool first() const { return m_first; }
    void setFirst(bool first) { m_first = first; }
    bool subTree() const { return m_subTree; }
    void setSubTree(bool subTree) { m_subTree = subTree; }

    // The worker of the current activation, if any.
    TThNotifyWalker *worker() const { return m_thread; }
    // Most folders one worker may watch (-1: as many as the system allows).
    void setWatchLimit(int limit) { m_watchLimit = limit; }

private:
    void activate();
    void deactivate();

    TNotifyFilters m_filters = cFileName;
    bool m_active = false;
    QString m_path;
    TNotifyEvent m_onChange;
    TNotifyErrorEvent m_onError;
    TNotifyEvent m_onWatchLimit;
    uint32_t m_limitRescanMs = 30000;
    uint32_t m_timeOut = kWaitForever;
    bool m_first = false;
    bool m_subTree = false;
    int m_watchLimit = -1;
    QPointer<TThNotifyWalker> m_thread;
    std::vector<QPointer<TThNotifyWalker>> m_started; // workers not yet deleted
};

} // namespace tarvo
