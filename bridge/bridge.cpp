/*
 * Each side ties a presence watcher to a remote and a window: the watcher's changed signal runs
 * follow(), which keeps, retargets, rebuilds or drops the other two. New windows then go through
 * openWindows(), which a one-second timer repeats while one cannot open. A window is built on a
 * reference to its side's remote, so it is created after the remote and destroyed before it.
 */
#include "bridge.h"

#include "player_presence.h"
#include "player_remote.h"
#include "stand_in_window.h"

#include <cstdio>

namespace tarvo::bridge {

Bridge::Bridge(QDBusConnection bus, QString busFolder, QObject *parent)
    : QObject(parent), m_bus(std::move(bus)), m_busFolder(std::move(busFolder)), m_claims(m_busFolder),
      m_sides{Side{WindowKind::Winamp}, Side{WindowKind::Nad}}
{
    for (Side &side : m_sides) {
        side.presence = new PlayerPresence(m_bus, m_claims, this);
        // The lambda keeps a reference to the element, which holds because m_sides is a fixed
        // array that never moves its sides.
        connect(side.presence, &PlayerPresence::changed, this, [this, &side] { follow(side); });
    }
    m_retry.setInterval(1000);
    connect(&m_retry, &QTimer::timeout, this, &Bridge::openWindows);
}

Bridge::~Bridge()
{
    // Windows first: their threads may be waiting for the remotes.
    for (Side &side : m_sides)
        side.window.reset();
}

void Bridge::setLocations(const PlayerLocations &locations)
{
    // Index 0 is WinAMP and 1 is NAD, the order the constructor fills m_sides in.
    m_sides[0].presence->setExecutable(locations.winamp);
    m_sides[1].presence->setExecutable(locations.nad);
}

void Bridge::startedHere(const QString &executable, const ProcessIdentity &process)
{
    for (Side &side : m_sides)
        if (!executable.isEmpty() && side.presence->executable() == executable)
            side.presence->startedHere(process);
}

void Bridge::follow(Side &side)
{
    const bool elsewhere = side.presence->elsewhere();
    const bool running = side.presence->running() || elsewhere;
    const QString &service = side.presence->service();
    // A changed executable or elsewhere flag falls through to a rebuild, since setPlayer() passes
    // on only the service and the process.
    if (running && side.remote && side.executable == side.presence->executable() && side.elsewhere == elsewhere) {
        // Found by its process first, then on the bus (or the other way), or
        // another process of it is this window's now (the one it started):
        // the window stays, and what is on its way goes on to that player.
        if (side.service != service || side.process != side.presence->process())
            side.remote->setPlayer(service, side.presence->process());
        side.service = service;
        side.process = side.presence->process();
        return;
    }
    side.window.reset();
    side.remote.reset();
    if (!running)
        return;
    side.service = service;
    side.executable = side.presence->executable();
    side.process = side.presence->process();
    side.elsewhere = elsewhere;
    side.remote = std::make_unique<PlayerRemote>(m_bus, service, side.presence->executable(),
                                                 windowClassOf(side.kind), side.process, elsewhere);
    side.window = std::make_unique<StandInWindow>(m_busFolder, side.kind, *side.remote);
    openWindows();
}

void Bridge::openWindows()
{
    bool waiting = false;
    for (Side &side : m_sides) {
        if (!side.window || side.window->isOpen())
            continue;
        QString error;
        if (!side.window->open(&error)) {
            // The timer starts only after the loop, so the first failed pass prints its errors and
            // the retries each second stay silent.
            if (!m_retry.isActive())
                std::fprintf(stderr, "tarvo-bridge: %s\n", qPrintable(error));
            waiting = true;
        }
    }
    if (waiting)
        m_retry.start();
    else
        m_retry.stop();
}

} // namespace tarvo::bridge
