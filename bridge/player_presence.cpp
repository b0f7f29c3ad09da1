#include "player_presence.h"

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
    const QString own = kMprisPrefix + stem;
    return busName.compare(own, Qt::CaseInsensitive) == 0 ||
           busName.startsWith(own + u'.', Qt::CaseInsensitive);
}

PlayerPresence::PlayerPresence(QDBusConnection bus, QObject *parent) : QObject(parent), m_bus(std::move(bus))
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
    rescan();
    emit changed(); // another player, even where its state looks the same
}

void PlayerPresence::nameOwnerChanged(const QString &name, const QString &, const QString &)
{
    if (!m_executable.isEmpty() && isMprisNameOf(name, m_executable))
        rescan();
}

void PlayerPresence::rescan()
{
    QString found;
    if (!m_executable.isEmpty()) {
        QStringList names = m_bus.interface()->registeredServiceNames().value();
        names.erase(std::remove_if(names.begin(), names.end(),
                                   [this](const QString &n) { return !isMprisNameOf(n, m_executable); }),
                    names.end());
        // The instance followed so far stays while it lives; else the first by name.
        std::sort(names.begin(), names.end());
        if (names.contains(m_service))
            found = m_service;
        else if (!names.isEmpty())
            found = names.first();
    }
    const bool runs = found.isEmpty() && executableRuns(m_executable);
    if (m_executable.isEmpty() || !found.isEmpty())
        m_poll.stop();
    else if (!m_poll.isActive())
        m_poll.start();
    if (found == m_service && runs == m_processRuns)
        return;
    m_service = found;
    m_processRuns = runs;
    emit changed();
}

} // namespace tarvo::bridge
