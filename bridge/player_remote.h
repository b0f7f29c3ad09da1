#pragma once

#include "mpris_player.h"
#include "window_protocol.h"

#include "platform/process_identity.h"

#include <QObject>
#include <QStringList>
#include <future>
#include <memory>
#include <optional>

namespace tarvo::bridge {

class CommandQueue;

// Carries out the requests of one window on one running player. Files to
// enqueue are gathered from any thread and handed over by a worker of their
// own, in batches, always at the end of the player's list: through the
// remote control of a player the program started, the player's own enqueue
// command where the table knows one, else through TrackList. Before each
// batch the worker asks whether the player still runs; once it has gone, no
// further command is started, so a player that quit is never started again
// by the files meant for it. Commands and the status run on the thread this
// object lives on, never behind the files; a ping answers once the
// commands and the files before it are carried out and handed over. The files of one enqueue of the program
// (tagged by its batch messages) are counted together against the whole
// enqueue, whatever pauses come between its batches.
//
// service: the player's MPRIS name; empty for a player without one, which
// is then reached through its own remote commands while its process runs.
// A player another window drives (elsewhere) is left alone: each request
// is said to go nowhere.
class PlayerRemote : public QObject {
    Q_OBJECT
public:
    PlayerRemote(QDBusConnection bus, QString service, QString executable, QString window,
                 std::optional<ProcessIdentity> process = std::nullopt, bool elsewhere = false,
                 QObject *parent = nullptr);
    // Files not handed over yet are dropped and reported.
    ~PlayerRemote() override;

    const QString &service() const { return m_player.service(); }
    // The player took an MPRIS name, or gave it up, and runs on, or another
    // process of its executable is this window's player now: the same
    // window and the files on their way go on to it.
    void setPlayer(const QString &service, const std::optional<ProcessIdentity> &process);

    // Any thread: queues a file (an Enqueue request); it is handed over soon.
    void enqueue(const PlayerRequest &request);
    void enqueue(const QString &path) { enqueue(PlayerRequest{PlayerRequest::Enqueue, path}); }
    // Any thread: the future gives the window's reply.
    std::future<int64_t> submit(const PlayerRequest &request);

    struct Handover;

private:
    int64_t carryOut(const PlayerRequest &request);
    bool control(PlayerRequest::Kind kind);
    bool togglePause();

    QDBusConnection m_bus;
    MprisPlayer m_player;
    QString m_executable;
    QString m_window;
    bool m_elsewhere;
    std::shared_ptr<Handover> m_handover;
    std::unique_ptr<CommandQueue> m_commands; // a player without MPRIS: its own remote commands
};

// Whether a player's own Stop empties its list (mpv through mpv-mpris):
// it is paused and taken back to the start instead.
bool stopEmptiesList(const QString &executable);

} // namespace tarvo::bridge
