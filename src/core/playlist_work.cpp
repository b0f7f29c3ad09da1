#include "core/playlist_work.h"

#include "core/background_run.h"
#include "core/error_report.h"
#include "platform/errors.h"
#include "platform/memory_tuning.h"

#include <QTimer>
#include <exception>

namespace tarvo {
namespace {

QString messageOf(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const TarvoError &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QString();
    }
}

} // namespace

struct PlaylistWork::Running : BackgroundRun {
    std::shared_ptr<Job> job;
    std::exception_ptr error;
};

PlaylistWork::PlaylistWork(QObject *parent) : QObject(parent)
{
    m_pool.setMaxThreadCount(1);
    m_progressTimer = new QTimer(this);
    m_progressTimer->setInterval(100);
    connect(m_progressTimer, &QTimer::timeout, this, [this] {
        if (m_current)
            emit progress(m_current->done.load(), m_current->job->total());
    });
}

PlaylistWork::~PlaylistWork()
{
    if (m_current)
        m_current->cancelled = true;
    m_pool.waitForDone();
}

bool PlaylistWork::selectionFree() const { return !m_current || m_current->job->selectionFree(); }

void PlaylistWork::start(std::shared_ptr<Job> job, Kind kind, bool background)
{
    Q_ASSERT(!m_current);
    if (!background) {
        // A dropped job may still be on its way out; what it used is not
        // shared with this one while it runs.
        m_pool.waitForDone();
        std::atomic<bool> never{false};
        std::atomic<int> done{0};
        try {
            job->run(never, done);
        } catch (...) {
            job->fail();
            throw;
        }
        job->apply();
        return;
    }
    auto running = std::make_shared<Running>();
    running->job = std::move(job);
    m_current = running;
    m_kind = kind;
    std::weak_ptr<Running> weak = running;
    running->job->m_partialReady = [this, weak] {
        // Queued: runs on this object's thread, and not at all once it is gone.
        QMetaObject::invokeMethod(
            this,
            [this, weak] {
                const std::shared_ptr<Running> r = weak.lock();
                if (!r || r != m_current)
                    return;
                r->job->m_partialPosted = false;
                m_inPartial = true;
                try {
                    r->job->applyPartial();
                } catch (...) {
                    m_inPartial = false;
                    throw;
                }
                m_inPartial = false;
            },
            Qt::QueuedConnection);
    };
    BackgroundRun::start(
        m_pool, this, running,
        [running] {
            try {
                running->job->run(running->cancelled, running->done);
            } catch (...) {
                // Reported on the user-interface thread instead of a result.
                running->error = std::current_exception();
            }
        },
        [this, running] { finished(running); });
    m_progressTimer->start();
}

void PlaylistWork::cancel()
{
    if (!m_current)
        return;
    m_current->cancelled = true;
    m_current.reset();
    m_then.clear();
    m_progressTimer->stop();
    emit idle();
}

void PlaylistWork::then(std::function<void()> step)
{
    if (m_current)
        m_then.push_back(std::move(step));
    else
        step();
}

void PlaylistWork::settleNow()
{
    m_current->waitUntilEnded();
    applyCurrent();
}

void PlaylistWork::finished(const std::shared_ptr<Running> &running)
{
    // A job dropped or already applied by a settle has nothing left to do.
    if (running == m_current)
        applyCurrent();
}

void PlaylistWork::applyCurrent()
{
    // Taken out first: what the job and the steps after it do to the
    // playlist must not wait for the job itself.
    const std::shared_ptr<Running> running = std::move(m_current);
    std::vector<std::function<void()>> steps = std::move(m_then);
    m_then.clear();
    m_progressTimer->stop();
    if (running->error) {
        // Reported here, not thrown into whatever command waited for it;
        // the steps meant to follow the result are dropped with it.
        running->job->fail();
        emit idle();
        showErrorReport(messageOf(running->error));
        return;
    }
    running->job->apply();
    // The list replaced and the work's own lists gone: their memory goes
    // back to the system (behind any work started meanwhile).
    m_pool.start([] { releaseFreedMemory(); });
    for (auto &step : steps) {
        // A step that started another job hands the remaining steps on to it.
        if (m_current) {
            m_then.push_back(std::move(step));
            continue;
        }
        step();
    }
    if (!m_current)
        emit idle();
}

} // namespace tarvo
