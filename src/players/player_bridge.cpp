#include "players/player_bridge.h"

#include "core/app_state.h"
#include "platform/process_launcher.h"
#include "players/player_drivers.h"
#include "players/player_selection.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace tarvo {

namespace {

// The messages of the bridge's reports, among the language texts.
constexpr int kCannotTakeFiles = 122;
constexpr int kCannotCarryOut = 123;
constexpr int kBridgeLostInFlight = 124;

// The player a window stands for, by the name of its executable.
QString playerOf(const BridgeSettings &settings, const QString &window)
{
    const bool winamp = window == kWinampWindowClass;
    const QString name = QFileInfo(winamp ? settings.winamp : settings.nad).fileName();
    return !name.isEmpty() ? name : winamp ? QStringLiteral("WinAMP") : QStringLiteral("NAD");
}

} // namespace

BridgeSettings bridgeSettingsOf(const AppState &state)
{
    return {state.settings.playerBridge, state.paths.bridgeProgram, playerLocation(state, kWinampPlayer),
            playerLocation(state, kNadPlayer)};
}

QByteArray bridgeLocationsLine(const BridgeSettings &settings)
{
    const QJsonObject line{{QStringLiteral("winamp"), settings.winamp}, {QStringLiteral("nad"), settings.nad}};
    return QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
}

QString PlayerBridge::messageFor(const AppState &state, const BridgeSettings &settings, const QByteArray &line)
{
    const QJsonObject report = QJsonDocument::fromJson(line).object();
    const QString player = playerOf(settings, report.value(QLatin1String("window")).toString());
    if (report.contains(QLatin1String("unfinished"))) {
        const QJsonObject counts = report.value(QLatin1String("unfinished")).toObject();
        const bool gone = report.value(QLatin1String("reason")).toString() == QLatin1String("gone");
        return state.lang.text(gone ? kEndedBeforeEveryFileText : kCannotTakeFiles)
            .arg(player)
            .arg(counts.value(QLatin1String("arrived")).toInteger())
            .arg(counts.value(QLatin1String("of")).toInteger());
    }
    if (report.contains(QLatin1String("cannot")))
        return state.lang.text(kCannotCarryOut).arg(player, report.value(QLatin1String("cannot")).toString());
    return {};
}

PlayerBridge::PlayerBridge(ProcessLauncher &launcher, QString busFolder)
    : m_launcher(launcher), m_busFolder(std::move(busFolder))
{
    m_restart.setSingleShot(true);
    QObject::connect(&m_restart, &QTimer::timeout, [this] {
        if (m_applied && m_applied->enabled && !isRunning())
            start(*m_applied);
    });
}

PlayerBridge::~PlayerBridge() { end(); }

bool PlayerBridge::isRunning() const { return m_process && m_process->isRunning(); }

void PlayerBridge::apply(AppState &state)
{
    m_state = &state;
    apply(bridgeSettingsOf(state));
}

void PlayerBridge::apply(const BridgeSettings &settings)
{
    if (m_applied == settings)
        return;
    m_restartMs = kFirstRestartMs;
    if (!settings.enabled) {
        end();
    } else if (isRunning() && m_applied && m_applied->program == settings.program) {
        if (!m_process->write(bridgeLocationsLine(settings)))
            start(settings);
    } else {
        start(settings);
    }
    m_applied = settings;
}

void PlayerBridge::playerStarted(const QString &executable)
{
    if (isRunning())
        m_process->write(QJsonDocument(QJsonObject{{QStringLiteral("started"), executable}})
                             .toJson(QJsonDocument::Compact) + '\n');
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
    m_running.start();
    if (m_process)
        m_process->watch({[this](const QByteArray &line) { reported(line); },
                          [this](bool failed) {
                              if (failed)
                                  died();
                          }});
}

void PlayerBridge::end()
{
    m_restart.stop();
    m_inFlight.clear();
    if (m_process)
        m_process->end();
    m_process.reset();
}

void PlayerBridge::reported(const QByteArray &line)
{
    const QJsonObject report = QJsonDocument::fromJson(line).object();
    const QString window = report.value(QLatin1String("window")).toString();
    if (report.contains(QLatin1String("arrived"))) {
        if (report.value(QLatin1String("waiting")).toInteger() > 0)
            m_inFlight[window] = report.value(QLatin1String("arrived")).toInteger();
        else
            m_inFlight.remove(window);
    } else if (report.contains(QLatin1String("unfinished"))) {
        m_inFlight.remove(window);
    }
    if (m_state && m_applied) {
        const QString text = messageFor(*m_state, *m_applied, line);
        if (!text.isEmpty())
            emit m_state->events.messageLine(text);
    }
}

void PlayerBridge::died()
{
    // Called from the process's own signal: it is replaced later, not here.
    if (m_state && m_applied)
        for (auto it = m_inFlight.cbegin(); it != m_inFlight.cend(); ++it)
            emit m_state->events.messageLine(
                m_state->lang.text(kBridgeLostInFlight).arg(playerOf(*m_applied, it.key())).arg(it.value()));
    m_inFlight.clear();
    if (m_running.isValid() && m_running.elapsed() >= kSteadyMs)
        m_restartMs = kFirstRestartMs;
    m_restart.start(m_restartMs);
    m_restartMs = std::min(m_restartMs * 2, kLongestRestartMs);
}

} // namespace tarvo
