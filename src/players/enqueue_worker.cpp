/*
 * Hands lists of files to a player from one worker thread, so that callers do not wait for the
 * player. enqueue queues a job under the mutex; work takes the jobs in order and runs each with
 * the mutex released, in batches of window messages or, for Sonique, file by file. A running job
 * reports by signals emitted on that thread, which Qt by default queues for receivers living in
 * another. Cancelling and stopping are flags the job looks at between names.
 */
#include "players/enqueue_worker.h"

#include "platform/message_bus.h"
#include "platform/process_launcher.h"
#include "players/player_drivers.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

namespace tarvo {

namespace {

using Clock = std::chrono::steady_clock;

struct Job {
    quint32 id = 0;
    EnqueueWorker::Target target = EnqueueWorker::Target::Winamp;
    QStringList paths;
    QString soniqueExecutable;
};

// What one batch over one connection came to.
struct BatchResult {
    qsizetype posted = 0;             // names of the batch handed over whole
    std::optional<qsizetype> counted; // the window's count of the enqueue's names, where it keeps one
    bool answered = false;            // the closing message was answered at all
};

// The bits outside kCountMask must equal kCounted for the reply to be a count: kCounted | 130
// gives 130. Any other reply, or none, gives nullopt.
std::optional<qsizetype> countIn(const std::optional<int64_t> &reply)
{
    if (!reply || (*reply & ~batchmsg::kCountMask) != batchmsg::kCounted)
        return std::nullopt;
    return qsizetype(*reply & batchmsg::kCountMask);
}

} // namespace

struct EnqueueWorker::State {
    State(EnqueueWorker *owner, WindowBus &bus, ProcessLauncher &launcher)
        : owner(owner), bus(bus), launcher(launcher), winamp(bus), nad(bus)
    {
    }

    void work();
    void run(const Job &job);
    void runSonique(const Job &job);
    BatchResult batch(const WindowDriver &driver, const Job &job, qsizetype from, qsizetype to);
    std::optional<qsizetype> recount(const WindowDriver &driver, const Job &job);
    // Takes the mutex itself, so it must not be called with the mutex held. Stopping counts as a
    // cancel.
    bool cancelled(quint32 id)
    {
        std::lock_guard lock(mutex);
        return stopping || cancelledIds.count(id) != 0;
    }
    // shown is the caller's time of the last report; calls within kProgressMs of it emit nothing.
    void progress(const Job &job, qsizetype handed, Clock::time_point &shown)
    {
        if (Clock::now() - shown < std::chrono::milliseconds(kProgressMs))
            return;
        shown = Clock::now();
        emit owner->progressed(job.id, handed, job.paths.size());
    }

    EnqueueWorker *owner;
    WindowBus &bus;
    ProcessLauncher &launcher;
    const WinampDriver winamp;
    const NadDriver nad;

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> jobs;        // guarded by mutex
    std::set<quint32> cancelledIds; // guarded by mutex
    bool busy = false;           // a job is under way; guarded by mutex
    quint32 running = 0;         // its number; guarded by mutex
    bool stopping = false;       // guarded by mutex
    quint32 lastId = 0;          // guarded by mutex
    std::thread thread;
};

void EnqueueWorker::State::work()
{
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return stopping || !jobs.empty(); });
        if (stopping)
            return;
        const Job job = std::move(jobs.front());
        jobs.pop_front();
        busy = true;
        running = job.id;
        lock.unlock();
        if (job.target == Target::Sonique)
            runSonique(job);
        else
            run(job);
        lock.lock();
        // The job has looked at its cancel flag for the last time, so the id can go.
        cancelledIds.erase(job.id);
        busy = false;
        running = 0;
        wake.notify_all();
    }
}

BatchResult EnqueueWorker::State::batch(const WindowDriver &driver, const Job &job, qsizetype from, qsizetype to)
{
    BatchResult result;
    const std::unique_ptr<WindowLink> link = bus.findWindow(driver.windowClass());
    if (!link)
        return result;
    // The tag holds the size of the whole job, not of the batch, so it is the same in every batch
    // and in recount, and one count can span them.
    const int64_t tag = batchmsg::tag(job.id, uint32_t(job.paths.size()));
    if (!link->post(winmsg::User, tag, batchmsg::kBegin))
        return result;
    for (qsizetype i = from; i < to; ++i) {
        if (!driver.enqueueOn(*link, job.paths[i]))
            break;
        ++result.posted;
        // Looked up at positions 0, 64, 128 and so on, to spare a lock for every name. The closing
        // message still goes out after a break.
        if ((i & 63) == 0 && cancelled(job.id))
            break;
    }
    const std::optional<int64_t> reply = link->send(winmsg::User, tag, batchmsg::kEnd);
    result.answered = reply.has_value();
    result.counted = countIn(reply);
    return result;
}

// An opening and a closing message with no names between them ask the window, found anew, for its
// count.
std::optional<qsizetype> EnqueueWorker::State::recount(const WindowDriver &driver, const Job &job)
{
    const std::unique_ptr<WindowLink> link = bus.findWindow(driver.windowClass());
    if (!link)
        return std::nullopt;
    const int64_t tag = batchmsg::tag(job.id, uint32_t(job.paths.size()));
    if (!link->post(winmsg::User, tag, batchmsg::kBegin))
        return std::nullopt;
    return countIn(link->send(winmsg::User, tag, batchmsg::kEnd));
}

void EnqueueWorker::State::run(const Job &job)
{
    const WindowDriver &driver = job.target == Target::Nad ? static_cast<const WindowDriver &>(nad) : winamp;
    const qsizetype total = job.paths.size();
    qsizetype handed = 0;
    bool wasShort = false; // the batch under way is being sent again
    Clock::time_point shown = Clock::now();
    while (handed < total && !cancelled(job.id)) {
        const qsizetype to = std::min(total, handed + kNamesPerBatch);
        const BatchResult result = batch(driver, job, handed, to);
        std::optional<qsizetype> holds = result.counted;
        if (!holds && result.answered) {
            // A window that does not count: what it was posted is what it has.
            handed += result.posted;
            if (handed < to)
                break;
            progress(job, handed, shown);
            continue;
        }
        // The link broke, or the reply went missing: a window that is there
        // again says how much of the batch it holds.
        if (!holds && !(holds = recount(driver, job)))
            break;
        // The count is for the whole job. With handed 100 and to 200, a count of 40 or 230 ends
        // the job, while 160 is taken and the next batch starts at index 160.
        if (*holds < handed || *holds > to)
            break; // another window now, which knows nothing of the names before
        // One short count is made good by sending the rest; a second in a row ends the job, so a
        // window that takes no more names cannot keep the loop going.
        if (*holds < to && wasShort)
            break;
        wasShort = *holds < to;
        handed = *holds;
        progress(job, handed, shown);
    }
    // A cancel that came after the last name does not count; names left without a cancel mean that
    // the hand-over failed.
    emit owner->finished(job.id, handed, total, handed < total && cancelled(job.id));
}

void EnqueueWorker::State::runSonique(const Job &job)
{
    sonique_class sonique(launcher);
    sonique.setExecutable(job.soniqueExecutable);
    const qsizetype total = job.paths.size();
    qsizetype handed = 0;
    Clock::time_point shown = Clock::now();
    for (; handed < total && !cancelled(job.id); ++handed) {
        sonique.enqueue(job.paths[handed]);
        progress(job, handed + 1, shown);
    }
    // Only a cancel stops the loop early, so names left over mean just that.
    emit owner->finished(job.id, handed, total, handed < total);
}

EnqueueWorker::EnqueueWorker(WindowBus &bus, ProcessLauncher &launcher, QObject *parent)
    : QObject(parent), m_state(std::make_shared<State>(this, bus, launcher))
{
    // Started last, when State is complete. The bare pointer holds because the destructor joins
    // the thread before m_state goes.
    m_state->thread = std::thread([state = m_state.get()] { state->work(); });
}

EnqueueWorker::~EnqueueWorker()
{
    {
        std::lock_guard lock(m_state->mutex);
        // Set under the mutex, so the worker cannot miss it between its test and its sleep.
        // Waiting jobs go without a finished signal; join waits for the running one to notice.
        m_state->stopping = true;
        m_state->jobs.clear();
    }
    m_state->wake.notify_all();
    m_state->thread.join();
}

quint32 EnqueueWorker::enqueue(Target target, QStringList paths, QString soniqueExecutable)
{
    std::lock_guard lock(m_state->mutex);
    // 0 stands for no job in running, so ids skip it: after 4294967295 comes 1.
    const quint32 id = ++m_state->lastId == 0 ? ++m_state->lastId : m_state->lastId;
    m_state->jobs.push_back({id, target, std::move(paths), std::move(soniqueExecutable)});
    m_state->wake.notify_all();
    return id;
}

void EnqueueWorker::cancel(quint32 id)
{
    std::lock_guard lock(m_state->mutex);
    for (auto it = m_state->jobs.begin(); it != m_state->jobs.end(); ++it)
        if (it->id == id) {
            // Not started: it ends at once, with nothing handed over.
            const qsizetype total = it->paths.size();
            m_state->jobs.erase(it);
            // Queued, so that receivers run with the mutex released and may call enqueue or cancel
            // themselves.
            QMetaObject::invokeMethod(this, [this, id, total] { emit finished(id, 0, total, true); },
                                      Qt::QueuedConnection);
            return;
        }
    if (m_state->running == id)
        m_state->cancelledIds.insert(id);
}

void EnqueueWorker::waitUntilIdle()
{
    std::unique_lock lock(m_state->mutex);
    // An empty queue is not enough, since a job leaves it before it runs. Signals queued for the
    // calling thread may still be undelivered on return.
    m_state->wake.wait(lock, [this] { return m_state->jobs.empty() && !m_state->busy; });
}

} // namespace tarvo
