// Main window handlers of the editing commands.
#include "app/main_form.h"

#include "library/revert_playlist.h"
#include "mainwindow/active_label.h"
#include "players/player_commands.h"
#include "players/player_drivers.h"
#include "playlist/editing.h"
#include "playlist/playlist_view.h"

#include <QAction>
#include <QTimer>

namespace tarvo {
namespace {

// Connects the editing commands, the two arrow buttons and the mouse on the virtual playlist to
// functions that change the playlist in m_state. Moving entries has three routes to the same
// moveSelectedUp and moveSelectedDown: the menu, an arrow button held down with its timer, and
// dragging a row with the left button. Dragging keeps its state in m_moveAnchor, which the press
// sets, each move updates and the release puts back to -1. wireEditing needs the controls of
// createControls, and it creates the timers that the arrow handlers use.
constexpr int kFirstRepeatMs = 500;
// Holding an arrow for 750 ms moves the selection four times: at 0, 500, 600 and 700 ms.
constexpr int kRepeatMs = 100;

} // namespace

void TfrmMain::wireEditing()
{
    RemoveAllSelected = windowAction("RemoveAllSelected", QStringLiteral("Delete Selected"),
                                     QKeySequence(Qt::Key_Delete), [this] { deleteSelected(m_state); });
    RemoveAllbutSelected =
        windowAction("RemoveAllbutSelected", QStringLiteral("Delete All but Selected"),
                     QKeySequence(Qt::ALT | Qt::Key_Backspace), [this] { deleteUnselected(m_state); });
    RemoveAll = windowAction("RemoveAll", QStringLiteral("Delete All"),
                             QKeySequence(Qt::CTRL | Qt::Key_Delete), [this] { deleteAll(m_state); });
    RemoveAllDeadFiles = windowAction("RemoveAllDeadFiles", QStringLiteral("Delete Broken Files"),
                                      QKeySequence(Qt::CTRL | Qt::Key_D), [this] { deleteBroken(m_state); });
    // An empty key sequence gives the command no shortcut; it is then reached through its menu
    // item.
    mnuMoveSelectedTop = windowAction("mnuMoveSelectedTop", QStringLiteral("Move Selected to Top"), {},
                                      [this] { moveSelectedToTop(m_state); });
    mnuMoveSelectedBottom = windowAction("mnuMoveSelectedBottom", QStringLiteral("Move Selected to Bottom"),
                                         {}, [this] { moveSelectedToBottom(m_state); });
    mnuMoveSelectedUp = windowAction("mnuMoveSelectedUp", QStringLiteral("Move Selected Up"), {},
                                     [this] { moveSelectedUp(m_state); });
    mnuMoveSelectedDown = windowAction("mnuMoveSelectedDown", QStringLiteral("Move Selected Down"), {},
                                       [this] { moveSelectedDown(m_state); });
    mnuCloneSong =
        windowAction("mnuCloneSong", QStringLiteral("Clone Selected"),
                     QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C), [this] { cloneSelected(m_state); });
    mnuSelectAll = windowAction("mnuSelectAll", QStringLiteral("Select All"),
                                QKeySequence(Qt::CTRL | Qt::Key_A), &TfrmMain::mnuSelectAllClick);
    mnuInvertSelection = windowAction("mnuInvertSelection", QStringLiteral("Invert Selection"), {},
                                      &TfrmMain::mnuInvertSelectionClick);
    mnuRevertPlaylist = windowAction("mnuRevertPlaylist", QStringLiteral("Revert Playlist"),
                                     QKeySequence(Qt::CTRL | Qt::Key_R), [this] { revertPlaylist(m_state); });

    // The arrow buttons: the left button moves once at once, again after
    // 500 ms and then every 100 ms while held; the right button moves to
    // the top or bottom.
    TimerUp = new QTimer(this);
    TimerUp->setObjectName(QStringLiteral("TimerUp"));
    TimerDown = new QTimer(this);
    TimerDown->setObjectName(QStringLiteral("TimerDown"));
    // The first timeout comes after the long delay and shortens the interval for those that
    // follow. Setting it again on later timeouts changes nothing but restarts the 100 ms from the
    // end of the move.
    connect(TimerUp, &QTimer::timeout, this, [this] {
        moveSelectedUp(m_state);
        TimerUp->setInterval(kRepeatMs);
    });
    connect(TimerDown, &QTimer::timeout, this, [this] {
        moveSelectedDown(m_state);
        TimerDown->setInterval(kRepeatMs);
    });
    connect(picUp, &ActiveLabel::mouseDown, this,
            [this](Qt::MouseButton button) { picUpMouseDown(button); });
    // The release is connected for any button, so the right button also gets its idle picture
    // back.
    connect(picUp, &ActiveLabel::mouseUp, this, &TfrmMain::picUpMouseUp);
    connect(picDown, &ActiveLabel::mouseDown, this,
            [this](Qt::MouseButton button) { picDownMouseDown(button); });
    connect(picDown, &ActiveLabel::mouseUp, this, &TfrmMain::picDownMouseUp);
    // The hint is looked up when the pointer enters, not here, so it follows the texts loaded at
    // that moment. Leaving the button clears it again.
    connect(picUp, &ActiveLabel::mouseEnter, this, [this] { setMessage(m_state.lang.text(18)); });
    connect(picDown, &ActiveLabel::mouseEnter, this, [this] { setMessage(m_state.lang.text(19)); });
    connect(picUp, &ActiveLabel::mouseExit, this, [this] { setMessage(QString()); });
    connect(picDown, &ActiveLabel::mouseExit, this, [this] { setMessage(QString()); });

    connect(LstMusicList, &PlaylistView::rowDoubleClicked, this, &TfrmMain::LstMusicListDblClick);
    connect(LstMusicList, &PlaylistView::mouseDown, this,
            [this](Qt::MouseButton button, QPoint pos) { LstMusicListMouseDown(button, pos); });
    connect(LstMusicList, &PlaylistView::mouseMoved, this,
            [this](QPoint pos) { LstMusicListMouseMove(pos); });
    connect(LstMusicList, &PlaylistView::mouseUp, this, [this] { LstMusicListMouseUp(); });
}

// The information panel is refreshed by hand after the selection has changed in m_state;
// mnuInvertSelectionClick does the same.
void TfrmMain::mnuSelectAllClick()
{
    selectAll(m_state);
    refreshInfoPanel();
}

void TfrmMain::mnuInvertSelectionClick()
{
    invertSelection(m_state);
    refreshInfoPanel();
}

void TfrmMain::LstMusicListDblClick()
{
    // doubleClickCommand picks the action and may already have carried it out: for Deleted and
    // None nothing is left to do, and for SelectedAll only the panel has to catch up. Enqueue and
    // Play are carried out here because they need the players.
    switch (doubleClickCommand(m_state)) {
    case DoubleClickAction::Enqueue: doubleClickEnqueue(); break;
    case DoubleClickAction::Play: doubleClickPlay(); break;
    case DoubleClickAction::SelectedAll: refreshInfoPanel(); break;
    case DoubleClickAction::Deleted:
    case DoubleClickAction::None: break;
    }
}

// Action 0: the focused entry goes into WinAMP's or NAD's queue, whichever
// is selected; when its window is not there the Stop command runs first.
void TfrmMain::doubleClickEnqueue()
{
    const int focus = m_state.playlist.selection().focused();
    // No focus, or a focus past the end of the list, enqueues nothing.
    if (focus < 0 || focus >= m_state.playlist.count())
        return;
    // The path is taken as a copy before any player is called, so it stays the same whatever those
    // calls do to the list.
    const QString path = m_state.playlist.list().pathAt(focus);
    Players &p = players();
    if (isWinampSelected(m_state, p)) {
        if (!playerWindowExists(p, kWinampWindowClass))
            stopPlayer(m_state, p);
        enqueueInWinamp(p, path);
    } else if (isNadSelected(m_state, p)) {
        if (!playerWindowExists(p, kNadWindowClass))
            stopPlayer(m_state, p);
        enqueueInNad(p, path);
    }
}

// Action 1: "Play Selected".
void TfrmMain::doubleClickPlay() { playSelected(m_state, players()); }

// The left button moves once right away, so a short click counts as exactly one step, and then
// starts the timer for repeats. The right button starts no timer, since the top can be reached
// only once.
void TfrmMain::picUpMouseDown(Qt::MouseButton button)
{
    picUp->setPixmap(picUp_2);
    if (button == Qt::LeftButton) {
        moveSelectedUp(m_state);
        // The last hold may have left the interval at 100 ms, so the long first delay is set anew
        // before each start.
        TimerUp->setInterval(kFirstRepeatMs);
        TimerUp->start();
    } else if (button == Qt::RightButton) {
        moveSelectedToTop(m_state);
    }
}

void TfrmMain::picUpMouseUp()
{
    picUp->setPixmap(picUp_1);
    // Stopping a timer that does not run has no effect, so this also suits the release of the
    // right button.
    TimerUp->stop();
}

// The mirror image of picUpMouseDown, with its own timer and pictures.
void TfrmMain::picDownMouseDown(Qt::MouseButton button)
{
    picDown->setPixmap(picDown_2);
    if (button == Qt::LeftButton) {
        moveSelectedDown(m_state);
        TimerDown->setInterval(kFirstRepeatMs);
        TimerDown->start();
    } else if (button == Qt::RightButton) {
        moveSelectedToBottom(m_state);
    }
}

void TfrmMain::picDownMouseUp()
{
    picDown->setPixmap(picDown_1);
    TimerDown->stop();
}

void TfrmMain::LstMusicListMouseDown(Qt::MouseButton button, QPoint pos)
{
    // The right button opens the commands menu, which the command map builds.
    if (button == Qt::LeftButton)
        m_moveAnchor = LstMusicList->rowAtPoint(pos);
}

// Turns pointer movement into single steps of the selection. With the anchor at row 2 and the
// pointer now on row 5, the first loop moves down three times and the anchor becomes 5; going back
// to row 4 then moves up once.
void TfrmMain::LstMusicListMouseMove(QPoint pos)
{
    // With no anchor the mouse only hovers (the information line).
    if (m_moveAnchor < 0)
        return;
    // Below the last row counts as row 0: the selection goes to the top.
    const int row = std::max(LstMusicList->rowAtPoint(pos), 0);
    // Also ends the drag step on an empty playlist, where row 0 is not below a row count of 0.
    if (row >= m_state.playlist.rowCount())
        return;
    // At most one of the two loops runs; on the anchor's own row neither does, so small movements
    // within a row change nothing.
    for (int step = m_moveAnchor; step < row; ++step)
        moveSelectedDown(m_state);
    for (int step = row; step < m_moveAnchor; ++step)
        moveSelectedUp(m_state);
    // Without the new anchor, the next mouse event would repeat the steps already made.
    m_moveAnchor = row;
}

// From here on movement is hovering again, until the left button is pressed on a row.
void TfrmMain::LstMusicListMouseUp() { m_moveAnchor = -1; }

} // namespace tarvo
