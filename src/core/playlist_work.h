#pragma once

#include <QObject>
#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace tarvo {

// Work owed to the virtual playlist. A command whose file-system work is
// long (the existence checks of a load, the filter's folder listings) hands
// that part to a background thread and returns at once; the window goes on
// answering. The result is put into the playlist on the user-interface
// thread when it is ready.
//
// Until then the playlist is owed that result. Whatever reads or changes
// the playlist through VirtualPlaylist first waits for it and puts it in
// (settle), so every command finds the playlist exactly as if the work had
// been done while it waited. Only what draws the rows does not wait: it
// shows the list as it stands. A command that replaces the whole list drops
// the work instead (cancel), and a keystroke drops a filter still being
// worked out.
class PlaylistWork : public QObject {
    Q_OBJECT
public:
    enum class Kind { Load, Filter, Find };

    class Job {
    public:
        virtual ~Job() = default;
        // On the background thread. Should return soon once cancelled is
        // set; done counts progress towards total().
        virtual void run(const std::atomic<bool> &cancelled, std::atomic<int> &done) = 0;
        virtual int total() const = 0;
        // On the user-interface thread, once, after run() and unless the
        // job was cancelled. May start the next job.
        virtual void apply() = 0;
        // Instead of apply() when run() threw: puts back what the command
        // took away for the result. The error is then reported (thrown on
        // by a job done at once).
        virtual void fail() {}
        // On the user-interface thread while run() goes on, after it called
        // partialReady(): puts in what is known so far (the first rows of a
        // long list, the entries found missing). apply() puts in the rest.
        virtual void applyPartial() {}
        // Whether the selection may change while the job is pending: true
        // when the rows shown stay where they are until apply(), which then
        // takes the selection along.
        virtual bool selectionFree() const { return false; }

    protected:
        // From run(): part of the result is ready for applyPartial(). Calls
        // close together are answered once.
        void partialReady()
        {
            if (m_partialReady && !m_partialPosted.exchange(true))
                m_partialReady();
        }

    private:
        friend class PlaylistWork;
        std::function<void()> m_partialReady;
        std::atomic<bool> m_partialPosted{false};
    };

    explicit PlaylistWork(QObject *parent = nullptr);
    ~PlaylistWork() override;

    // Nothing may be pending (callers settle or cancel first). Without
    // background the job runs and is applied now.
    void start(std::shared_ptr<Job> job, Kind kind, bool background = true);
    bool pending() const { return m_current != nullptr; }
    bool pending(Kind kind) const { return m_current && m_kind == kind; }
    // Nothing pending, or a job that lets the selection change meanwhile.
    bool selectionFree() const;
    // Waits for the pending job, if any, and applies it.
    void settle()
    {
        // A job putting in part of its result works on the list as it
        // stands.
        if (m_current && !m_inPartial)
            settleNow();
    }
    // Drops the pending job: its result is never applied.
    void cancel();
    // Runs after the pending job is applied, or now when none is pending.
    void then(std::function<void()> step);

signals:
    // While a job is pending, about ten times a second.
    void progress(int done, int total);
    // A job was applied or dropped and nothing is pending any more.
    void idle();

private:
    struct Running;
    void settleNow();
    void finished(const std::shared_ptr<Running> &running);
    void applyCurrent();

    QThreadPool m_pool; // one thread: jobs run in the order they started
    std::shared_ptr<Running> m_current;
    Kind m_kind = Kind::Load;
    std::vector<std::function<void()>> m_then;
    QTimer *m_progressTimer = nullptr;
    bool m_inPartial = false;
};

} // namespace tarvo
