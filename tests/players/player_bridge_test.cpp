/*
 * Checks the life of the bridge process as repeated apply() calls steer it: started, told new
 * locations, ended and started again. The fixture builds settings and the argument list that a
 * start with them must give, and the recording launcher keeps a record of each process. A test can
 * clear the running flag of such a record to act out a process that ended by itself. The last two
 * tests cover reading the settings from the ini text and writing the line of locations.
 */
#include "players/player_bridge.h"

#include "player_fixture.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace tarvo;
using namespace tarvo::testing;

namespace {

class Bridge : public PlayerFixture {
protected:
    BridgeSettings settings(const QString &winamp, const QString &nad = QString(), bool enabled = true) const
    {
        return {enabled, "/opt/tarvo/tarvo-bridge", winamp, nad};
    }
    // Both locations are listed even when empty, so a bridge for WinAMP alone still gets "--nad=".
    QStringList arguments(const QString &winamp, const QString &nad = QString()) const
    {
        return {"--bus=/run/bus/", "--winamp=" + winamp, "--nad=" + nad, "--follow-stdin"};
    }
    // The newest process, so after a restart the same call means another one. At least one must
    // have been kept, since last() needs a list that is not empty.
    RecordingLauncher::Kept &last() { return *launcher.kept.last(); }
};

} // namespace

TEST_F(Bridge, StartedOnceToldNewLocationsAndEndedWhenSwitchedOff)
{
    {
        // Lives in a block of its own, so that its destructor has run before the final checks.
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
        // Three apply() calls but one line: the call with unchanged settings writes nothing.
        ASSERT_EQ(last().written.size(), 1);
        EXPECT_EQ(last().written[0], bridgeLocationsLine(settings("/usr/bin/audacious", "/usr/bin/vlc")));

        // Switched off: ended; on again: started anew.
        bridge.apply(settings("/usr/bin/audacious", "/usr/bin/vlc", false));
        // No second process exists yet, so last() is still the first one.
        EXPECT_TRUE(last().ended);
        EXPECT_FALSE(bridge.isRunning());
        bridge.apply(settings("/usr/bin/qmmp"));
        ASSERT_EQ(launcher.kept.size(), 2);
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
    // The same settings start nothing, so a bridge that ends at once is not started again at each
    // apply().
    EXPECT_EQ(launcher.kept.size(), 1);
    bridge.apply(settings("/usr/bin/vlc"));
    ASSERT_EQ(launcher.kept.size(), 2);
    EXPECT_EQ(last().start.arguments, arguments("/usr/bin/vlc"));
    // The new process learns the locations from its arguments and needs no line.
    EXPECT_TRUE(last().written.isEmpty());

    // A program folder without the bridge: the program goes on without it.
    launcher.missing << "/opt/tarvo/tarvo-bridge";
    PlayerBridge missing(launcher, "/run/bus/");
    missing.apply(settings("/usr/bin/qmmp"));
    EXPECT_FALSE(missing.isRunning());
    // The failed start leaves no record, so the two from before remain.
    EXPECT_EQ(launcher.kept.size(), 2);
}

TEST_F(Bridge, SettingsComeFromTheLocationsOfWinampAndNadAndOneKey)
{
    // Sonique's location is there to show that it does not reach the bridge settings. PlayerBridge
    // is left out, which means enabled.
    loadSettings("[Settings]\r\nWinAMP=/usr/bin/audacious\r\nNAD=/usr/bin/vlc\r\nSonique=/usr/bin/mpv\r\n");
    EXPECT_EQ(bridgeSettingsOf(state),
              (BridgeSettings{true, program.path() + "tarvo-bridge", "/usr/bin/audacious", "/usr/bin/vlc"}));
    loadSettings("[Settings]\r\nPlayerBridge=0\r\n");
    EXPECT_FALSE(bridgeSettingsOf(state).enabled);
}

TEST(BridgeLocationsLine, OneLineOfJsonWhateverThePaths)
{
    // The quote, the line break and the backslash all need escaping in JSON. A raw line break
    // would cut the message in two, so the one at the end must be the only one.
    const BridgeSettings s{true, "/x", "/m/a \"b\"\nc\\d", QString::fromUtf8("/\u00e9")};
    const QByteArray line = bridgeLocationsLine(s);
    ASSERT_TRUE(line.endsWith('\n'));
    EXPECT_EQ(line.count('\n'), 1);
    const QJsonObject back = QJsonDocument::fromJson(line).object();
    EXPECT_EQ(back.value("winamp").toString(), s.winamp);
    EXPECT_EQ(back.value("nad").toString(), s.nad);
}
