/*
 * Watches a folder from a worker thread and reports changes, errors and a reached watch limit
 * through handlers. The worker loops on wait, rearm and raise; each event is posted to the main
 * thread, and the worker sleeps until the event is handled or dropped, or a stop is asked for. The
 * outer watcher object starts a new worker for each activation and lets the old one wind down by
 * itself. A stopped worker is deleted once its run is over and no handler of its own is still on
 * the stack.
 */
#include "autoplaylister/fsnotify.h"

#include <QCoreApplication>
#include <QEvent>

namespace tarvo {

uint32_t notifyFilterFlags(TNotifyFilters filters)
{
    static constexpr struct {
        TNotifyFilter member;
        uint32_t flag;
    } kMap[] = {
        {cFileName, changeflag::FileName},   {cDirName, changeflag::DirName},
        {cAttributes, changeflag::Attributes}, {cSize, changeflag::Size},
        {cLastWrite, changeflag::LastWrite}, {cSecurity, 0},
    };
    // Filters are combined bit by bit: file name and size give FileName | Size. cSecurity maps to
    // 0, so alone it gives no flags at all.
    uint32_t flags = 0;
    for (const auto &m : kMap)
        if (filters.testFlag(m.member))
            flags |= m.flag;
    return flags;
}

QString notifyErrorText(int errorNumber)
{
    static const QString kTexts[] = {QStringLiteral("Directory must be exist "),
                                     QStringLiteral("Not a Continued notify  ")};
    return errorNumber >= 0 && errorNumber < 2 ? kTexts[errorNumber] : QString();
}

// ---- TThNotifyWalker

// What the worker and the main thread share for the hand-over.
struct TThNotifyWalker::Channel {
    std::mutex mutex;
    std::condition_variable done;
    std::atomic<bool> stop{false};
    uint64_t finished = 0; // serial of the last hand-over that is over

    void finish(uint64_t serial)
    {
        const std::lock_guard lock(mutex);
        finished = std::max(finished, serial);
        done.notify_all();
    }
};

// One event on its way to the main thread. However it ends (handled, or
// dropped with its receiver or the application), the worker goes on.
class TThNotifyWalker::HandOverEvent : public QEvent {
public:
    HandOverEvent(std::shared_ptr<Channel> channel, uint64_t serial, Kind kind)
        : QEvent(eventType()), kind(kind), m_channel(std::move(channel)), m_serial(serial)
    {
    }
    ~HandOverEvent() override { m_channel->finish(m_serial); }

    static Type eventType()
    {
        static const int type = QEvent::registerEventType();
        return Type(type);
    }

    const Kind kind;

private:
    // Qt deletes a worker's leftover events in the base destructor, after the worker's own members
    // are gone; the shared pointer keeps the channel alive for them.
    std::shared_ptr<Channel> m_channel;
    uint64_t m_serial;
};

TThNotifyWalker::TThNotifyWalker(Settings settings)
    : m_settings(std::move(settings)), m_channel(std::make_shared<Channel>())
{
    // Queued to the main thread; the run is over by then, though the thread
    // may still be winding down (the destructor waits for that).
    connect(this, &QThread::finished, this, [this] {
        m_ended = true;
        releaseIfDone();
    });
}

TThNotifyWalker::~TThNotifyWalker()
{
    requestStop();
    wait();
}

void TThNotifyWalker::requestStop()
{
    {
        const std::lock_guard lock(m_channel->mutex);
        // Set under the mutex so that a worker between its test and its sleep cannot miss the
        // wake-up. The channel wakes a worker held in a hand-over, m_wake one that waits on the
        // folder.
        m_channel->stop = true;
        m_channel->done.notify_all();
    }
    m_wake.signal();
}

bool TThNotifyWalker::stopRequested() const { return m_channel->stop.load(); }

void TThNotifyWalker::releaseWhenDone()
{
    m_release = true;
    releaseIfDone();
}

void TThNotifyWalker::releaseIfDone()
{
    // Called wherever one of these conditions may have become true. deleteLater() leaves the
    // deletion to the event loop, so the caller can still return through this object.
    if (m_release && m_handling == 0 && (m_ended || isFinished()))
        deleteLater();
}

void TThNotifyWalker::run()
{
    ChangeNotification::Options options;
    options.watchLimit = m_settings.watchLimit;
    options.cancel = &m_channel->stop;
    ChangeNotification notification(m_settings.path, m_settings.subTree,
                                    notifyFilterFlags(m_settings.filters), options);
    bool active = notification.isValid();
    m_watching = true;
    if (m_settings.first)
        raise(Kind::Change);

    // Folders the system's limit left without a watch report nothing: the
    // listener is told once, and a periodic change event has it look.
    bool limitTold = false;
    const auto checkLimit = [&] {
        if (limitTold || !active || !notification.limitReached() || stopRequested())
            return;
        limitTold = true;
        raise(Kind::WatchLimit);
    };
    checkLimit();

    // Reports whether watching goes on; a stop request wakes the wait at once.
    const auto waitStep = [&] {
        if (!active)
            return false;
        // A reached limit can shorten the wait: with a timeout of 60000 and a rescan time of 5000,
        // the worker looks again after 5000 ms.
        const uint32_t timeOut =
            notification.limitReached() ? std::min(m_settings.timeOut, m_settings.limitRescanMs) : m_settings.timeOut;
        switch (notification.wait(timeOut, m_wake.fd())) {
        case ChangeNotification::Wait::Signalled:
        case ChangeNotification::Wait::TimedOut:
            // A timeout counts as a change too, which gives the periodic events. Rearming comes
            // before the change is raised, so the watch is set again before the handler runs.
            active = notification.rearm();
            return active;
        case ChangeNotification::Wait::Woken:
            return true;
        case ChangeNotification::Wait::Failed:
            break;
        }
        active = false;
        return false;
    };
    while (waitStep() && !stopRequested()) {
        checkLimit();
        raise(Kind::Change);
    }

    // The loop also ends when the watch failed or could not be set up; a requested stop is not
    // reported as an error.
    if (!stopRequested()) {
        m_errorNumber = 1;
        m_errorText = m_settings.path;
        raise(Kind::Error);
    }
}

void TThNotifyWalker::raise(Kind kind)
{
    const bool handled = kind == Kind::Change ? bool(m_settings.onChange)
                         : kind == Kind::Error ? bool(m_settings.onError)
                                               : bool(m_settings.onWatchLimit);
    if (!handled)
        return;
    if (!m_settings.handToMainThread) {
        if (!stopRequested())
            deliver(kind);
        return;
    }
    if (stopRequested())
        return;
    const uint64_t serial = ++m_posted;
    QCoreApplication::postEvent(this, new HandOverEvent(m_channel, serial, kind));
    std::unique_lock lock(m_channel->mutex);
    // The condition is tested before sleeping, so an event handled before the lock was taken does
    // not hang the worker. A stop also ends the wait, which lets a handler stop or destroy the
    // watcher without a deadlock.
    m_channel->done.wait(lock, [&] { return m_channel->finished >= serial || m_channel->stop; });
}

bool TThNotifyWalker::event(QEvent *event)
{
    if (event->type() != HandOverEvent::eventType())
        return QThread::event(event);
    // Checked here, in the main thread that also makes stop requests: an
    // event still queued when its worker was stopped is dropped.
    if (!stopRequested()) {
        // Counted by a guard object, so the count also falls when a handler throws;
        // releaseIfDone() then carries out a release that the running handler held back.
        struct Handling {
            TThNotifyWalker *self;
            explicit Handling(TThNotifyWalker *w) : self(w) { ++self->m_handling; }
            ~Handling()
            {
                --self->m_handling;
                self->releaseIfDone();
            }
        } handling(this);
        deliver(static_cast<HandOverEvent *>(event)->kind);
    }
    return true;
}

void TThNotifyWalker::deliver(Kind kind)
{
    switch (kind) {
    case Kind::Change: m_settings.onChange(this); break;
    case Kind::Error: m_settings.onError(this, m_errorNumber, notifyErrorText(m_errorNumber) + m_errorText); break;
    case Kind::WatchLimit: m_settings.onWatchLimit(this); break;
    }
}

// ---- TFSNotify

TFSNotify::TFSNotify(QObject *owner) : QObject(owner) {}

TFSNotify::~TFSNotify()
{
    deactivate();
    // The workers are all told to stop before the first wait, so they wind down side by side.
    for (const auto &worker : m_started)
        if (worker)
            worker->requestStop();
    for (const auto &worker : m_started) {
        if (!worker)
            continue;
        worker->wait();
        // Inside one of its own handlers it goes once the handler returns.
        if (worker->isHandling())
            worker->releaseWhenDone();
        else
            delete worker.data();
    }
}

void TFSNotify::setActive(bool active)
{
    // A repeated call must not start a second worker.
    if (active == m_active)
        return;
    if (active)
        activate();
    else
        deactivate();
}

void TFSNotify::setPath(const QString &path)
{
    // A worker runs on a copy of the settings, so a new path reaches it only through a restart;
    // while the watcher is off, the path is just stored.
    const bool restart = m_active;
    if (restart)
        deactivate();
    m_path = path;
    if (restart)
        activate();
}

void TFSNotify::setFilters(TNotifyFilters filters)
{
    const bool restart = m_active;
    if (restart)
        deactivate();
    m_filters = filters;
    if (restart)
        activate();
}

void TFSNotify::activate()
{
    // Workers that deleted themselves have left null pointers. The others stay listed after a
    // restart, since the destructor must still wait for them.
    std::erase_if(m_started, [](const QPointer<TThNotifyWalker> &w) { return w.isNull(); });
    TThNotifyWalker::Settings settings;
    settings.path = m_path;
    settings.timeOut = m_timeOut;
    settings.first = m_first;
    settings.subTree = m_subTree;
    settings.filters = m_filters;
    settings.onChange = m_onChange;
    settings.onError = m_onError;
    settings.handToMainThread = true;
    settings.watchLimit = m_watchLimit;
    settings.onWatchLimit = m_onWatchLimit;
    settings.limitRescanMs = m_limitRescanMs;
    auto *worker = new TThNotifyWalker(std::move(settings));
    m_started.emplace_back(worker);
    m_thread = worker;
    m_active = true;
    worker->start();
}

void TFSNotify::deactivate()
{
    if (m_thread) {
        // Does not wait for the thread, so the caller is not held up.
        m_thread->requestStop();
        m_thread->releaseWhenDone();
    }
    m_thread = nullptr;
    m_active = false;
}

} // namespace tarvo
