/*
 * Polls the bus after a player was started, and ends the watch with one report. Each look takes
 * one of two paths: a player with an MPRIS name is judged by its playback status, one without by
 * whether its process runs. A new start resets the counts and the clock, so it replaces a watch
 * still going on.
 */
#include "play_on_start.h"

#include "command_runner.h"
#include "enqueue_commands.h"
#include "mpris_player.h"
#include "player_process.h"
#include "player_presence.h"
#include "reports.h"

#include <QDBusConnectionInterface>

namespace tarvo::bridge {

PlayOnStart::PlayOnStart(QDBusConnection bus, QObject *parent) : QObject(parent), m_bus(std::move(bus))
{
    m_poll.setInterval(kLookMs);
    connect(&m_poll, &QTimer::timeout, this, &PlayOnStart::look);
}

void PlayOnStart::started(const QString &executable)
{
    m_executable = executable;
    m_stopped = 0;
    m_nameless = 0;
    m_since.start();
    if (executable.isEmpty())
        m_poll.stop();
    else
        m_poll.start();
}

void PlayOnStart::done(const QString &told)
{
    m_poll.stop();
    report({{"started", m_executable}, {"told", told}});
}

void PlayOnStart::look()
{
    if (m_since.elapsed() > kWatchMs) {
        done(QString());
        return;
    }
    QString service;
    // The order of the bus's names is not relied on: of several instances the smallest name is
    // taken.
    for (const QString &name : m_bus.interface()->registeredServiceNames().value())
        if (isMprisNameOf(name, m_executable) && (service.isEmpty() || name < service))
            service = name;
    if (service.isEmpty()) {
        m_stopped = 0;
        // Counts only looks that find the process running. At 250 ms a look, the twelfth comes
        // after about 3 seconds.
        if (!executableRuns(m_executable) || ++m_nameless < kNamelessLooks)
            return;
        const std::optional<EnqueueCommand> play = controlCommand(m_executable, PlayerRequest::Play);
        if (play)
            CommandRunner::start(play->program, play->arguments);
        done(play ? QStringLiteral("Play") : QString());
        return;
    }
    MprisPlayer player(m_bus, service);
    if (player.playbackStatus() != PlaybackStatus::Stopped) {
        done(QString()); // it plays by itself, or the user paused it
        return;
    }
    // Any other status ends the watch above, so only a lost name resets this count.
    if (++m_stopped < kStoppedLooks)
        return;
    player.control(QStringLiteral("Play"));
    done(QStringLiteral("Play"));
}

} // namespace tarvo::bridge
