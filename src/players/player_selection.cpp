/*
 * Keeps track of the chosen player by tying label captions to player numbers, locations and
 * colours. A click or a list choice looks its caption up in the resource names and records the
 * name; if the location names an existing file, choose() then recolours the labels, writes the
 * settings file and stores the executable. hoverMode later reads the colours back. bindNames has
 * to run before restore, because stored numbers from 6 up are looked up in the list items it
 * fills.
 */
#include "players/player_selection.h"

#include "core/app_state.h"
#include "core/ini_file.h"
#include "core/settings_keys.h"
#include "platform/file_exists.h"
#include "platform/message_bus.h"
#include "platform/prompts.h"
#include "players/player_drivers.h"


namespace tarvo {

namespace {

// The labels' captions as designed, before the resource plug-in names them.
const char *const kDesignedCaptions[PlayerSelection::kLabels] = {
    "WinAMP", "Sonique", "Audioactive", "Unreal Player", "K-jofol", "NAD", "Aries Breathe"};

// Finds the caption's position in the player names, ignoring case. The first match wins when a
// name occurs twice, and -1 means there is none.
int playerNumber(const AppState &state, const QString &caption)
{
    const QStringList &names = state.resources.playerNames;
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(caption, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

QString playerLocation(const AppState &state, int player)
{
    // A number out of range, such as the -1 from playerNumber, gives an empty location, which
    // playerLocationExists treats as not set.
    return state.settings.playerLocations.value(player);
}

bool playerLocationExists(const AppState &state, int player)
{
    const QString location = playerLocation(state, player);
    return !location.isEmpty() && fileExists(location);
}

PlayerSelection::PlayerSelection()
{
    for (int k = 0; k < kLabels; ++k)
        m_captions[size_t(k)] = QString::fromLatin1(kDesignedCaptions[k]);
    m_colours.fill(kDesignedColour);
    m_flags.fill(true);
}

void PlayerSelection::bindNames(const QStringList &playerNames)
{
    // The loop stops before the slot label, which takes its caption from the list. With eight
    // names, 0 to 5 go to the labels, 6 and 7 to the list, and the slot shows name 6.
    for (int k = 0; k < kListSlot && k < playerNames.size(); ++k)
        m_captions[size_t(k)] = playerNames[k];
    m_listItems = playerNames.mid(kListSlot);
    m_listIndex = m_listItems.isEmpty() ? -1 : 0;
    if (!m_listItems.isEmpty())
        m_captions[kListSlot] = m_listItems.first();
}

void PlayerSelection::setListIndex(int index)
{
    // An index outside the list is stored as -1, which selectFromList turns into the first item.
    m_listIndex = index >= 0 && index < m_listItems.size() ? index : -1;
}

void PlayerSelection::choose(AppState &state, int label, int player)
{
    // The old highlight has to go before the new one is set, since the colour is what marks a
    // label as selected.
    m_colours.fill(state.settings.colours.miscForeOff);
    m_colours[size_t(label)] = state.settings.colours.miscForeOn;
    {
        IniFile ini(state.paths.settingsFile);
        // Only the file receives the number here; state.settings.selectedPlayer, which restore
        // reads, is not updated.
        settings::writeInteger(ini, settings::SelectedPlayer, player);
    }
    m_selectedExecutable = playerLocation(state, player);
}

void PlayerSelection::askForLocation(AppState &state, const QString &caption) const
{
    state.prompts->messageBox(state.lang.text(28) + QStringLiteral(" ") + caption + QStringLiteral("."),
                              QStringLiteral("Tarvo"), Prompts::Buttons::Ok);
}

bool PlayerSelection::selectByLabel(AppState &state, int label)
{
    if (label < 0 || label >= kLabels)
        return false;
    const QString caption = m_captions[size_t(label)];
    // The number comes from the caption, not the label index, so label 6 resolves to the list
    // player it currently shows, for example number 8.
    const int player = playerNumber(state, caption);
    // The Stop command goes by this name, even when the player cannot be used yet.
    m_selectedName = caption;
    // After a refusal the colours, the stored number and the executable still belong to the
    // previous player; only the name has changed.
    if (!playerLocationExists(state, player)) {
        askForLocation(state, caption);
        return false;
    }
    choose(state, label, player);
    return true;
}

bool PlayerSelection::selectFromList(AppState &state)
{
    if (m_listItems.isEmpty())
        return false;
    if (m_listIndex < 0)
        m_listIndex = 0;
    QString item = m_listItems[m_listIndex];
    int player = playerNumber(state, item);
    if (player < 0) {
        m_listIndex = 0;
        item = m_listItems[0];
        player = 0;
    }
    // Unlike the designed behaviour, choosing from the list names the player
    // too, so that Stop talks to the player the user sees highlighted.
    m_selectedName = item;
    if (!playerLocationExists(state, player)) {
        askForLocation(state, item);
        return false;
    }
    m_captions[kListSlot] = item;
    choose(state, kListSlot, player);
    return true;
}

void PlayerSelection::restore(AppState &state)
{
    // Numbers 0 to 5 are label indexes, and from 6 up they point into the list: 8 means list item
    // 2. A negative number selects nothing.
    const int stored = state.settings.selectedPlayer;
    if (stored >= 0 && stored < kListSlot) {
        selectByLabel(state, stored);
    } else if (stored >= kListSlot) {
        // A number past the last player selects nothing.
        const int index = stored - kListSlot;
        if (index >= m_listItems.size())
            return;
        setListIndex(index);
        // The slot label is clicked only when the list choice took: after a
        // failed one it still shows the previous player, which would be
        // selected (or asked about) in its place.
        if (selectFromList(state))
            selectByLabel(state, kListSlot);
    }
}

void PlayerSelection::applyControllerFlags(const AppState &state)
{
    // The other flags stay true from the constructor, but hoverMode returns for those labels
    // before it looks at a flag.
    m_flags[kWinampPlayer] = state.settings.enhancedWinamp;
    m_flags[kNadPlayer] = state.settings.enhancedNad;
    m_flags[kSoniquePlayer] = true;
}

bool PlayerSelection::isHighlighted(const AppState &state, int label) const
{
    return label >= 0 && label < kLabels &&
           m_colours[size_t(label)] == state.settings.colours.miscForeOn;
}

std::optional<int> PlayerSelection::hoverMode(const AppState &state, WindowBus &bus, int label) const
{
    QString windowClass;
    int mode;
    // Modes follow TfrmPlayerControl::Mode and are not player numbers: NAD is player 5 but mode 1,
    // and Sonique is player 1 but mode 2.
    switch (label) {
    case kWinampPlayer: windowClass = kWinampWindowClass; mode = 0; break;
    case kSoniquePlayer: windowClass = kSoniqueWindowClass; mode = 2; break;
    case kNadPlayer: windowClass = kNadWindowClass; mode = 1; break;
    default: return std::nullopt;
    }
    // The bus is asked last, so moving over a label that is not highlighted or has its flag off
    // causes no window lookup.
    if (!isHighlighted(state, label) || !m_flags[size_t(label)] || !bus.windowExists(windowClass))
        return std::nullopt;
    return mode;
}

} // namespace tarvo
