// The main window for the keyboard and for screen readers: names and roles of
// the picture buttons, the Tab order, the lists' menu keys and the keys of
// the commands that have no menu item.
#include "app/main_form.h"

#include "app/event_hook.h"

#include "mainwindow/active_label.h"
#include "mainwindow/popup.h"
#include "playlist/playlist_view.h"

#include <QAction>
#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidget>
#include <QTreeWidget>

namespace tarvo {
namespace {

// The Menu key, or Shift+F10, pressed (a key press; anything else is not).
bool isMenuKey(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<const QKeyEvent *>(event);
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    return (key->key() == Qt::Key_Menu && mods == Qt::NoModifier) ||
           (key->key() == Qt::Key_F10 && mods == Qt::ShiftModifier);
}

// Where a list's menu opens from the keyboard: below its current row, else
// at the top of its visible rows.
QPoint menuPoint(QAbstractItemView *list)
{
    QRect cell = list->visualRect(list->currentIndex());
    if (!cell.isValid() || !list->viewport()->rect().intersects(cell))
        cell = QRect(0, 0, list->viewport()->width(), 0);
    return list->viewport()->mapToGlobal(QPoint(cell.center().x(), cell.bottom()));
}

} // namespace

void TfrmMain::wireKeyboard()
{
    struct Named {
        ActiveLabel *button;
        const char *name;
        int description; // language text of its hover line, -1 for none
    };
    const Named named[] = {
        {cmdMyComputer, "My Computer", 15},
        {cmdPlaylists, "My Playlists", 16},
        {picMP3CD, "My Media CDs", 17},
        {picAbout, "About Tarvo", -1},
        {imgComboDown, "More players", -1},
        {picUp, "Move Selected Up", 18},
        {picDown, "Move Selected Down", 19},
        {picSearchType, "Search type", -1},
        {cmdOptions, "Options", 26},
        {cmdCommands, "Commands", 25},
        {cmdSort, "Sort Ascending", 23},
        {cmdSortza, "Sort Descending", 24},
        {cmdRandom, "Randomize", 22},
        {cmdStop, "Stop", 21},
        {cmdPlay, "Play", 20},
        {ToolbarMin, "Minimise", -1},
        {ToolbarExit, "Exit", -1},
    };
    for (const Named &n : named)
        if (n.button)
            n.button->makeButton(QString::fromLatin1(n.name),
                                 n.description < 0 ? QString() : m_state.lang.text(n.description));
    for (ActiveLabel *round : {cmdOptions, cmdCommands, cmdSort, cmdSortza, cmdRandom, cmdStop, cmdPlay,
                               picSearchType, ToolbarMin, ToolbarExit})
        round->setRoundFocusMark(true);
    // The player labels are named by the player they show.
    for (ActiveLabel *player : lblPlayer)
        player->makeButton(QString());
    imgVolume->makeSlider(QStringLiteral("Volume"));
    imgVolume->setSliderValue(m_volume);
    connect(imgVolume, &ActiveLabel::stepped, this, [this](int steps) {
        showVolume(std::clamp(m_volume + steps * 5, 0, 100), true);
    });
    connect(imgVolume, &ActiveLabel::valueRequested, this,
            [this](int value) { showVolume(std::clamp(value, 0, 100), true); });
    lblSearch->setBuddy(txtSearch);
    txtSearch->setAccessibleName(QStringLiteral("Search"));
    MyTree->setAccessibleName(QStringLiteral("My Organization Tree"));
    LstMusicListAll->setAccessibleName(QStringLiteral("Files in current directory"));
    LstMusicList->setAccessibleName(QStringLiteral("Virtual Playlist"));
    // The combo box lies under the player box's picture: the arrow beside
    // it opens its list.
    cmbPlayers->setFocusPolicy(Qt::NoFocus);
    cmbPlayers->view()->setAccessibleName(QStringLiteral("More players"));

    // Tab leaves a list instead of walking its cells.
    for (QAbstractItemView *list : std::initializer_list<QAbstractItemView *>{MyTree, LstMusicListAll, LstMusicList})
        list->setTabKeyNavigation(false);
    // Left column, middle column, right column, then the title glyphs.
    QList<QWidget *> order{MyTree, cmdMyComputer, cmdPlaylists, picMP3CD, LstMusicListAll, imgVolume, picAbout};
    for (ActiveLabel *player : lblPlayer)
        order << player;
    order << imgComboDown << picUp << picDown << txtSearch << picSearchType << LstMusicList << cmdOptions
          << cmdCommands << cmdSort << cmdSortza << cmdRandom << cmdStop << cmdPlay << ToolbarMin << ToolbarExit;
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    // The list the user works in has the keys first, not the title glyphs.
    LstMusicList->setFocus(Qt::OtherFocusReason);

    // The Menu key and Shift+F10 open the focused list's menu, as a right
    // click on it would.
    new EventHook(LstMusicList, [this](QEvent *key) {
        if (!isMenuKey(key))
            return false;
        popupCentred(mnuCommands, menuPoint(LstMusicList));
        return true;
    });
    new EventHook(LstMusicListAll, [this](QEvent *key) {
        if (!isMenuKey(key))
            return false;
        openOperationsMenu(OperationsMenu::MyComputer, menuPoint(LstMusicListAll));
        return true;
    });
    new EventHook(MyTree, [this](QEvent *key) {
        if (!isMenuKey(key))
            return false;
        if (QTreeWidgetItem *item = MyTree->currentItem()) {
            const QRect cell = MyTree->visualItemRect(item);
            const QPoint pos(cell.left() + 4, cell.center().y());
            MyTreeMouseDown(Qt::RightButton, pos, MyTree->viewport()->mapToGlobal(pos));
        }
        return true;
    });

    // Keys of the commands that only a picture button reaches.
    windowAction("keyOptions", QStringLiteral("Options"), QKeySequence(Qt::CTRL | Qt::Key_O),
                 [this] { cmdOptionsClick(); });
    windowAction("keySortAscending", QStringLiteral("Sort Ascending"),
                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A), [this] { cmdSortClick(); });
    windowAction("keySortDescending", QStringLiteral("Sort Descending"),
                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D), [this] { cmdSortzaClick(); });
    windowAction("keyRandomize", QStringLiteral("Randomize"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R),
                 [this] { cmdRandomClick(); });
    windowAction("keyStop", QStringLiteral("Stop"), QKeySequence(Qt::Key_F12), [this] { cmdStopClick(); });
    windowAction("keyAbout", QStringLiteral("About Tarvo"), QKeySequence(Qt::Key_F1), [this] { showAbout(); });
    windowAction("keyPlayerControl", QStringLiteral("Player Control"), QKeySequence(Qt::CTRL | Qt::Key_P),
                 [this] { showPlayerControlForKeyboard(); });
    windowAction("keySearch", QStringLiteral("Search"), QKeySequence(Qt::CTRL | Qt::Key_E),
                 [this] { txtSearch->setFocus(Qt::ShortcutFocusReason); txtSearch->selectAll(); });
    for (int k = 0; k < 7; ++k) {
        const QByteArray name = "keyPlayer" + QByteArray::number(k);
        windowAction(name.constData(), QStringLiteral("Player %1").arg(k + 1),
                     QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + k)), [this, k] {
                         if (lblPlayer[k]->isVisibleTo(this))
                             lblPlayerClick(k);
                     });
    }
}

} // namespace tarvo
