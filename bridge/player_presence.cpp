/*
 * Decides which running instance of the player this window drives, and signals when that answer
 * changes. Bus signals, the poll timer and the setters all lead to rescan(), which lists the
 * candidates, claims at most one, lets go of the other claims and compares the result with the
 * stored state. The claims object is only referenced, so it must outlive this one.
 */
#include "player_presence.h"

#include "player_claims.h"
#include "player_process.h"

#include <QDBusConnectionInterface>
#include <QFileInfo>
#include <algorithm>

namespace tarvo::bridge {

namespace {
const QString kMprisPrefix = QStringLiteral("org.mpris.MediaPlayer2.");
} // namespace

bool isMprisNameOf(const QString &busName, const QString &executable)
{
    const QString stem = QFileInfo(executable).fileName();
    if (stem.isEmpty())
        return false;
    // The dot keeps longer names apart: for "vlc", "vlc.instance7" matches but "vlcfoo" does not.
    const QString own = kMprisPrefix + stem;
    return busName.compare(own, Qt::CaseInsensitive) == 0 ||
           busName.startsWith(own + u'.', Qt::CaseInsensitive);
}

PlayerPresence::PlayerPresence(QDBusConnection bus, PlayerClaims &claims, QObject *parent)
    : QObject(parent), m_bus(std::move(bus)), m_claims(claims)
{
    m_bus.connect(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                  QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameOwnerChanged"), this,
                  SLOT(nameOwnerChanged(QString, QString, QString)));
    m_poll.setInterval(1000);
    connect(&m_poll, &QTimer::timeout, this, &PlayerPresence::rescan);
}

void PlayerPresence::setExecutable(const QString &executable)
{
    if (executable == m_executable)
        return;
    m_executable = executable;
    // These processes belong to the player followed before.
    m_startedHere.clear();
    rescan();
    emit changed(); // another player, even where its state looks the same
}

void PlayerPresence::startedHere(const ProcessIdentity &player)
{
    // Drops ended processes here, so that the list does not grow with every start.
    m_startedHere.removeIf([](const ProcessIdentity &p) { return !stillRuns(p); });
    m_startedHere.append(player);
    rescan();
}

void PlayerPresence::nameOwnerChanged(const QString &name, const QString &, const QString &)
{
    // Who gained or lost the name does not matter, since the rescan asks the bus anew.
    if (!m_executable.isEmpty() && isMprisNameOf(name, m_executable))
        rescan();
}

QList<PlayerPresence::Candidate> PlayerPresence::candidates()
{
    QList<Candidate> found;
    if (m_executable.isEmpty())
        return found;
    QDBusConnectionInterface *bus = m_bus.interface();
    QStringList names = bus->registeredServiceNames().value();
    names.erase(std::remove_if(names.begin(), names.end(),
                               [this](const QString &n) { return !isMprisNameOf(n, m_executable); }),
                names.end());
    // The instance followed so far first while it lives; else by name.
    std::sort(names.begin(), names.end());
    // Index 0 needs no move, and -1 means the old name is gone. Without this, a new instance whose
    // name sorts earlier would be tried first.
    if (const qsizetype at = names.indexOf(m_service); at > 0)
        names.move(at, 0);
    for (const QString &name : names) {
        const QDBusReply<uint> pid = bus->servicePid(name);
        // The owner may leave the bus between the two calls; the candidate then stays in the list
        // without a process.
        found.append({name, pid.isValid() ? processIdentity(pid.value()) : std::nullopt});
    }
    // Processes are searched only when no name is owned, so one without a name is not seen beside
    // one that has a name.
    if (!found.isEmpty())
        return found;
    for (qint64 pid : processesOf(m_executable))
        if (const std::optional<ProcessIdentity> process = processIdentity(pid))
            found.append({QString(), process});
    return found;
}

void PlayerPresence::rescan()
{
    const QList<Candidate> all = candidates();
    std::optional<Candidate> chosen;
    bool others = false, waiting = false;
    // Claiming has an effect on other windows, so it is tried only while nothing is chosen. A
    // claim that fails leaves the choice open for the next candidate.
    auto take = [&](const Candidate &c) {
        if (!chosen && (!c.process || m_claims.claim(*c.process)))
            chosen = c;
    };
    // Ours first: the one this window started, else one it claimed before.
    for (const Candidate &c : all)
        if (c.process && m_startedHere.contains(*c.process))
            take(c);
    for (const Candidate &c : all)
        if (c.process && m_claims.ownerOf(*c.process) == PlayerClaims::Owner::Mine)
            take(c);
    // Reached with nothing chosen, this pass sorts the rest: held by another window, too new to
    // take, or free. For example, a player 400 ms old is left alone while another bridge runs, and
    // can be taken once it is 1000 ms old.
    for (const Candidate &c : all) {
        if (chosen)
            break;
        if (!c.process) {
            take(c); // a player whose process cannot be told: as before claims
            continue;
        }
        const PlayerClaims::Owner owner = m_claims.ownerOf(*c.process);
        if (owner == PlayerClaims::Owner::Other)
            others = true;
        else if (processAgeMs(*c.process) < kFreshMs && m_claims.othersRun())
            waiting = true; // the window that started it may claim it yet
        else
            take(c);
    }
    // Comes after the choice, so the chosen claim is held throughout. With nothing chosen, or a
    // player whose process is unknown, all player claims are let go.
    m_claims.keepOnly(chosen && chosen->process ? QList<ProcessIdentity>{*chosen->process} : QList<ProcessIdentity>{});
    const QString service = chosen ? chosen->service : QString();
    const std::optional<ProcessIdentity> process = chosen ? chosen->process : std::nullopt;
    const bool mine = chosen.has_value();
    const bool elsewhere = !mine && others;
    // Names come and go with a signal; processes, claims and new players are looked at.
    if (m_executable.isEmpty() || (mine && !service.isEmpty()))
        m_poll.stop();
    else if (const int every = waiting ? 250 : 1000; !m_poll.isActive() || m_poll.interval() != every)
        m_poll.start(every);
    // Most polls find nothing new; listeners hear only of a difference. The fields are set before
    // the signal, so a slot reads the new state.
    if (service == m_service && process == m_process && mine == m_mine && elsewhere == m_elsewhere)
        return;
    m_service = service;
    m_process = process;
    m_mine = mine;
    m_elsewhere = elsewhere;
    emit changed();
}

} // namespace tarvo::bridge
