// Two Tarvo windows of one user, each with a bridge of its own, and players
// of one executable: a player the user started is driven by the window that
// found it first, and the other says so; a player a window started is that
// window's.
#include "bridge_fixture.h"
#include "players/player_drivers.h"

using namespace tarvo;
using namespace tarvo::testing;

TEST_F(Bridged, APlayerIsDrivenByTheWindowThatFoundItOrStartedItAndTheOtherSaysSo)
{
    const QString executable = "/opt/fake/fakeplayer";
    BridgeProcess a(bus(), {"--winamp", executable});
    FakeMprisPlayer first("fakeplayer", FakeMprisPlayer::EditableTrackList);
    ASSERT_TRUE(a.started() && first.ready());
    ASSERT_TRUE(waitForWindow(bus(), kWinampWindowClass)) << "A found no player";

    // B finds the player A drives: its window says so and sends nothing.
    BusFolder otherFolder;
    SocketWindowBus otherWindows(otherFolder.path());
    BridgeProcess b(otherFolder.path(), {"--winamp", executable, "--follow-stdin"});
    Reports saidByB(b.process());
    ASSERT_TRUE(waitForWindow(otherFolder.path(), kWinampWindowClass)) << "B has no window for it";
    WinampDriver toB(otherWindows);
    toB.locate();
    toB.stop();
    EXPECT_TRUE(saidByB.waitFor("elsewhere"));
    toB.enqueue("/m/b.mp3");
    const std::optional<QJsonObject> refused = saidByB.waitFor("unfinished");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->value("reason").toString(), "elsewhere");

    WinampDriver toA(windows);
    toA.locate();
    toA.stop();
    toA.enqueue("/m/a.mp3");
    ASSERT_TRUE(pingWindow(bus(), kWinampWindowClass));
    EXPECT_EQ(first.calls(), (QStringList{"Stop", "AddTrack " + fileUri("/m/a.mp3")}));

    // B starts a player of its own, and says so: that one is B's, and A,
    // which has its own, leaves it alone.
    FakeMprisPlayer second("fakeplayer.instance2", FakeMprisPlayer::EditableTrackList);
    ASSERT_TRUE(second.ready());
    b.process().write(QJsonDocument(QJsonObject{{"started", executable}, {"pid", second.pid()}}).toJson(QJsonDocument::Compact) +
                      '\n');
    EXPECT_TRUE(waitUntil([&] {
        toB.locate();
        toB.stop();
        return pingWindow(otherFolder.path(), kWinampWindowClass) && second.calls().contains("Stop");
    }));
    toA.locate();
    toA.stop();
    ASSERT_TRUE(pingWindow(bus(), kWinampWindowClass));
    EXPECT_EQ(first.calls().count("Stop"), 2);
    EXPECT_FALSE(second.calls().contains("AddTrack " + fileUri("/m/a.mp3")));
}
