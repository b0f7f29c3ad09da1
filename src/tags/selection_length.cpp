/*
 * Adds up the durations of selected files on one worker thread and reports the total by a signal.
 * start hands a Sum to the worker, where add reuses durations kept from earlier sums and asks the
 * duration function for the rest; delivered emits the result if that Sum is still the current one.
 */
#include "tags/selection_length.h"

#include "core/background_run.h"
#include "platform/native_path.h"

#include <QFile>
#include <QHashFunctions>
#include <QRandomGenerator>
#include <ctime>

#include <sys/stat.h>

namespace tarvo {

struct SelectionLength::Sum : BackgroundRun {
    PathSequence paths;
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
    // The worker's function uses m_known, so it has to return before the members go; cancelling
    // first makes it stop at the next file instead of finishing the list.
    cancel();
    m_pool.waitForDone();
}

void SelectionLength::start(PathSequence paths)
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
    // A copy, not a reference: delivered resets m_current and then still reads seconds through its
    // parameter.
    const std::shared_ptr<Sum> sum = m_current;
    sum->waitUntilEnded();
    delivered(sum);
}

void SelectionLength::delivered(const std::shared_ptr<Sum> &sum)
{
    if (sum != m_current)
        return; // dropped, or already reported
    // Reset before the signal, so that a slot sees running() as false and may start the next sum.
    m_current.reset();
    m_progressTimer.stop();
    emit ready(sum->seconds);
}

qint64 SelectionLength::add(const PathSequence &paths, const std::atomic<bool> &cancelled,
                            std::atomic<int> &done)
{
    static const size_t seed = size_t(QRandomGenerator::system()->generate64());
    // A file changed this recently may change again within the same tick
    // of the file system's clock: its duration is not kept.
    constexpr time_t kSettleSeconds = 2;
    const unsigned sum = ++m_sums;
    const time_t now = ::time(nullptr);
    qint64 total = 0;
    QByteArray native;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        // Leaving here skips the clean-up at the end, so durations kept by earlier sums are still
        // there for the next one.
        if (cancelled)
            return 0;
        ++done;
        struct stat st;
        native.clear();
        paths.appendNative(i, native);
        // Whatever exists under the path counts, as it always has.
        if (native.isEmpty() || ::stat(native.constData(), &st) != 0)
            continue;
        const quint64 key = quint64(qHashBits(native.constData(), size_t(native.size()), seed));
        const auto it = m_known.find(key);
        if (it != m_known.end() && it->size == st.st_size && it->modified.tv_sec == st.st_mtim.tv_sec &&
            it->modified.tv_nsec == st.st_mtim.tv_nsec) {
            it->sum = sum;
            total += it->seconds;
            continue;
        }
        const int seconds = m_duration(paths.at(i));
        total += seconds;
        // With now at 100, a time of 97 is kept and one of 98 is not. The change time counts too,
        // because a program can set the modification time back. A full table takes no new paths
        // but still updates those it has.
        if (st.st_mtim.tv_sec + kSettleSeconds < now && st.st_ctim.tv_sec + kSettleSeconds < now &&
            (m_known.size() < kKept || it != m_known.end()))
            m_known.insert(key, Known{st.st_size, st.st_mtim, seconds, sum});
        else
            m_known.remove(key);
    }
    // Only the durations of this selection stay.
    m_known.removeIf([sum](QHash<quint64, Known>::iterator it) { return it->sum != sum; });
    return total;
}

} // namespace tarvo
