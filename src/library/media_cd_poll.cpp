/*
 * Marks which catalogued media are in a drive by comparing the serials the drives report with
 * those in the register. MediaCdPoll starts a round on a timer tick, a mount change or a command,
 * asks the drives on pool threads, and queues the answers back to its own thread, where the nodes
 * are updated. It runs one round at a time, and the roots still being asked are remembered from
 * round to round.
 */
#include "library/media_cd_poll.h"

#include "core/app_state.h"
#include "library/media_cd_register.h"
#include "library/media_cds.h"
#include "platform/mount_table_watcher.h"

#include <QHash>
#include <QMetaObject>
#include <QSet>
#include <QThreadPool>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace tarvo {
namespace {

float registerSerial(std::optional<uint32_t> serial)
{
    // A missing serial still becomes a number, which leaves nullopt in DriveSerials to mean a
    // drive that gave no answer.
    return singlePrecision(serial ? double(*serial) : MediaCdRegister::kNoSerial);
}

// The answers of one round, filled in by the drives' queries as they return.
struct Round {
    std::mutex mutex;
    std::condition_variable answered;
    int pending = 0;
    DriveSerials serials;
};

} // namespace

DriveSerials queryCatalogueSerials(Volumes &volumes)
{
    DriveSerials serials;
    // An optical drive without a disc is not asked: it reports no serial.
    for (const Drive &drive : volumes.catalogueDrives())
        serials.append(registerSerial(drive.root.isEmpty() ? std::nullopt : volumes.serial(drive.root)));
    return serials;
}

void applyMediaCdPoll(AppState &state, const DriveSerials &serials)
{
    if (state.mediaCdNodes.isEmpty())
        return;
    // Catalogue names not yet matched to a drive, by their folded spelling.
    const QStringList names = mediaCdNames(state);
    QHash<QString, QString> unmatched;
    unmatched.reserve(names.size());
    for (const QString &name : names)
        unmatched.insert(name.toCaseFolded(), name);
    const MediaCdRegister reg(state.paths.mediaCdIndex);
    // Shares its indexes with mediaCdNodes. A node without a number in the register reads as -1,
    // which no serial equals, since serials are unsigned.
    QVector<float> stored;
    stored.reserve(state.mediaCdNodes.size());
    for (const MediaCdNode &node : std::as_const(state.mediaCdNodes))
        stored.append(reg.value(node.text));

    bool changed = false;
    const auto mark = [&](int i, bool inserted, const QString &name) {
        MediaCdNode &node = state.mediaCdNodes[i];
        if (node.inserted != inserted || node.text != name) {
            node.inserted = inserted;
            node.text = name;
            changed = true;
        }
    };
    QVector<float> heard;
    for (const std::optional<float> &serial : serials)
        if (serial)
            heard.append(*serial);
    // With no drive to hold them (the last stick pulled out), every
    // catalogued medium is absent.
    if (heard.isEmpty())
        for (int i = 0; i < state.mediaCdNodes.size(); ++i)
            if (const auto name = unmatched.constFind(state.mediaCdNodes[i].text.toCaseFolded());
                name != unmatched.cend())
                mark(i, false, *name);
    // With drives reporting 100 and 200 and nodes stored as 200 and 100, the first pass marks node
    // 0 absent and node 1 inserted, and drops node 1's name; the second marks node 0 inserted. The
    // inner loop runs on after a match, so nodes with equal stored values are all marked by one
    // drive.
    for (float serial : std::as_const(heard)) {
        for (int i = 0; i < state.mediaCdNodes.size(); ++i) {
            const auto name = unmatched.constFind(state.mediaCdNodes[i].text.toCaseFolded());
            if (name == unmatched.cend())
                continue; // not a catalogue (any more), or already found in a drive
            const bool inserted = serial == stored[i];
            mark(i, inserted, *name);
            // Found: no later drive may mark it absent again.
            if (inserted)
                unmatched.erase(name);
        }
    }
    if (changed)
        emit state.events.mediaCdNodesChanged();
}

void pollMediaCds(AppState &state)
{
    if (state.mediaCdNodes.isEmpty())
        return;
    applyMediaCdPoll(state, queryCatalogueSerials(systemVolumes()));
}

void requestMediaCdPoll(AppState &state)
{
    if (state.mediaCdPollRequest)
        state.mediaCdPollRequest();
    else
        pollMediaCds(state);
}

// ---- the window's poll

struct MediaCdPoll::Workers {
    QThreadPool pool;
    std::mutex mutex;
    QSet<QString> asking; // roots whose query has not returned yet
};

MediaCdPoll::MediaCdPoll(AppState &state, Timing timing, QObject *parent)
    : QObject(parent), m_state(state), m_timing(timing), m_timer(new QTimer(this)),
      m_workers(std::make_unique<Workers>())
{
    // A round and one query per drive; drives that hang keep theirs.
    m_workers->pool.setMaxThreadCount(64);
    m_timer->setObjectName(QStringLiteral("TimerMediaCD"));
    m_timer->setInterval(m_timing.intervalMs);
    connect(m_timer, &QTimer::timeout, this, [this] { request(); });
    m_timer->start();
    // The callback only queues the request, so request() runs on this object's thread and
    // m_running and m_again need no lock.
    if (m_timing.watchMounts)
        m_mounts = std::make_unique<MountTableWatcher>(
            [this] { QMetaObject::invokeMethod(this, [this] { request(); }, Qt::QueuedConnection); });
    m_state.mediaCdPollRequest = [this] { request(); };
}

MediaCdPoll::~MediaCdPoll()
{
    // Both outside sources of requests go first, then the wait: running tasks still use m_workers
    // and this object.
    m_state.mediaCdPollRequest = nullptr;
    m_mounts.reset();
    // The queries use the volumes, which live no longer than the window.
    m_workers->pool.waitForDone();
}

void MediaCdPoll::request()
{
    // However many requests come during a round, one more round follows, as the running one may
    // have read a drive before it changed.
    if (m_running)
        m_again = true;
    else
        startRound();
}

void MediaCdPoll::startRound()
{
    m_running = true;
    m_again = false;
    Volumes *volumes = &systemVolumes();
    Workers *workers = m_workers.get();
    // One deadline for the whole round: slow drives do not add up their waits.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_timing.answerMs);
    workers->pool.start([this, volumes, workers, deadline] {
        const QVector<Drive> drives = volumes->catalogueDrives();
        // Shared because a query that outlasts the deadline still writes into its round after this
        // task has ended.
        auto round = std::make_shared<Round>();
        // Every slot starts as nullopt, and stays so for a drive that is skipped or late.
        round->serials.resize(drives.size());
        for (int i = 0; i < drives.size(); ++i) {
            const QString root = drives[i].root;
            if (root.isEmpty()) {
                round->serials[i] = registerSerial(std::nullopt);
                continue;
            }
            {
                const std::lock_guard lock(workers->mutex);
                if (workers->asking.contains(root))
                    continue; // still asked from an earlier round: absent
                workers->asking.insert(root);
            }
            {
                // Counted here, not inside the query: the wait below could otherwise see 0 before
                // a query has begun.
                const std::lock_guard lock(round->mutex);
                ++round->pending;
            }
            workers->pool.start([round, volumes, workers, root, i] {
                const float serial = registerSerial(volumes->serial(root));
                {
                    // The root is released before the answer is counted; the other way round, the
                    // next round could start while it is still listed and take an answering drive
                    // for absent.
                    const std::lock_guard lock(workers->mutex);
                    workers->asking.remove(root);
                }
                const std::lock_guard lock(round->mutex);
                round->serials[i] = serial;
                --round->pending;
                round->answered.notify_all();
            });
        }
        DriveSerials heard;
        {
            std::unique_lock lock(round->mutex);
            round->answered.wait_until(lock, deadline, [&] { return round->pending == 0; });
            // Copied under the lock, since late queries may still be writing.
            heard = round->serials;
        }
        QMetaObject::invokeMethod(this, [this, heard] { finishRound(heard); }, Qt::QueuedConnection);
    });
}

void MediaCdPoll::finishRound(const DriveSerials &serials)
{
    // Applied while m_running is still true: a slot that requests a poll during the signal sets
    // m_again, served below, instead of starting a round inside this one.
    applyMediaCdPoll(m_state, serials);
    ++m_rounds;
    m_running = false;
    if (m_again)
        startRound();
}

} // namespace tarvo
