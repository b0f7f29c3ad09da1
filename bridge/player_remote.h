#pragma once

#include "mpris_player.h"
#include "window_protocol.h"

#include <QObject>
#include <QStringList>
#include <future>
#include <mutex>

namespace tarvo::bridge {

class CommandRunner;

// Carries out the requests of the windows on one running player, in the
// order they came. Files to enqueue are gathered from any thread and handed
// over in batches: through TrackList where the player can edit its list,
// else through the player's own enqueue command. Everything else runs on
// the thread this object lives on, after the files that came before it.
class PlayerRemote : public QObject {
    Q_OBJECT
public:
    PlayerRemote(QDBusConnection bus, QString service, QString executable, CommandRunner &runner,
                 QObject *parent = nullptr);

    const QString &service() const { return m_player.service(); }

    // Any thread: queues a file; it is handed over soon.
    void enqueue(const QString &path);
    // Any thread: runs the request after what was queued before it; the
    // future gives the window's reply.
    std::future<int64_t> submit(const PlayerRequest &request);

    // The remote's own thread: hands over every queued file now.
    void flush();

private:
    int64_t carryOut(const PlayerRequest &request);
    void addTracks(const QStringList &files);
    void runEnqueueCommands(const QStringList &files);

    MprisPlayer m_player;
    QString m_executable;
    CommandRunner &m_runner;
    std::mutex m_mutex;
    QStringList m_pending;     // guarded by m_mutex
    bool m_flushPosted = false; // guarded by m_mutex
    bool m_toldNoEnqueue = false;
};

} // namespace tarvo::bridge
