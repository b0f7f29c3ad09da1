/*
 * Checks how PlayerBridge keeps a single helper process in step with the player settings, and how
 * that process's reports become messages. A recording launcher takes the place of real processes:
 * for each start it keeps the arguments, the lines written, whether it was ended, and the
 * callbacks through which a test speaks for the process. Settings go in through apply(),
 * ready-made or taken from the program state. Clearing running makes a process look dead, but the
 * bridge is told of it only by watch.ended().
 */
#include "players/player_bridge.h"

#include "player_fixture.h"

#include "pump.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>

using namespace tarvo;
using namespace tarvo::testing;

namespace {

// Keeps the program path and bus folder the same throughout, so that the tests differ only in
// locations and the on/off switch.
class Bridge : public PlayerFixture {
protected:
    BridgeSettings settings(const QString &winamp, const QString &nad = QString(), bool enabled = true) const
    {
        return {enabled, "/opt/tarvo/tarvo-bridge", winamp, nad};
    }
    // The command line expected for these locations. Both location switches are present even when
    // a location is empty.
    QStringList arguments(const QString &winamp, const QString &nad = QString()) const
    {
        return {"--bus=/run/bus/", "--winamp=" + winamp, "--nad=" + nad, "--follow-stdin"};
    }
    // Refers to the newest start, so it means another process after each restart. At least one
    // start must have been kept, which is why the tests assert the size first.
    RecordingLauncher::Kept &last() { return *launcher.kept.last(); }
};

} // namespace

TEST_F(Bridge, StartedOnceToldNewLocationsAndEndedWhenSwitchedOff)
{
    {
        // Lives in an inner block so that its destructor has run before the last checks.
        PlayerBridge bridge(launcher, "/run/bus/");
        bridge.apply(settings("/usr/bin/audacious"));
        ASSERT_EQ(launcher.kept.size(), 1);
        EXPECT_EQ(last().start, (RecordingLauncher::Start{"/opt/tarvo/tarvo-bridge", arguments("/usr/bin/audacious")}));
        EXPECT_TRUE(bridge.isRunning());

        // The same settings again (Options applied without a change): nothing.
        bridge.apply(settings("/usr/bin/audacious"));
        // New locations: told to the running bridge, not a second one.
        bridge.apply(settings("/usr/bin/audacious", "/usr/bin/vlc"));
        ASSERT_EQ(launcher.kept.size(), 1);
        // Three calls to apply() so far and one line written: the repeated settings caused neither
        // a start nor a line.
        ASSERT_EQ(last().written.size(), 1);
        EXPECT_EQ(last().written[0], bridgeLocationsLine(settings("/usr/bin/audacious", "/usr/bin/vlc")));

        // Switched off: ended; on again: started anew.
        bridge.apply(settings("/usr/bin/audacious", "/usr/bin/vlc", false));
        // Switching off starts nothing, so last() is still the process that was running before.
        EXPECT_TRUE(last().ended);
        EXPECT_FALSE(bridge.isRunning());
        bridge.apply(settings("/usr/bin/qmmp"));
        ASSERT_EQ(launcher.kept.size(), 2);
        // The new process learns its location from its arguments; NAD's is empty again, as these
        // settings name none.
        EXPECT_EQ(last().start.arguments, arguments("/usr/bin/qmmp"));
    }
    // The program's end ends it.
    EXPECT_TRUE(last().ended);
    EXPECT_TRUE(launcher.starts.isEmpty()); // nothing started detached
}

TEST_F(Bridge, ABridgeThatEndedByItselfIsStartedAgainOnlyForNewSettings)
{
    PlayerBridge bridge(launcher, "/run/bus/");
    bridge.apply(settings("/usr/bin/audacious"));
    last().running = false; // no session bus: it ended at once
    bridge.apply(settings("/usr/bin/audacious"));
    // The same settings do not bring it back, so a bridge that cannot run here is not tried again
    // each time Options is applied.
    EXPECT_EQ(launcher.kept.size(), 1);
    bridge.apply(settings("/usr/bin/vlc"));
    ASSERT_EQ(launcher.kept.size(), 2);
    EXPECT_EQ(last().start.arguments, arguments("/usr/bin/vlc"));
    // The new locations went in as arguments, so there is nothing left to tell it.
    EXPECT_TRUE(last().written.isEmpty());

    // A program folder without the bridge: the program goes on without it.
    launcher.missing << "/opt/tarvo/tarvo-bridge";
    PlayerBridge missing(launcher, "/run/bus/");
    missing.apply(settings("/usr/bin/qmmp"));
    EXPECT_FALSE(missing.isRunning());
    // The start that failed left no kept process behind; the two are those from above.
    EXPECT_EQ(launcher.kept.size(), 2);
}

TEST_F(Bridge, SettingsComeFromTheLocationsOfWinampAndNadAndOneKey)
{
    loadSettings("[Settings]\r\nWinAMP=/usr/bin/audacious\r\nNAD=/usr/bin/vlc\r\nSonique=/usr/bin/mpv\r\n");
    // Without a PlayerBridge key the bridge is on. Sonique's location is in the file but has no
    // place in the result.
    EXPECT_EQ(bridgeSettingsOf(state),
              (BridgeSettings{true, program.path() + "tarvo-bridge", "/usr/bin/audacious", "/usr/bin/vlc"}));
    loadSettings("[Settings]\r\nPlayerBridge=0\r\n");
    EXPECT_FALSE(bridgeSettingsOf(state).enabled);
}

TEST(BridgeLocationsLine, OneLineOfJsonWhateverThePaths)
{
    // Quotes, a line break, a backslash and a letter outside ASCII: characters that JSON must
    // escape or encode.
    const BridgeSettings s{true, "/x", "/m/a \"b\"\nc\\d", QString::fromUtf8("/\u00e9")};
    const QByteArray line = bridgeLocationsLine(s);
    ASSERT_TRUE(line.endsWith('\n'));
    // A line break marks the end of a message to the bridge, so the one inside the path must be
    // escaped and only the final one may be left.
    EXPECT_EQ(line.count('\n'), 1);
    // Parsed back instead of compared as text, so key order and the style of escaping do not
    // matter.
    const QJsonObject back = QJsonDocument::fromJson(line).object();
    EXPECT_EQ(back.value("winamp").toString(), s.winamp);
    EXPECT_EQ(back.value("nad").toString(), s.nad);
}

// What the bridge reports reaches the message line in the language's words,
// with the player's name.
TEST_F(Bridge, ReportsBecomeMessagesAboutThePlayer)
{
    // The names in the messages are the file names of these locations: a report about "Winamp
    // v1.x" speaks of audacious, one about "NadMainWindow" of mpv.
    const BridgeSettings where = settings("/usr/bin/audacious", "/usr/bin/mpv");
    // An empty message means that nothing is said: this holds for progress, for a player that was
    // started and told its command, and for a line that is no report. With the reason "elsewhere"
    // the counts are left out of the text.
    struct Case {
        QByteArray line;
        QString message;
    } cases[] = {
        {R"({"window":"Winamp v1.x","unfinished":{"arrived":2741,"of":20000},"reason":"gone"})",
         "audacious ended before it had every file: 2741 of 20000 files arrived."},
        {R"({"window":"NadMainWindow","unfinished":{"arrived":0,"of":3},"reason":"files"})",
         "mpv can not be given files to enqueue: 0 of 3 files arrived."},
        {R"({"window":"NadMainWindow","cannot":"Next"})", "mpv can not carry out this command: Next."},
        {R"({"window":"NadMainWindow","enqueue":7,"unfinished":{"arrived":199,"of":200},"reason":"names"})",
         "mpv can not be given names with a line break: 199 of 200 files arrived."},
        {R"({"window":"Winamp v1.x","enqueue":7,"unfinished":{"arrived":0,"of":3},"reason":"elsewhere"})",
         "audacious is driven by another Tarvo window; this one leaves it alone."},
        {R"({"window":"Winamp v1.x","elsewhere":true})",
         "audacious is driven by another Tarvo window; this one leaves it alone."},
        {R"({"player":"/usr/bin/rhythmbox","cannot":"Play"})", "rhythmbox can not carry out this command: Play."},
        {R"({"started":"/usr/bin/strawberry","told":"Play"})", ""},
        {R"({"window":"Winamp v1.x","arrived":100,"waiting":900})", ""},
        {"not a report", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PlayerBridge::messageFor(state, where, c.line), c.message) << c.line.toStdString();
}

// A bridge that dies is started again, after a pause that grows, and what
// it was handing over is reported; one that ended by itself with 0 stays
// ended until the settings change.
TEST_F(Bridge, ADeadBridgeIsStartedAgainAndItsEnqueueInFlightReported)
{
    QStringList messages;
    QObject::connect(&state.events, &AppEvents::messageLine, [&](const QString &text) { messages << text; });
    loadSettings("[Settings]\r\nWinAMP=/usr/bin/audacious\r\n");
    PlayerBridge bridge(launcher, "/run/bus/");
    // Applied from the whole state this time; the messages checked below come out through that
    // state's events.
    bridge.apply(state);
    ASSERT_EQ(launcher.kept.size(), 1);

    // The total is worked out from both numbers: 300 arrived and 1700 waiting make the 2000 in the
    // message.
    last().watch.line(R"({"window":"Winamp v1.x","arrived":300,"waiting":1700})");
    // Set before the bridge is told, so that it finds the process dead when it looks.
    last().running = false;
    last().watch.ended(true); // killed
    EXPECT_EQ(messages, QStringList{"The link to audacious was lost while files were handed over (300 of 2000 had "
                                    "arrived); Tarvo starts it again."});
    EXPECT_EQ(launcher.kept.size(), 1); // not at once
    // The restart comes from a timer, so events must be processed while waiting.
    ASSERT_TRUE(pumpUntil([&] { return launcher.kept.size() == 2; }, 5000));
    EXPECT_EQ(last().start.arguments, launcher.kept.first()->start.arguments);
    EXPECT_TRUE(bridge.isRunning());

    // Dying again waits longer; a finished enqueue is not reported.
    QElapsedTimer again;
    // Nothing is waiting any more, so this death interrupts no enqueue.
    last().watch.line(R"({"window":"Winamp v1.x","arrived":2000,"waiting":0})");
    last().running = false;
    last().watch.ended(true);
    again.start();
    ASSERT_TRUE(pumpUntil([&] { return launcher.kept.size() == 3; }, 5000));
    // The second pause is at least twice the first; 50 ms are allowed for timer inaccuracy.
    EXPECT_GE(again.elapsed(), PlayerBridge::kFirstRestartMs * 2 - 50);
    EXPECT_EQ(messages.size(), 1);

    // Ended by itself: no session bus.
    last().running = false;
    last().watch.ended(false);
    // Long enough to notice a wrong restart even if the pause had doubled once more, to four times
    // the first.
    pumpFor(PlayerBridge::kFirstRestartMs * 5);
    EXPECT_EQ(launcher.kept.size(), 3);
}

TEST_F(Bridge, APlayerStartedWithAListIsToldToTheBridge)
{
    // The bridge that belongs to players, since playWithTempPlaylist() reports to that one.
    PlayerBridge &bridge = players.bridge;
    bridge.apply(settings("/usr/bin/audacious"));
    ASSERT_EQ(launcher.kept.size(), 1);
    players.playWithTempPlaylist(state, state.paths.tempPlaylist, {"/m/a.mp3"}, "/usr/bin/strawberry");
    players.playWithTempPlaylist(state, state.paths.tempPlaylist, {}, "/usr/bin/strawberry"); // Stop: not told
    // Two calls but one line: the call with an empty list was not passed on.
    ASSERT_EQ(last().written.size(), 1);
    EXPECT_EQ(QJsonDocument::fromJson(last().written[0]).object(),
              (QJsonObject{{"started", "/usr/bin/strawberry"}, {"list", state.paths.tempPlaylist}}));
}
