#include "core/parallel.h"

#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

namespace tarvo {
namespace {

// More threads than this gain little on lists of a few million entries and
// take cores from the rest of the desktop.
constexpr int kWidest = 8;

QThreadPool &pool()
{
    static QThreadPool *threads = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(std::max(parallelWidth() - 1, 1));
        p->setExpiryTimeout(30000);
        return p;
    }();
    return *threads;
}

struct Run {
    std::atomic<size_t> next{0};
    size_t n = 0;
    size_t grain = 1;
    size_t pieces = 0;
    const std::function<void(size_t, size_t)> *work = nullptr;
    std::mutex mutex;
    std::condition_variable finished;
    size_t done = 0; // pieces done, under mutex
    std::exception_ptr error;

    // Takes pieces until none is left.
    void help()
    {
        for (;;) {
            const size_t piece = next.fetch_add(1);
            if (piece >= pieces)
                return;
            const size_t begin = piece * grain;
            const size_t end = std::min(n, begin + grain);
            std::exception_ptr failed;
            try {
                (*work)(begin, end);
            } catch (...) {
                failed = std::current_exception();
            }
            std::lock_guard lock(mutex);
            if (failed && !error)
                error = failed;
            if (++done == pieces)
                finished.notify_all();
        }
    }
};

} // namespace

int parallelWidth()
{
    static const int width = std::clamp(QThread::idealThreadCount(), 1, kWidest);
    return width;
}

void parallelFor(size_t n, size_t grain, const std::function<void(size_t begin, size_t end)> &work)
{
    if (n == 0)
        return;
    grain = std::max<size_t>(grain, 1);
    if (n <= grain || parallelWidth() == 1) {
        work(0, n);
        return;
    }
    auto run = std::make_shared<Run>();
    run->n = n;
    run->grain = grain;
    run->pieces = (n + grain - 1) / grain;
    run->work = &work;
    // Helpers that start after the last piece was taken return at once; the
    // run stays alive for them.
    const int helpers = int(std::min<size_t>(run->pieces - 1, size_t(parallelWidth() - 1)));
    for (int h = 0; h < helpers; ++h)
        pool().start([run] { run->help(); });
    run->help();
    std::unique_lock lock(run->mutex);
    run->finished.wait(lock, [&] { return run->done == run->pieces; });
    if (run->error)
        std::rethrow_exception(run->error);
}

} // namespace tarvo
