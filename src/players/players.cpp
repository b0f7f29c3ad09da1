/*
 * Sets up the player objects over one message bus and one launcher, either created here and owned
 * or borrowed from the caller, who must then keep them alive longer than this object.
 */
#include "players/players.h"

#include "platform/message_bus.h"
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

// The owning pointers are declared ahead of the references and drivers, so they are filled first
// and destroyed last.
Players::Players(std::unique_ptr<WindowBus> bus, std::unique_ptr<ProcessLauncher> launcher,
                 QObject *parent, const QString &busFolder)
    : QObject(parent), m_ownBus(std::move(bus)), m_ownLauncher(std::move(launcher)),
      m_bus(*m_ownBus), m_launcher(*m_ownLauncher), winamp(m_bus), nad(m_bus), sonique(m_launcher),
      bridge(m_launcher, busFolder)
{
}

Players::~Players() = default;

} // namespace tarvo
