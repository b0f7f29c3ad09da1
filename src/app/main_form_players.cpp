// Main window handlers of the players.
#include "app/main_form.h"

#include "core/colours.h"
#include "mainwindow/active_label.h"
#include "mainwindow/text_room.h"
#include "players/player_commands.h"
#include "players/player_control.h"
#include "players/players.h"
#include "platform/single_instance.h"

#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QPainter>
#include <QTableWidget>

namespace tarvo {

namespace {

// The labels show the selection's state however the command ends.
class ShowLabelsAfter {
public:
    // The guard must be a named local: a temporary would be destroyed at once and refresh the
    // labels before the command runs.
    explicit ShowLabelsAfter(TfrmMain &window) : m_window(window) {}
    ~ShowLabelsAfter() { m_window.showPlayerLabels(); }
    ShowLabelsAfter(const ShowLabelsAfter &) = delete;
    ShowLabelsAfter &operator=(const ShowLabelsAfter &) = delete;

private:
    TfrmMain &m_window;
};

} // namespace

// Needs the controls from createControls(), and has to run before setPlayerControl() and the
// settings hooks, which use m_players without a check.
void TfrmMain::wirePlayers()
{
    // One window bus and players folder per instance: two windows never
    // drive each other's players.
    m_players = new Players(instanceName(graphicalSession(QGuiApplication::platformName()), m_state.paths.dataFolder),
                            this);

    for (int k = 0; k < PlayerSelection::kLabels; ++k)
        connect(lblPlayer[k], &ActiveLabel::clicked, this, [this, k] { lblPlayerClick(k); });
    // Moving the mouse over these labels can open the control window;
    // showPlayerControlForKeyboard() tries the same three.
    for (int k : {kWinampPlayer, kSoniquePlayer, kNadPlayer})
        connect(lblPlayer[k], &ActiveLabel::mouseMoved, this, [this, k] { lblPlayerMouseMove(k); });
    // activated() is sent for the user's choice alone, so setCurrentIndex() in showPlayerLabels()
    // does not lead back into the handler.
    connect(cmbPlayers, &QComboBox::activated, this, &TfrmMain::cmbPlayersChange);
    connect(imgComboDown, &ActiveLabel::clicked, this, &TfrmMain::imgComboDownClick);
    connect(cmdPlay, &ActiveLabel::clicked, this, &TfrmMain::cmdPlayClick);
    connect(cmdStop, &ActiveLabel::clicked, this, &TfrmMain::cmdStopClick);

    // The menus (built with the command map) show these same actions; added
    // to the window, their shortcuts work wherever it has the focus.
    auto action = [this](QAction *&member, const char *name, const QString &caption, const QKeySequence &key,
                         auto command) { member = windowAction(name, caption, key, command); };
    action(mnuPlaySelected, "mnuPlaySelected", QStringLiteral("Play Selected"), Qt::Key_F6,
           [this] { playSelected(m_state, *m_players); });
    action(mnuPlayCurrentPlaylist, "mnuPlayCurrentPlaylist", QStringLiteral("Play Current Playlist"),
           Qt::Key_F7, [this] { cmdPlayClick(); });
    action(mnuEnqueueSelected, "mnuEnqueueSelected", QStringLiteral("Enqueue Selected"), Qt::Key_F8,
           [this] { enqueueSelected(m_state, *m_players); });
    action(mnuEnqueuePlaylist, "mnuEnqueuePlaylist", QStringLiteral("Enqueue Playlist"), Qt::Key_F9,
           [this] { enqueuePlaylist(m_state, *m_players); });
    action(mnuPlayAllPlaylists, "mnuPlayAllPlaylists", QStringLiteral("Play All Playlists"),
           Qt::Key_F10, [this] { playAllPlaylists(m_state, *m_players, false); });
    action(mnuPlayAllPlaylistsRandomized, "mnuPlayAllPlaylistsRandomized",
           QStringLiteral("Play All Playlists (Randomized)"), Qt::Key_F11,
           [this] { playAllPlaylists(m_state, *m_players, true); });
    action(mnuPlayThisPath, "mnuPlayThisPath", QStringLiteral("Play This Drive."), QKeySequence(),
           [this] { playThisPath(m_state, *m_players); });
    action(mnuPlaySelectedTemp, "mnuPlaySelectedTemp", QStringLiteral("Play Selected"),
           QKeySequence(), [this] { mnuPlaySelectedTempClick(); });
}

void TfrmMain::setPlayerControl(TfrmPlayerControl *window)
{
    // Null is allowed: preparePlayerControl() then returns false, and neither mouse nor keyboard
    // opens a window.
    m_playerControl = window;
    if (window)
        window->setBus(m_players->bus());
}

// ---- selection

void TfrmMain::lblPlayerClick(int label)
{
    // Declared first, so that its destructor runs after the selection has changed.
    ShowLabelsAfter show(*this);
    m_players->selection.selectByLabel(m_state, label);
}

void TfrmMain::cmbPlayersChange(int index)
{
    ShowLabelsAfter show(*this);
    // selectFromList() is given no index, so the new one has to be stored before the call.
    m_players->selection.setListIndex(index);
    m_players->selection.selectFromList(m_state);
}

void TfrmMain::imgComboDownClick()
{
    // The combo box lies covered by the drawn box, but its popup still opens. A choice there
    // arrives in cmbPlayersChange().
    cmbPlayers->showPopup();
}

// Sets the control window up for the player of a label; false when it does
// not open for that label now.
static bool preparePlayerControl(AppState &state, Players &players, TfrmPlayerControl *window, int label)
{
    if (!window)
        return false;
    // Without a mode the window is left untouched. Otherwise the mode, and for Sonique the
    // program's location too, are set before the caller pops the window up.
    const std::optional<int> mode = players.selection.hoverMode(state, players.bus(), label);
    if (!mode)
        return false;
    window->setMode(*mode);
    if (*mode == TfrmPlayerControl::SoniqueMode)
        window->setSoniqueExecutable(playerLocation(state, kSoniquePlayer));
    return true;
}

void TfrmMain::lblPlayerMouseMove(int label)
{
    if (preparePlayerControl(m_state, *m_players, m_playerControl, label))
        m_playerControl->popUpAt(QCursor::pos());
}

// Keyboard counterpart of lblPlayerMouseMove(). Opens the window at the centre of the first
// highlighted label that passes preparePlayerControl(). A highlighted label that fails does not
// end the search; if none passes, the message bar tells what is needed.
void TfrmMain::showPlayerControlForKeyboard()
{
    for (int label : {kWinampPlayer, kSoniquePlayer, kNadPlayer}) {
        if (!m_players->selection.isHighlighted(m_state, label))
            continue;
        if (preparePlayerControl(m_state, *m_players, m_playerControl, label)) {
            m_playerControl->popUpForKeyboard(lblPlayer[label]->mapToGlobal(lblPlayer[label]->rect().center()), this);
            return;
        }
    }
    setMessage(QStringLiteral("The player control window is for a running WinAMP, NAD or Sonique that is "
                              "selected, with its controller enabled."));
}

// Brings the labels and the combo box in line with the selection. The handlers reach it through
// ShowLabelsAfter, so it must not change the selection itself.
void TfrmMain::showPlayerLabels()
{
    const PlayerSelection &selection = m_players->selection;
    for (int k = 0; k < PlayerSelection::kLabels; ++k) {
        ActiveLabel *label = lblPlayer[k];
        label->setText(selection.caption(k));
        if (k != PlayerSelection::kListSlot) {
            label->adjustSize();
        } else {
            // The box is as wide as the skin has it: a long name gets a smaller font.
            QFont bold = font();
            bold.setBold(true);
            // Starts from the full-size bold font on each call, so a short name that follows a
            // long one gets its normal size back.
            label->setFont(fittingFont(bold, label->text(), label->contentsRect().width()));
        }
        // Changes a copy of the label's own palette, which keeps its other colours.
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, winColor(selection.colour(k)));
        label->setPalette(pal);
        label->setChosen(selection.isHighlighted(m_state, k));
    }
    // An index of -1 or past the last item leaves the combo box as it is; setCurrentIndex() would
    // clear its current item.
    if (selection.listIndex() >= 0 && selection.listIndex() < cmbPlayers->count())
        cmbPlayers->setCurrentIndex(selection.listIndex());
}

// Draws the closed combo box by hand in the colours of the settings, so it has to run again when
// those change; restorePlayerSelection() sees to that.
void TfrmMain::drawPlayerBox()
{
    const QColor back = winColor(m_state.settings.colours.miscBackOff);
    const QColor fore = winColor(m_state.settings.colours.miscForeOff);

    QPixmap box(imgPlayerBox->size());
    box.fill(back);
    {
        // The block ends the painter before the pixmap goes to the label. The arrow below is drawn
        // the same way.
        QPainter p(&box);
        p.setPen(fore);
        p.drawRect(0, 0, box.width() - 1, box.height() - 1);
    }
    imgPlayerBox->setPixmap(box);

    // The size of imgComboDown. Between two upright lines the arrow has rows of 6, 4 and 2 pixels
    // at y = 6, 7 and 8.
    QPixmap arrow(13, 19);
    arrow.fill(back);
    {
        QPainter p(&arrow);
        p.setPen(fore);
        p.drawLine(0, 0, 0, 18);
        p.drawLine(12, 0, 12, 18);
        // Line i runs from x = 3 + i up to, not including, x = 9 - i; the
        // last of the four is empty.
        for (int i = 0; i < 4; ++i)
            for (int x = 3 + i; x < 9 - i; ++x)
                p.drawPoint(x, 6 + i);
    }
    imgComboDown->setPixmap(arrow);

    // The combo box itself is covered, but its popup list shows these colours.
    QPalette pal = cmbPlayers->palette();
    for (QPalette::ColorRole role : {QPalette::Base, QPalette::Button, QPalette::Window})
        pal.setColor(role, back);
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
        pal.setColor(role, fore);
    cmbPlayers->setPalette(pal);
}

// ---- settings load hooks

void TfrmMain::restorePlayerSelection()
{
    drawPlayerBox();
    // The names come from the resource plug-in, bound before the first load.
    if (!m_playerNamesShown) {
        // Bound before the guard below refreshes the labels, so the first refresh already has the
        // names.
        m_players->selection.bindNames(m_state.resources.playerNames);
        m_playerNamesShown = true;
    }
    ShowLabelsAfter show(*this);
    m_players->selection.restore(m_state);
}

void TfrmMain::applyControllerFlags()
{
    m_players->selection.applyControllerFlags(m_state);
}

void TfrmMain::applyPlayerBridge()
{
    m_players->bridge.apply(m_state);
}

// ---- play and stop

void TfrmMain::cmdPlayClick()
{
    playCurrentPlaylist(m_state, *m_players);
}

void TfrmMain::cmdStopClick()
{
    stopPlayer(m_state, *m_players);
}

void TfrmMain::mnuPlaySelectedTempClick()
{
    std::vector<int> rows;
    // One index for each selected row; with no selection, playSelectedFiles() gets an empty list.
    for (const QModelIndex &index : LstMusicListAll->selectionModel()->selectedRows())
        rows.push_back(index.row());
    playSelectedFiles(m_state, *m_players, std::move(rows));
}

} // namespace tarvo
