#pragma once

#include "core/path_sequence.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <ctime>
#include <functional>
#include <memory>

namespace tarvo {

// The total length of many selected files, added up off the user-interface
// thread: asking the resource plug-in for every file of 100,000 selected
// ones takes seconds. The durations of the last selection are kept per path
// with the file's size and modification time, so asking again asks only for
// files that changed. A new selection drops the sum still being worked out.
//
// The duration function is called on the worker thread only; it must be
// safe there (the resource plug-in's binding serialises every call into the
// plug-in).
class SelectionLength : public QObject {
    Q_OBJECT
public:
    using DurationFn = std::function<int(const QString &path)>;

    explicit SelectionLength(DurationFn duration, QObject *parent = nullptr);
    ~SelectionLength() override;

    // Adds up the durations of those paths whose files exist (in the
    // background); a sum still being worked out is dropped.
    void start(PathSequence paths);
    void cancel();
    bool running() const { return m_current != nullptr; }
    // Waits for the running sum and reports it now.
    void finish();

signals:
    void ready(qint64 seconds);
    // While a sum is being worked out, about ten times a second.
    void progress(int done, int total);

private:
    // Kept per path by a number made from its bytes (with size and time
    // to match, two paths alike in all three are as good as impossible),
    // for at most kKept paths: a selection of a million keeps the first ones.
    static constexpr int kKept = 50000;
    struct Known {
        qint64 size;
        timespec modified;
        int seconds;
        unsigned sum; // the last sum that needed it
    };
    struct Sum;
    void delivered(const std::shared_ptr<Sum> &sum);
    qint64 add(const PathSequence &paths, const std::atomic<bool> &cancelled, std::atomic<int> &done);

    DurationFn m_duration;
    QThreadPool m_pool; // one thread: the kept durations are its own
    QHash<quint64, Known> m_known;
    unsigned m_sums = 0;
    std::shared_ptr<Sum> m_current;
    QTimer m_progressTimer;
};

} // namespace tarvo
