#pragma once

#include "mpris_player.h"
#include "window_protocol.h"

#include <QObject>
#include <QStringList>
#include <future>
#include <memory>

namespace tarvo::bridge {

class CommandQueue;

// Carries out the requests of one window on one running player. Files to
// enqueue are gathered from any thread and handed over by a worker of their
// own, in batches, always at the end of the player's list: through the
// player's own enqueue command where the table knows one, else through
// TrackList. Before each batch the worker asks whether the player still
// runs; once it has gone, no further command is started, so a player that
// quit is never started again by the files meant for it. Commands and the
// status run on the thread this object lives on at once, never behind the
// files; a ping answers once the files before it are handed over.
//
// service: the player's MPRIS name; empty for a player without one, which
// is then reached through its own remote commands while a process of its
// executable runs.
class PlayerRemote : public QObject {
    Q_OBJECT
public:
    PlayerRemote(QDBusConnection bus, QString service, QString executable, QString window,
                 QObject *parent = nullptr);
    // Files not handed over yet are dropped and reported.
    ~PlayerRemote() override;

    const QString &service() const { return m_player.service(); }
    // The player took an MPRIS name, or gave it up, and runs on: the same
    // window and the files on their way go on to it under the new name.
    void setService(const QString &service);

    // Any thread: queues a file; it is handed over soon.
    void enqueue(const QString &path);
    // Any thread: the future gives the window's reply.
    std::future<int64_t> submit(const PlayerRequest &request);

    struct Handover;

private:
    int64_t carryOut(const PlayerRequest &request);
    bool control(PlayerRequest::Kind kind);

    QDBusConnection m_bus;
    MprisPlayer m_player;
    QString m_executable;
    QString m_window;
    std::shared_ptr<Handover> m_handover;
    std::unique_ptr<CommandQueue> m_commands; // a player without MPRIS: its own remote commands
};

// Whether a player's own Stop empties its list (mpv through mpv-mpris):
// it is paused and taken back to the start instead.
bool stopEmptiesList(const QString &executable);

} // namespace tarvo::bridge
