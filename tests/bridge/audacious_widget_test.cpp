// The whole way from the main window to a real player: Audacious from
// Debian, headless, as WinAMP's player. There is no sound card here, so it
// plays to SDL's dummy driver, which takes the sound at its own pace: the
// player reports Playing as it would on a desktop.
#include "app/main_form.h"
#include "app_fixture.h"
#include "bridge_fixture.h"
#include "real_player.h"
#include "players/player_control.h"
#include "players/player_drivers.h"
#include "players/players.h"
#include "players/players.h"
#include "scripted_prompts.h"
#include "pump.h"
#include "test_folder.h"

#include <QAction>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QUrl>
#include <QtEndian>

#include <atomic>
#include <csignal>
#include <thread>
#include <dirent.h>

using namespace tarvo;
using namespace tarvo::testing;

namespace {

const QString kAudaciousName = QStringLiteral("org.mpris.MediaPlayer2.audacious");

// Sets an environment variable for the test's lifetime.
class ScopedVariable {
public:
    ScopedVariable(const char *name, const QByteArray &value) : m_name(name), m_saved(qgetenv(name))
    {
        m_had = qEnvironmentVariableIsSet(name);
        qputenv(name, value);
    }
    ~ScopedVariable()
    {
        if (m_had)
            qputenv(m_name, m_saved);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    QByteArray m_saved;
    bool m_had = false;
};

// Headless Audacious with a home of its own, on the test's session bus.
class Audacious {
public:
    Audacious() : m_executable(QStandardPaths::findExecutable(QStringLiteral("audacious"))) {}
    ~Audacious() { quit(); }

    const QString &executable() const { return m_executable; }
    const QString home() const { return m_home.path(); }

    // Empty when it runs; otherwise why it cannot.
    QString start()
    {
        if (m_executable.isEmpty())
            return "Audacious is not installed (Debian package audacious)";
        // The first run writes the plug-in registry; the output is chosen there.
        if (!run())
            return "Audacious did not come onto the session bus";
        quit();
        if (!chooseSdlOutput())
            return "Audacious has no SDL output plug-in, the only one that plays without a sound card here";
        if (!run())
            return "Audacious did not come back onto the session bus";
        return QString();
    }

    QString playbackStatus() const
    {
        QDBusMessage get = QDBusMessage::createMethodCall(kAudaciousName, "/org/mpris/MediaPlayer2",
                                                          "org.freedesktop.DBus.Properties", "Get");
        get << QStringLiteral("org.mpris.MediaPlayer2.Player") << QStringLiteral("PlaybackStatus");
        return sessionBus().call(get).arguments().value(0).value<QDBusVariant>().variant().toString();
    }
    // The length of its list and the position played, through its own interface.
    int length() const { return atheme("Length").toInt(); }
    int position() const { return atheme("Position").toInt(); }
    // The files of its list, in order.
    QStringList files() const
    {
        QStringList out;
        for (int i = 0, n = length(); i < n; ++i) {
            const QString name = atheme("SongFilename", uint(i)).toString();
            out.append(name.startsWith("file://") ? QUrl(name).toLocalFile() : name);
        }
        return out;
    }
    qint64 processId() const { return m_process ? m_process->process().processId() : 0; }
    // Dies as a killed player does.
    void kill()
    {
        if (m_process) {
            m_process->process().kill();
            m_process->process().waitForFinished(5000);
            m_process.reset();
        }
    }

private:
    QVariant atheme(const char *method, std::optional<uint> argument = std::nullopt) const
    {
        QDBusMessage call = QDBusMessage::createMethodCall("org.atheme.audacious", "/org/atheme/audacious",
                                                           "org.atheme.audacious", method);
        if (argument)
            call << *argument;
        return sessionBus().call(call).arguments().value(0);
    }

    bool run()
    {
        m_process = std::make_unique<TestProcess>();
        m_process->process().setStandardOutputFile(QProcess::nullDevice());
        m_process->process().setStandardErrorFile(QProcess::nullDevice());
        return m_process->start(m_executable, {"-H"}) && waitUntil([] { return busNameOwned(kAudaciousName); }, 20000);
    }

    void quit()
    {
        if (!m_process)
            return;
        sessionBus().call(QDBusMessage::createMethodCall(kAudaciousName, "/org/mpris/MediaPlayer2",
                                                         "org.mpris.MediaPlayer2", "Quit"));
        if (!m_process->process().waitForFinished(10000))
            m_process->stop();
        m_process.reset();
    }

    // Enables the SDL output and no other.
    bool chooseSdlOutput()
    {
        QFile registry(home() + "/.config/audacious/plugin-registry");
        if (!registry.open(QIODevice::ReadOnly))
            return false;
        QList<QByteArray> lines = registry.readAll().split('\n');
        registry.close();
        bool inOutput = false, sdl = false, found = false;
        for (QByteArray &line : lines) {
            if (!line.isEmpty() && !line.startsWith(' ') && line.contains(".so") && line.indexOf(' ') > 0) {
                inOutput = line.startsWith("output ");
                sdl = inOutput && line.contains("/sdlout.");
                found = found || sdl;
            } else if (inOutput && line.startsWith("enabled ")) {
                line = sdl ? "enabled 1" : "enabled 0";
            }
        }
        return found && registry.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
               registry.write(lines.join('\n')) > 0;
    }

    QString m_executable;
    QTemporaryDir m_home;
    std::unique_ptr<TestProcess> m_process;
};

class WithAudacious : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!sessionBus().isConnected())
            GTEST_SKIP() << "no D-Bus session bus (run under dbus-run-session)";
        // Every Audacious started here (the player, Play's launch, the
        // bridge's enqueue command) shares the player's home and output.
        m_vars.emplace_back("HOME", QFile::encodeName(audacious.home()));
        m_vars.emplace_back("XDG_CONFIG_HOME", QFile::encodeName(audacious.home() + "/.config"));
        m_vars.emplace_back("XDG_DATA_HOME", QFile::encodeName(audacious.home() + "/.local/share"));
        m_vars.emplace_back("XDG_CACHE_HOME", QFile::encodeName(audacious.home() + "/.cache"));
        m_vars.emplace_back("SDL_AUDIODRIVER", "dummy");
        m_vars.emplace_back("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        if (const QString why = audacious.start(); !why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        program.installResourcePlugin();
        ASSERT_TRUE(QFile::link(bridgePath(), program.path() + "tarvo-bridge"));
    }

    QTemporaryDir runtime;
    std::list<ScopedVariable> m_vars;
    Audacious audacious;
    TestFolder program;
    TestFolder music;
    ScriptedPrompts prompts;
};

} // namespace

TEST_F(WithAudacious, PlayStopEnqueueAndTheControlWindowActOnIt)
{
    const QStringList files = {music.write("My Music/one.wav", silentWave()),
                               music.write("My Music/two.wav", silentWave())};
    // Nothing to set up but WinAMP's location.
    program.write("tarvo.ini", "[Settings]\r\nWinAMP=" + audacious.executable().toUtf8() + "\r\nSelectedPlayer=0\r\n");
    auto w = std::make_unique<TfrmMain>(program.path(), prompts);
    const QString bus = w->players().busFolder();
    ASSERT_TRUE(waitForWindow(bus, kWinampWindowClass)) << "the bridge gave Audacious no WinAMP window";
    putEntries(w->state(), files);

    w->cmdPlayClick(); // Audacious is started with the temporary playlist
    EXPECT_TRUE(waitUntil([&] { return audacious.playbackStatus() == "Playing"; }, 15000))
        << audacious.playbackStatus().toStdString();
    EXPECT_EQ(audacious.length(), 2);

    w->cmdStopClick(); // WinAMP's stop command
    EXPECT_TRUE(waitUntil([&] { return audacious.playbackStatus() == "Stopped"; }, 15000))
        << audacious.playbackStatus().toStdString();

    w->mnuEnqueuePlaylist->trigger();
    EXPECT_TRUE(waitUntil([&] { return audacious.length() == 4; }, 15000)) << audacious.length();
    w->state().playlist.selection().setSelected(1, true);
    w->mnuEnqueueSelected->trigger();
    EXPECT_TRUE(waitUntil([&] { return audacious.length() == 5; }, 15000)) << audacious.length();
    EXPECT_TRUE(prompts.asked.isEmpty()); // no "only works when WinAMP or NAD is running"

    // The control window pops up over WinAMP's label and drives the player.
    TfrmPlayerControl control;
    w->setPlayerControl(&control);
    w->lblPlayerMouseMove(kWinampPlayer);
    ASSERT_TRUE(control.isVisible());
    EXPECT_EQ(control.mode(), TfrmPlayerControl::WinampMode);
    struct Step {
        TfrmPlayerControl::Button button;
        const char *status;
    } steps[] = {{TfrmPlayerControl::Play, "Playing"},
                 {TfrmPlayerControl::Pause, "Paused"},
                 {TfrmPlayerControl::Play, "Playing"},
                 {TfrmPlayerControl::Stop, "Stopped"}};
    for (const Step &step : steps) {
        control.buttonClick(step.button);
        EXPECT_TRUE(waitUntil([&] { return audacious.playbackStatus() == step.status; }, 15000))
            << step.status << " after button " << step.button << ": " << audacious.playbackStatus().toStdString();
    }
    const int at = audacious.position();
    control.buttonClick(TfrmPlayerControl::Next);
    EXPECT_TRUE(waitUntil([&] { return audacious.position() == at + 1; }, 15000)) << audacious.position();
    control.buttonClick(TfrmPlayerControl::Prev);
    EXPECT_TRUE(waitUntil([&] { return audacious.position() == at; }, 15000)) << audacious.position();
    control.hide();

    // The program's end ends the bridge, and WinAMP's window with it.
    w.reset();
    EXPECT_TRUE(waitForWindow(bus, kWinampWindowClass, false));
}

TEST_F(WithAudacious, EnqueuedFilesArriveWholeAndInOrderAndAnEnqueueCutShortIsSaid)
{
    program.write("tarvo.ini", "[Settings]\r\nWinAMP=" + audacious.executable().toUtf8() + "\r\nSelectedPlayer=0\r\n");
    auto w = std::make_unique<TfrmMain>(program.path(), prompts);
    QStringList messages;
    QObject::connect(&w->state().events, &AppEvents::messageLine, [&](const QString &text) { messages << text; });
    ASSERT_TRUE(waitForWindow(w->players().busFolder(), kWinampWindowClass));

    // F9 of 200 awkward names: all of them, in order.
    const QStringList files = awkwardFiles(music, 200);
    putEntries(w->state(), files);
    w->mnuEnqueuePlaylist->trigger();
    EXPECT_TRUE(waitUntil([&] { return audacious.length() == 200; }, 30000)) << audacious.length();
    EXPECT_EQ(audacious.files(), files);
    w->cmdStopClick();
    EXPECT_EQ(audacious.length(), 200); // Stop leaves the list

    // The bridge is killed while it hands over a long list (beside F9, which
    // holds the window while it hands the names over): it is said, and it
    // comes back.
    putEntries(w->state(), awkwardFiles(music, 3000));
    const pid_t bridge = bridgeOf(runtime.path());
    ASSERT_GT(bridge, 0);
    std::thread bridgeKiller([&] {
        waitUntil([&] { return audacious.length() > 200; }, 60000);
        ::kill(bridge, SIGKILL);
    });
    w->mnuEnqueuePlaylist->trigger();
    bridgeKiller.join();
    // Said by the bridge's end, or by F9 whose window went half-way.
    const QRegularExpression linkLost("^(The link to audacious was lost|audacious stopped taking files)");
    EXPECT_TRUE(pumpUntil([&] { return !messages.filter(linkLost).isEmpty(); }, 10000))
        << messages.join('\n').toStdString();
    messages.clear();
    EXPECT_TRUE(pumpUntil([&] { return bridgeOf(runtime.path()) > 0 && bridgeOf(runtime.path()) != bridge; }, 10000));
    EXPECT_TRUE(waitForWindow(w->players().busFolder(), kWinampWindowClass));

    // The player dies half-way: the rest of the files start no new one. (The
    // killed bridge's last command may still be adding files: first they
    // come to rest.)
    int before = -1;
    waitUntil([&] { return std::exchange(before, audacious.length()) == before && (pumpFor(300), true); }, 30000);
    before = audacious.length();
    putEntries(w->state(), awkwardFiles(music, 15000));
    // The player is killed beside F9 once the first files have arrived.
    const qint64 pid = audacious.processId();
    std::atomic<int> atKill = -1;
    std::thread killer([&] {
        waitUntil([&] { return audacious.length() > before; }, 60000);
        atKill = audacious.length();
        ::kill(pid_t(pid), SIGKILL);
    });
    w->mnuEnqueuePlaylist->trigger();
    killer.join();
    audacious.kill();
    const QRegularExpression playerGone("^audacious (ended before it had every file|stopped taking files)");
    EXPECT_TRUE(pumpUntil([&] { return !messages.filter(playerGone).isEmpty(); }, 15000))
        << messages.join('\n').toStdString() << "\nbefore " << before << ", at the kill " << atKill.load() << " of "
        << w->state().playlist.count() << "; asked: " << prompts.asked.size();
    pumpFor(3000);
    EXPECT_FALSE(busNameOwned(kAudaciousName)) << "the enqueue started Audacious again";
}
