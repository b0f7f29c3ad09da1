#pragma once

#include "platform/volumes.h"

#include <QObject>
#include <QVector>

#include <memory>
#include <optional>

class QTimer;

namespace tarvo {

struct AppState;
class MountTableWatcher;

// What one round of the poll heard from the catalogue drives, in drive
// order: each drive's serial as the register compares it (an optical drive
// without a disc reports none), or nullopt for a drive that did not answer
// in time, which is absent for that round.
using DriveSerials = QVector<std::optional<float>>;

// Asks every catalogue drive for its serial and waits for each (any thread).
DriveSerials queryCatalogueSerials(Volumes &volumes);

// Marks the catalogued media found among serials: a node whose register
// value one of them equals is inserted, every other catalogue node absent
// (UI thread).
void applyMediaCdPoll(AppState &state, const DriveSerials &serials);

// One round at once, waiting for every drive.
void pollMediaCds(AppState &state);

// A round of the poll: off the UI thread where the window runs a
// MediaCdPoll, at once where nothing does.
void requestMediaCdPoll(AppState &state);

// The window's poll: a round every 6 seconds, whenever a file system is
// mounted or unmounted, and when a command asks (requestMediaCdPoll). The
// drives are asked on worker threads; the answers are applied in drive order
// on the UI thread. A drive that does not answer in time is absent for the
// round and is not asked again before its answer came.
class MediaCdPoll : public QObject {
public:
    struct Timing {
        int intervalMs = 6000;
        int answerMs = 2000;
        bool watchMounts = true;
    };

    MediaCdPoll(AppState &state, Timing timing, QObject *parent = nullptr);
    explicit MediaCdPoll(AppState &state, QObject *parent = nullptr) : MediaCdPoll(state, Timing{}, parent) {}
    // Waits for drives still being asked.
    ~MediaCdPoll() override;

    // A round as soon as the one running (if any) is applied.
    void request();
    // The 6-second clock (the window calls it TimerMediaCD).
    QTimer *timer() const { return m_timer; }
    // Rounds applied so far (tests wait on it).
    int roundsApplied() const { return m_rounds; }

private:
    struct Workers;

    void startRound();
    void finishRound(const DriveSerials &serials);

    AppState &m_state;
    Timing m_timing;
    QTimer *m_timer;
    std::unique_ptr<Workers> m_workers;
    std::unique_ptr<MountTableWatcher> m_mounts;
    bool m_running = false;
    bool m_again = false;
    int m_rounds = 0;
};

} // namespace tarvo
