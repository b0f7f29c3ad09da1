#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

namespace tarvo {

struct AppState;
class WindowBus;

// Player numbers the program relies on (positions in the player names).
inline constexpr int kWinampPlayer = 0;
inline constexpr int kSoniquePlayer = 1;
inline constexpr int kNadPlayer = 5;

// The player labels and which player is chosen, without widgets: the main
// window shows this state on lblPlayer0..6 and cmbPlayers. A player counts as
// selected exactly while its label has the highlight colour.
class PlayerSelection {
public:
    static constexpr int kLabels = 7;
    static constexpr int kListSlot = 6; // lblPlayer6 shows the player chosen in the list
    static constexpr uint32_t kDesignedColour = 0xFFFFFF;

    PlayerSelection();

    // Captions and list items from the player names: names 0 to 5 on the fixed
    // labels, the rest in the drop-down list, whose first item the slot label
    // shows. A short list leaves the designed captions.
    void bindNames(const QStringList &playerNames);

    QString caption(int label) const { return m_captions.at(size_t(label)); }
    uint32_t colour(int label) const { return m_colours.at(size_t(label)); }
    bool controllerFlag(int label) const { return m_flags.at(size_t(label)); }
    const QStringList &listItems() const { return m_listItems; }
    int listIndex() const { return m_listIndex; }
    // The drop-down's chosen item (as the user or the restore sets it).
    void setListIndex(int index);

    const QString &selectedName() const { return m_selectedName; }
    const QString &selectedExecutable() const { return m_selectedExecutable; }

    // -- commands

    // Click on a label. Returns true when the player became the selected one;
    // otherwise the user is told to set its location first.
    bool selectByLabel(AppState &state, int label);
    // The drop-down's chosen item.
    bool selectFromList(AppState &state);
    // "SelectedPlayer" as the settings load found it.
    void restore(AppState &state);
    // "EnhancedWinamp" and "EnhancedNAD".
    void applyControllerFlags(const AppState &state);

    // -- queries

    bool isHighlighted(const AppState &state, int label) const;
    // The mode the control window opens in when the mouse moves over the
    // label (0 WinAMP, 1 NAD, 2 Sonique), or nullopt when it does not open:
    // the label must be highlighted, carry its controller flag, and the
    // player's window must exist.
    std::optional<int> hoverMode(const AppState &state, WindowBus &bus, int label) const;

private:
    // Colours of a successful selection, "SelectedPlayer" and the executable.
    void choose(AppState &state, int label, int player);
    void askForLocation(AppState &state, const QString &caption) const;

    std::array<QString, kLabels> m_captions;
    std::array<uint32_t, kLabels> m_colours;
    std::array<bool, kLabels> m_flags;
    QStringList m_listItems;
    int m_listIndex = -1;
    QString m_selectedName;
    QString m_selectedExecutable;
};

// Player location n: the executable the user set; empty when not set.
QString playerLocation(const AppState &state, int player);
// True when the location names an existing file.
bool playerLocationExists(const AppState &state, int player);

} // namespace tarvo
