#include "players/players.h"

#include "platform/message_bus.h"
#include "core/error_report.h"
#include "platform/errors.h"
#include "platform/process_launcher.h"

namespace tarvo {

Players::Players(QObject *parent)
    : Players(std::make_unique<SocketWindowBus>(), std::make_unique<QtProcessLauncher>(), parent,
              defaultBusFolder())
{
}

Players::Players(WindowBus &bus, ProcessLauncher &launcher, QObject *parent, const QString &busFolder)
    : QObject(parent), m_bus(bus), m_launcher(launcher), winamp(bus), nad(bus), sonique(launcher),
      bridge(launcher, busFolder)
{
}

Players::Players(std::unique_ptr<WindowBus> bus, std::unique_ptr<ProcessLauncher> launcher,
                 QObject *parent, const QString &busFolder)
    : QObject(parent), m_ownBus(std::move(bus)), m_ownLauncher(std::move(launcher)),
      m_bus(*m_ownBus), m_launcher(*m_ownLauncher), winamp(m_bus), nad(m_bus), sonique(m_launcher),
      bridge(m_launcher, busFolder)
{
}

Players::~Players() { m_writer.waitForDone(); }

void Players::playWithTempPlaylist(const QString &tempPlaylist, PathSequence paths, const QString &executable)
{
    // Below this many paths writing takes no longer than handing it over.
    constexpr int kBackgroundFrom = 2000;
    if (paths.size() < kBackgroundFrom) {
        finishPlaying(); // after the commands before it
        writeTempPlaylist(tempPlaylist, paths);
        launchWithTempPlaylist(m_launcher, executable, tempPlaylist);
        if (!paths.isEmpty())
            bridge.playerStarted(executable);
        return;
    }
    m_writer.start([this, tempPlaylist, paths = std::move(paths), executable] {
        try {
            writeTempPlaylist(tempPlaylist, paths);
        } catch (const TarvoError &e) {
            const QString message = e.message();
            QMetaObject::invokeMethod(this, [message] { showErrorReport(message); }, Qt::QueuedConnection);
            return;
        }
        launchWithTempPlaylist(m_launcher, executable, tempPlaylist);
        QMetaObject::invokeMethod(this, [this, executable] { bridge.playerStarted(executable); },
                                  Qt::QueuedConnection);
    });
}

} // namespace tarvo
