/*
 * Drives the player selection through the fixture's state and checks what a user would notice:
 * label colours, the stored number, the chosen name and executable, and the prompts asked. Players
 * 0 to 5 are checked on labels of their own, while 6 and up share label 6 and are reached through
 * a list whose index is the player number minus 6. A selection needs an installed executable, so
 * the tests install players first and leave one out to provoke the prompt. The last test adds bus
 * windows, which make a player count as running.
 */
#include "player_fixture.h"

#include "players/player_drivers.h"

using namespace tarvo;
using namespace tarvo::testing;

namespace {

const QString kAskNad = "Please go to the prefrences menu and specify the location of:  NAD.";

class Selection : public PlayerFixture {};

} // namespace

TEST_F(Selection, FirstRunSelectsNothingAndSaysNothing)
{
    players.selection.restore(state);
    EXPECT_TRUE(highlighted().empty());
    EXPECT_TRUE(prompts.asked.isEmpty());
    EXPECT_TRUE(players.selection.selectedName().isEmpty());
    EXPECT_TRUE(players.selection.selectedExecutable().isEmpty());
    // The labels keep their designed colour until a selection succeeds.
    EXPECT_EQ(players.selection.colour(3), PlayerSelection::kDesignedColour);
}

TEST_F(Selection, ClickingAPlayerHighlightsItStoresItAndTakesItsExecutable)
{
    const QString winamp = installPlayer(kWinampPlayer);
    EXPECT_TRUE(players.selection.selectByLabel(state, kWinampPlayer));
    EXPECT_EQ(highlighted(), std::vector<int>{0});
    // Label 0 is the highlighted one, so the loop starts at 1 and expects the switched-off colour
    // on the others.
    for (int k = 1; k < PlayerSelection::kLabels; ++k)
        EXPECT_EQ(players.selection.colour(k), state.settings.colours.miscForeOff) << k;
    EXPECT_EQ(storedSelection(), 0);
    EXPECT_EQ(players.selection.selectedName(), "WinAMP");
    EXPECT_EQ(players.selection.selectedExecutable(), winamp);

    // A second selection leaves exactly one label highlighted.
    selectPlayer(kNadPlayer);
    EXPECT_EQ(highlighted(), std::vector<int>{5});
    EXPECT_EQ(storedSelection(), 5);
    EXPECT_TRUE(prompts.asked.isEmpty());
}

TEST_F(Selection, APlayerWithoutLocationIsNamedButNotSelected)
{
    const QString winamp = installPlayer(kWinampPlayer);
    ASSERT_TRUE(players.selection.selectByLabel(state, kWinampPlayer));

    // A failed selection changes only the name: it becomes NAD, while the highlight, the stored
    // number and the executable stay with WinAMP.
    EXPECT_FALSE(players.selection.selectByLabel(state, kNadPlayer));
    ASSERT_EQ(prompts.asked.size(), 1);
    EXPECT_EQ(prompts.asked[0].text, kAskNad);
    EXPECT_EQ(prompts.asked[0].caption, "Tarvo");
    EXPECT_EQ(highlighted(), std::vector<int>{0});
    EXPECT_EQ(storedSelection(), 0);
    EXPECT_EQ(players.selection.selectedExecutable(), winamp);
    EXPECT_EQ(players.selection.selectedName(), "NAD");

    // A location naming a folder is no player either.
    state.settings.playerLocations[kNadPlayer] = program.mkdir("nad");
    // The folder exists, so this shows that a path being there is not enough. It is refused like
    // an empty location and asks a second time.
    EXPECT_FALSE(players.selection.selectByLabel(state, kNadPlayer));
    EXPECT_EQ(prompts.asked.size(), 2);
}

TEST_F(Selection, StoredNumberSixOrMoreSelectsThroughTheListSlot)
{
    // Player 11 is list index 11 - 6 = 5, and its name replaces the designed caption on the shared
    // label 6.
    loadSettings("[Settings]\r\nSelectedPlayer=11\r\n");
    installPlayer(11);
    players.selection.restore(state);
    EXPECT_EQ(players.selection.listIndex(), 5);
    EXPECT_EQ(players.selection.caption(6), "WPlay");
    EXPECT_EQ(highlighted(), std::vector<int>{6});
    EXPECT_EQ(players.selection.selectedName(), "WPlay");
    EXPECT_EQ(storedSelection(), 11);
    EXPECT_TRUE(prompts.asked.isEmpty());
}

TEST_F(Selection, StoredNumbersThatSelectNothing)
{
    for (const char *stored : {"-1", "-7", "12", "40"}) {
        loadSettings("[Settings]\r\nSelectedPlayer=" + QByteArray(stored) + "\r\n");
        // With the shipped players all installed, a stored number that selects nothing fails
        // because of the number itself and not for want of a location. That is also why no prompt
        // may appear.
        for (int n = 0; n < kShippedPlayers.size(); ++n)
            installPlayer(n);
        players.selection.restore(state);
        EXPECT_TRUE(highlighted().empty()) << stored;
        EXPECT_TRUE(prompts.asked.isEmpty()) << stored;
        EXPECT_EQ(players.selection.caption(6), "Aries Breathe") << stored;
    }
}

TEST_F(Selection, RestoringAListPlayerWithoutLocationAsksOnceAboutIt)
{
    loadSettings("[Settings]\r\nSelectedPlayer=11\r\n");
    installPlayer(6); // the slot label still shows Aries Breathe, which could be selected
    players.selection.restore(state);
    // Exactly one message, and it names WPlay: the restore must look up the stored player 11 and
    // not fall back on player 6, whose caption is still on the label and which is installed.
    EXPECT_EQ(prompts.messages(),
              QStringList{"Please go to the prefrences menu and specify the location of:  WPlay."});
    EXPECT_TRUE(highlighted().empty());
    // The stored number survives the failed restore, so a later restore can still find the player
    // once it has a location.
    EXPECT_EQ(storedSelection(), 11);
}

TEST_F(Selection, ChoosingFromTheListAlsoNamesThePlayer)
{
    const QString jukebox = installPlayer(7);
    // List index 1 stands for player 1 + 6 = 7, the one installed above.
    players.selection.setListIndex(1);
    EXPECT_TRUE(players.selection.selectFromList(state));
    EXPECT_EQ(players.selection.caption(6), "MM Jukebox");
    EXPECT_EQ(highlighted(), std::vector<int>{6});
    EXPECT_EQ(players.selection.selectedName(), "MM Jukebox");
    EXPECT_EQ(players.selection.selectedExecutable(), jukebox);
    EXPECT_EQ(storedSelection(), 7);

    // Without a location the list's player is asked about and the slot
    // keeps showing the previous one.
    players.selection.setListIndex(2);
    EXPECT_FALSE(players.selection.selectFromList(state));
    // value(0) gives an empty string when nothing was asked, so a missing prompt fails the
    // comparison instead of reading past the end of the list.
    EXPECT_EQ(prompts.messages().value(0),
              "Please go to the prefrences menu and specify the location of:  Media Player.");
    EXPECT_EQ(players.selection.caption(6), "MM Jukebox");
    EXPECT_EQ(highlighted(), std::vector<int>{6});
}

TEST_F(Selection, ShortPlayerListKeepsTheDesignedCaptions)
{
    // A selection of its own rather than the fixture's, bound to three names. Labels 3 to 6 get no
    // name and keep their designed captions, and with nothing for the list its index is -1 and
    // selecting from it fails.
    PlayerSelection selection;
    selection.bindNames({"WinAMP", "Sonique", "Other"});
    EXPECT_EQ(selection.caption(2), "Other");
    EXPECT_EQ(selection.caption(5), "NAD");
    EXPECT_EQ(selection.caption(6), "Aries Breathe");
    EXPECT_TRUE(selection.listItems().isEmpty());
    EXPECT_EQ(selection.listIndex(), -1);
    EXPECT_FALSE(selection.selectFromList(state));
}

TEST_F(Selection, HoverOpensTheControlWindowOnlyForARunningHighlightedControllablePlayer)
{
    BusWindow winamp(busFolder.path(), kWinampWindowClass);
    BusWindow sonique(busFolder.path(), kSoniqueWindowClass);
    // Both windows must listen first; otherwise the empty results below could come from a player
    // that is not running.
    ASSERT_TRUE(winamp.listen() && sonique.listen()); // NAD is not running

    EXPECT_EQ(players.selection.hoverMode(state, bus, kWinampPlayer), std::nullopt); // not selected
    selectPlayer(kWinampPlayer);
    EXPECT_EQ(players.selection.hoverMode(state, bus, kWinampPlayer), 0);
    // Sonique is running and controllable here, so only the missing highlight keeps its window
    // shut.
    EXPECT_EQ(players.selection.hoverMode(state, bus, kSoniquePlayer), std::nullopt);

    state.settings.enhancedWinamp = false;
    // The changed setting is passed on to the selection by this call. WinAMP is still highlighted
    // and running, so the flag alone makes the next result empty.
    players.selection.applyControllerFlags(state);
    EXPECT_EQ(players.selection.hoverMode(state, bus, kWinampPlayer), std::nullopt);

    selectPlayer(kSoniquePlayer); // Sonique's flag is always set
    EXPECT_EQ(players.selection.hoverMode(state, bus, kSoniquePlayer), 2);

    selectPlayer(kNadPlayer);
    EXPECT_EQ(players.selection.hoverMode(state, bus, kNadPlayer), std::nullopt); // not running
    // NAD is already highlighted, so opening its window changes just one condition, and the result
    // goes from nothing to mode 1.
    BusWindow nad(busFolder.path(), kNadWindowClass);
    ASSERT_TRUE(nad.listen());
    EXPECT_EQ(players.selection.hoverMode(state, bus, kNadPlayer), 1);
    EXPECT_EQ(players.selection.hoverMode(state, bus, 2), std::nullopt); // no controller
}
