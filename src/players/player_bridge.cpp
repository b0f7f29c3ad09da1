/*
 * Starts tarvo-bridge as an attached process, writes JSON lines to it and turns the JSON lines it
 * reports into texts for the message line. apply() decides whether the process is started, ended
 * or only told new locations; reported() and died() take what comes back. Files on their way are
 * kept per window in m_inFlight, so that a death can be told with its counts. m_settled and
 * m_waiting keep a cut-short enqueue from being told by both the bridge and the program. A process
 * that died is started again by m_restart after a growing pause.
 */
#include "players/player_bridge.h"

#include "core/app_state.h"
#include "platform/native_path.h"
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
constexpr int kCannotSayNames = 132;

// The player a window stands for, by the name of its executable.
QString playerOf(const BridgeSettings &settings, const QString &window)
{
    // Any class but WinAMP's counts as NAD's, an empty one too. The location "/usr/bin/audacious"
    // gives "audacious"; an empty location falls back to the fixed name.
    const bool winamp = window == kWinampWindowClass;
    const QString name = QFileInfo(winamp ? settings.winamp : settings.nad).fileName();
    return !name.isEmpty() ? name : winamp ? QStringLiteral("WinAMP") : QStringLiteral("NAD");
}

// A report without the key gives 0, which no enqueue has and settle() ignores.
quint32 enqueueOf(const QJsonObject &report) { return quint32(report.value(QLatin1String("enqueue")).toInteger()); }

} // namespace

BridgeSettings bridgeSettingsOf(const AppState &state)
{
    // Filled by position: the two locations are both strings, so swapping them would still
    // compile.
    return {state.settings.playerBridge, state.paths.bridgeProgram, playerLocation(state, kWinampPlayer),
            playerLocation(state, kNadPlayer)};
}

QString playerNameOf(const AppState &state, const QString &windowClass)
{
    return playerOf(bridgeSettingsOf(state), windowClass);
}

QString leftOutMessage(const AppState &state, const QStringList &leftOut)
{
    QString first = readablePath(leftOut.value(0));
    first.replace(u'\n', QChar(0x21B5)).replace(u'\r', QChar(0x21B5)); // shown on one line
    // With three paths left out, the second text gets the first path and the number 2.
    if (leftOut.size() == 1)
        return state.lang.text(kLeftOutOfListText).arg(first);
    return state.lang.text(kLeftOutOfListMoreText).arg(first).arg(leftOut.size() - 1);
}

QByteArray bridgeLocationsLine(const BridgeSettings &settings)
{
    const QJsonObject line{{QStringLiteral("winamp"), settings.winamp}, {QStringLiteral("nad"), settings.nad}};
    // Compact JSON escapes line breaks inside strings, so the '\n' added here is the only one and
    // ends the record.
    return QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
}

QString PlayerBridge::messageFor(const AppState &state, const BridgeSettings &settings, const QByteArray &line)
{
    // A line that is not a JSON object parses to an empty one, matches no key below and ends as an
    // empty text.
    const QJsonObject report = QJsonDocument::fromJson(line).object();
    // About a window's player, or about a player the program started.
    const QString player = report.contains(QLatin1String("player"))
                               ? QFileInfo(report.value(QLatin1String("player")).toString()).fileName()
                               : playerOf(settings, report.value(QLatin1String("window")).toString());
    if (report.contains(QLatin1String("unfinished"))) {
        const QJsonObject counts = report.value(QLatin1String("unfinished")).toObject();
        const QString reason = report.value(QLatin1String("reason")).toString();
        if (reason == QLatin1String("elsewhere"))
            return state.lang.text(kDrivenElsewhereText).arg(player);
        // A reason not listed here, or none at all, gets the general text; the three texts take
        // the same arguments.
        const int text = reason == QLatin1String("gone")    ? kEndedBeforeEveryFileText
                         : reason == QLatin1String("names") ? kCannotSayNames
                                                            : kCannotTakeFiles;
        return state.lang.text(text)
            .arg(player)
            .arg(counts.value(QLatin1String("arrived")).toInteger())
            .arg(counts.value(QLatin1String("of")).toInteger());
    }
    if (report.contains(QLatin1String("elsewhere")))
        return state.lang.text(kDrivenElsewhereText).arg(player);
    if (report.contains(QLatin1String("cannot")))
        return state.lang.text(kCannotCarryOut).arg(player, report.value(QLatin1String("cannot")).toString());
    return {};
}

PlayerBridge::PlayerBridge(ProcessLauncher &launcher, QString busFolder, QString playerFolder)
    : m_launcher(launcher), m_busFolder(std::move(busFolder)), m_playerFolder(std::move(playerFolder))
{
    m_restart.setSingleShot(true);
    QObject::connect(&m_restart, &QTimer::timeout, [this] {
        // The settings may have changed during the pause, so the ones applied now are used, and a
        // bridge already running is left alone.
        if (m_applied && m_applied->enabled && !isRunning())
            start(*m_applied);
    });
}

PlayerBridge::~PlayerBridge() { end(); }

// After a death m_process still holds the ended process, so the pointer alone does not tell.
bool PlayerBridge::isRunning() const { return m_process && m_process->isRunning(); }

void PlayerBridge::apply(AppState &state)
{
    // Only the pointer is kept: the state has to outlive its use by this object.
    m_state = &state;
    apply(bridgeSettingsOf(state));
}

void PlayerBridge::apply(const BridgeSettings &settings)
{
    // An empty m_applied equals no settings, so the first call goes through. Later calls with
    // equal settings leave the process and its files in flight untouched.
    if (m_applied == settings)
        return;
    m_restartMs = kFirstRestartMs;
    if (!settings.enabled) {
        end();
    } else if (isRunning() && m_applied && m_applied->program == settings.program) {
        // The same program only needs the new locations; a fresh process would lose the files in
        // flight. Where the line cannot be written, the process is replaced after all.
        if (!m_process->write(bridgeLocationsLine(settings)))
            start(settings);
    } else {
        start(settings);
    }
    // Set last, because the test above compares the new program with the one applied before.
    m_applied = settings;
}

void PlayerBridge::write(const QJsonObject &line)
{
    // Lines for a bridge that is not running are dropped, not kept for the next one.
    if (isRunning())
        m_process->write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
}

void PlayerBridge::playerStarted(const QString &executable, qint64 pid, const QString &list)
{
    QJsonObject line{{QStringLiteral("started"), executable}, {QStringLiteral("list"), list}};
    if (pid > 0)
        line.insert(QStringLiteral("pid"), pid);
    write(line);
}

void PlayerBridge::playList(const QString &executable, const QString &list)
{
    write({{QStringLiteral("play"), executable}, {QStringLiteral("list"), list}});
}

void PlayerBridge::start(const BridgeSettings &settings)
{
    // Also stops a pending restart, so that it does not come on top of this start.
    end();
    // "--name=value": a location can never be read as an option of its own.
    QStringList arguments{QStringLiteral("--winamp=") + settings.winamp, QStringLiteral("--nad=") + settings.nad,
                          QStringLiteral("--follow-stdin")};
    if (!m_playerFolder.isEmpty())
        arguments.prepend(QStringLiteral("--players=") + m_playerFolder);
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
    // Without this, a restart still pending could bring the bridge back after it was ended on
    // purpose.
    m_restart.stop();
    // An end that was asked for is not told as a loss. Messages in m_waiting stay and are still
    // said when their time is up.
    m_inFlight.clear();
    if (m_process)
        m_process->end();
    m_process.reset();
}

void PlayerBridge::say(const QString &text)
{
    if (m_state && !text.isEmpty())
        emit m_state->events.messageLine(text);
}

void PlayerBridge::settle(quint32 enqueue)
{
    if (enqueue == 0)
        return;
    // A few are enough: an enqueue is settled soon after it was cut short.
    if (m_settled.size() > 256)
        m_settled.clear();
    // Noted before the cancel call, so that an enqueueCutShort() that follows from it returns at
    // once.
    m_settled.insert(enqueue);
    m_waiting.remove(enqueue);
    if (m_cancelEnqueue)
        m_cancelEnqueue(enqueue);
}

void PlayerBridge::enqueueCutShort(AppState &state, quint32 enqueue, const QString &ownMessage)
{
    if (m_settled.contains(enqueue))
        return;
    // A process that has ended may still have its entry here until died() runs, and died() will
    // then tell of the enqueue itself.
    bool inFlight = false;
    for (const InFlight &flight : std::as_const(m_inFlight))
        inFlight = inFlight || flight.enqueue == enqueue;
    // Only the bridge's window may still tell what became of the files.
    if (!isRunning() && !inFlight) {
        emit state.events.messageLine(ownMessage);
        return;
    }
    m_waiting.insert(enqueue, ownMessage);
    QTimer::singleShot(kReportGraceMs, &m_context, [this, &state, enqueue] {
        // settle() takes the message away when the bridge's report came in time; take() makes sure
        // it is said once.
        if (m_waiting.contains(enqueue))
            emit state.events.messageLine(m_waiting.take(enqueue));
    });
}

void PlayerBridge::reported(const QByteArray &line)
{
    const QJsonObject report = QJsonDocument::fromJson(line).object();
    const QString window = report.value(QLatin1String("window")).toString();
    if (report.contains(QLatin1String("arrived"))) {
        const qint64 arrived = report.value(QLatin1String("arrived")).toInteger();
        const qint64 waiting = report.value(QLatin1String("waiting")).toInteger();
        // Without "of" the total is worked out: 300 arrived and 700 waiting make 1000. Once
        // nothing waits, the window has nothing left to lose.
        if (waiting > 0)
            m_inFlight[window] = {arrived, report.value(QLatin1String("of")).toInteger(arrived + waiting),
                                  enqueueOf(report)};
        else
            m_inFlight.remove(window);
    } else if (report.contains(QLatin1String("unfinished"))) {
        // Removed so that a later death does not tell of the same files again.
        m_inFlight.remove(window);
        settle(enqueueOf(report));
    }
    if (m_state && m_applied)
        say(messageFor(*m_state, *m_applied, line));
}

void PlayerBridge::died()
{
    // Called from the process's own signal: it is replaced later, not here.
    if (m_state && m_applied)
        for (auto it = m_inFlight.cbegin(); it != m_inFlight.cend(); ++it) {
            // Keeps the text from saying that more files arrived than there were.
            const qint64 of = std::max(it->of, it->arrived);
            // Counted against the whole enqueue: the files it had not sent yet too.
            say(m_state->lang.text(kBridgeLostInFlight).arg(playerOf(*m_applied, it.key())).arg(it->arrived).arg(of));
        }
    // Emptied before settle() calls out to the cancel function, which could otherwise meet a table
    // that is being walked.
    const QHash<QString, InFlight> lost = std::exchange(m_inFlight, {});
    for (const InFlight &flight : lost)
        settle(flight.enqueue);
    if (m_running.isValid() && m_running.elapsed() >= kSteadyMs)
        m_restartMs = kFirstRestartMs;
    // Deaths in quick succession wait 500, 1000, 2000, 4000, 8000, 16000 and then 30000 ms; a run
    // of at least a minute brings the pause back to 500.
    m_restart.start(m_restartMs);
    m_restartMs = std::min(m_restartMs * 2, kLongestRestartMs);
}

} // namespace tarvo
