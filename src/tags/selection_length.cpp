/*
 * Adds up file durations on one worker thread and announces the total with a signal. Each start
 * drops the sum before it and gives the pool a new shared Sum, whose counter a timer reads ten
 * times a second for the progress signal. A sum ends in delivered(), called from the background
 * run or from finish(), and m_current decides whether it still counts.
 */
#include "tags/selection_length.h"

#include "core/background_run.h"
#include "platform/native_path.h"

#include <QFile>
#include <ctime>

#include <sys/stat.h>

namespace tarvo {

struct SelectionLength::Sum : BackgroundRun {
    QStringList paths;
    qint64 seconds = 0;
};

SelectionLength::SelectionLength(DurationFn duration, QObject *parent)
    : QObject(parent), m_duration(std::move(duration))
{
    m_pool.setMaxThreadCount(1);
    m_progressTimer.setInterval(100);
    connect(&m_progressTimer, &QTimer::timeout, this, [this] {
        if (m_current)
            emit progress(m_current->done.load(), int(m_current->paths.size()));
    });
}

SelectionLength::~SelectionLength()
{
    cancel();
    // cancel() only raises a flag, and the worker may still be inside add() using m_known, so the
    // members must outlive it.
    m_pool.waitForDone();
}

void SelectionLength::start(QStringList paths)
{
    cancel();
    auto sum = std::make_shared<Sum>();
    sum->paths = std::move(paths);
    m_current = sum;
    BackgroundRun::start(
        m_pool, this, sum, [this, sum] { sum->seconds = add(sum->paths, sum->cancelled, sum->done); },
        [this, sum] { delivered(sum); });
    m_progressTimer.start();
}

void SelectionLength::cancel()
{
    if (!m_current)
        return;
    m_current->cancelled = true;
    m_current.reset();
    m_progressTimer.stop();
}

void SelectionLength::finish()
{
    if (!m_current)
        return;
    // delivered() resets m_current while it still reads its argument, so it needs a pointer of its
    // own.
    const std::shared_ptr<Sum> sum = m_current;
    sum->waitUntilEnded();
    delivered(sum);
}

void SelectionLength::delivered(const std::shared_ptr<Sum> &sum)
{
    if (sum != m_current)
        return; // dropped, or already reported
    // Reset before the emit, so a slot of ready() can start a new sum without losing it here.
    m_current.reset();
    m_progressTimer.stop();
    emit ready(sum->seconds);
}

qint64 SelectionLength::add(const QStringList &paths, const std::atomic<bool> &cancelled,
                            std::atomic<int> &done)
{
    // A file changed this recently may change again within the same tick
    // of the file system's clock: its duration is not kept.
    constexpr time_t kSettleSeconds = 2;
    const unsigned sum = ++m_sums;
    const time_t now = ::time(nullptr);
    qint64 total = 0;
    for (const QString &path : paths) {
        // Leaving here skips the clean-up below, so durations already kept stay.
        if (cancelled)
            return 0;
        ++done;
        struct stat st;
        // Whatever exists under the path counts, as it always has.
        if (path.isEmpty() || ::stat(nativePath(path).constData(), &st) != 0)
            continue;
        const auto it = m_known.find(path);
        if (it != m_known.end() && it->size == st.st_size && it->modified.tv_sec == st.st_mtim.tv_sec &&
            it->modified.tv_nsec == st.st_mtim.tv_nsec) {
            it->sum = sum;
            total += it->seconds;
            continue;
        }
        const int seconds = m_duration(path);
        total += seconds;
        // With now at 100, a file changed at 97 is kept (99 < 100), one changed at 98 is not.
        if (st.st_mtim.tv_sec + kSettleSeconds < now && st.st_ctim.tv_sec + kSettleSeconds < now)
            m_known.insert(path, Known{st.st_size, st.st_mtim, seconds, sum});
        else
            m_known.remove(path);
    }
    // Only the durations of this selection stay.
    m_known.removeIf([sum](QHash<QString, Known>::iterator it) { return it->sum != sum; });
    return total;
}

} // namespace tarvo
