/*
 * Keeps one child process in step with the settings: apply compares new settings with the last
 * applied ones, then ends the child, sends it a line or starts it afresh. Locations travel as
 * options at the start and as JSON lines afterwards.
 */
#include "players/player_bridge.h"

#include "core/app_state.h"
#include "platform/process_launcher.h"
#include "players/player_selection.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace tarvo {

BridgeSettings bridgeSettingsOf(const AppState &state)
{
    return {state.settings.playerBridge, state.paths.bridgeProgram, playerLocation(state, kWinampPlayer),
            playerLocation(state, kNadPlayer)};
}

QByteArray bridgeLocationsLine(const BridgeSettings &settings)
{
    // Compact JSON holds no raw line break, even inside a string, so the final newline marks the
    // end of the message.
    const QJsonObject line{{QStringLiteral("winamp"), settings.winamp}, {QStringLiteral("nad"), settings.nad}};
    return QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
}

PlayerBridge::PlayerBridge(ProcessLauncher &launcher, QString busFolder)
    : m_launcher(launcher), m_busFolder(std::move(busFolder))
{
}

PlayerBridge::~PlayerBridge() { end(); }

bool PlayerBridge::isRunning() const { return m_process && m_process->isRunning(); }

void PlayerBridge::apply(const BridgeSettings &settings)
{
    if (m_applied == settings)
        return;
    if (!settings.enabled) {
        // Only locations can be changed in a running child; another program needs a new start, and
        // so does a failed write.
        end();
    } else if (isRunning() && m_applied && m_applied->program == settings.program) {
        if (!m_process->write(bridgeLocationsLine(settings)))
            start(settings);
    } else {
        start(settings);
    }
    // Remembered even when the start gave no process, so applying equal settings again does not
    // retry.
    m_applied = settings;
}

void PlayerBridge::start(const BridgeSettings &settings)
{
    end();
    // "--name=value": a location can never be read as an option of its own.
    QStringList arguments{QStringLiteral("--winamp=") + settings.winamp, QStringLiteral("--nad=") + settings.nad,
                          QStringLiteral("--follow-stdin")};
    if (!m_busFolder.isEmpty())
        arguments.prepend(QStringLiteral("--bus=") + m_busFolder);
    // No bridge (not built, not shipped): the program works as without it.
    m_process = m_launcher.startAttached(settings.program, arguments);
}

void PlayerBridge::end()
{
    if (m_process)
        m_process->end();
    m_process.reset();
}

} // namespace tarvo
