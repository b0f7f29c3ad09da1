// Main window handlers of the organisation tree, its side buttons, the
// operations menus it opens and the media CD poll.
#include "app/main_form.h"

#include "app/event_hook.h"

#include "library/media_cds.h"
#include "library/organisation_tree.h"
#include "mainwindow/active_label.h"

#include <QAction>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

namespace tarvo {
namespace {

// Whether pos lies on the node's picture or text (not the empty rest of its row).
bool onLabelOrIcon(const QTreeWidget *tree, QTreeWidgetItem *item, QPoint pos)
{
    // The clickable width is icon, 8 pixels and text: with a 16 pixel icon and 60 pixels of text
    // it is 84, so offsets 0 to 83 from the cell's left edge count and 84 does not. Height is not
    // tested, as the caller found the item from the same position.
    const QRect cell = tree->visualItemRect(item);
    const int width = tree->iconSize().width() + 8 + tree->fontMetrics().horizontalAdvance(item->text(0));
    return pos.x() >= cell.left() && pos.x() < cell.left() + width;
}

} // namespace

// The tree object is created first because the handlers connected below use it, and buildTree()
// relies on it too, so this runs before buildTree().
void TfrmMain::wireTree()
{
    m_organisationTree = std::make_shared<OrganisationTree>(m_state, MyTree, Explorer);
    // Expansion marks are drawn in the window-text colour, which the skin
    // makes light: keep the tree's own, dark on its white ground.
    QPalette marks = MyTree->palette();
    marks.setColor(QPalette::WindowText, marks.color(QPalette::Text));
    MyTree->setPalette(marks);
    MyTree->setMouseTracking(true);
    MyTree->setDragEnabled(true);
    MyTree->setDragDropMode(QAbstractItemView::DragDrop);
    MyTree->setDefaultDropAction(Qt::CopyAction);

    // A change to the whole set rebuilds the branch and opens it, while a single added playlist
    // only gets its own node through the next connection.
    connect(&m_state.events, &AppEvents::savedPlaylistsChanged, this, [this] {
        m_organisationTree->rebuildPlaylists();
        m_organisationTree->root(TreeBranch::Playlists)->setExpanded(true);
    });
    connect(&m_state.events, &AppEvents::savedPlaylistAdded, this,
            [this](const QString &name) { m_organisationTree->addPlaylistNode(name); });
    connect(&m_state.events, &AppEvents::mediaCdsChanged, this, [this] {
        m_organisationTree->showMediaCdNodes();
        m_organisationTree->root(TreeBranch::MediaCds)->setExpanded(true);
    });
    connect(&m_state.events, &AppEvents::mediaCdNodesChanged, this,
            [this] { m_organisationTree->updateMediaCdNodes(); });

    // Mouse and drag events of an item view arrive at its viewport, key events at the view itself,
    // hence two hooks.
    new EventHook(MyTree->viewport(), [this](QEvent *event) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            MyTreeMouseDown(mouse->button(), mouse->position().toPoint(), mouse->globalPosition().toPoint());
            return mouse->button() == Qt::RightButton;
        }
        case QEvent::MouseMove:
            MyTreeMouseMove(static_cast<QMouseEvent *>(event)->position().toPoint());
            return false;
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // One cast serves both cases, since QDragEnterEvent derives from QDragMoveEvent.
            auto *drag = static_cast<QDragMoveEvent *>(event);
            if (MyTreeDragOver(drag->source())) {
                drag->setDropAction(Qt::CopyAction);
                drag->accept();
            } else {
                drag->ignore();
            }
            return true;
        }
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(event);
            // Copy: a move would have the file list remove the dragged rows.
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            MyTreeDragDrop(drop->source(), drop->position().toPoint());
            return true;
        }
        default: return false;
        }
    });
    new EventHook(MyTree, [this](QEvent *event) {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            return MyTreeKeyDown(key->key(), key->modifiers());
        }
        if (event->type() == QEvent::KeyRelease)
            MyTreeKeyUp(static_cast<QKeyEvent *>(event)->key());
        return false;
    });

    // The side buttons open their menus at the mouse.
    connect(cmdMyComputer, &ActiveLabel::mouseDown, this, [this](Qt::MouseButton, QPoint, QPoint global) {
        openOperationsMenu(OperationsMenu::MyComputer, global);
    });
    connect(cmdPlaylists, &ActiveLabel::mouseDown, this, [this](Qt::MouseButton, QPoint, QPoint global) {
        openOperationsMenu(OperationsMenu::Playlists, global);
    });
    connect(picMP3CD, &ActiveLabel::mouseDown, this, [this](Qt::MouseButton, QPoint, QPoint global) {
        openOperationsMenu(OperationsMenu::MediaCds, global);
    });

    // Every 6 s and at each mount and unmount, off the user-interface thread.
    m_mediaCdPoll = std::make_shared<MediaCdPoll>(m_state);
    TimerMediaCD = m_mediaCdPoll->timer();
}

void TfrmMain::buildTree() { m_organisationTree->build(); }

bool TfrmMain::treeSelectionIsMediaCd() const
{
    // There may be no current node, in which case the answer is false.
    const QTreeWidgetItem *item = MyTree->currentItem();
    return item && OrganisationTree::kindOf(item) == TreeNodeKind::MediaCd;
}

// A left press chooses a node only on its picture or text. A right press works anywhere in the
// row, chooses the node as well, and then opens the menu for its kind.
void TfrmMain::MyTreeMouseDown(Qt::MouseButton button, QPoint pos, QPoint globalPos)
{
    QTreeWidgetItem *item = MyTree->itemAt(pos);
    if (!item)
        return;
    if (button == Qt::LeftButton) {
        if (!onLabelOrIcon(MyTree, item, pos))
            return;
        MyTree->setCurrentItem(item);
        m_organisationTree->click(item);
        return;
    }
    if (button != Qt::RightButton)
        return;
    MyTree->setCurrentItem(item);
    // Everything the menu needs is read before click(), so nothing after that call depends on the
    // item still being there.
    const TreeNodeKind kind = OrganisationTree::kindOf(item);
    const bool onDrive = kind == TreeNodeKind::Drive;
    const bool onCatalogueDrive = m_organisationTree->isOnCatalogueDrive(item);
    m_organisationTree->click(item);
    switch (kind) {
    case TreeNodeKind::Playlist:
    // Menus opened from the tree carry tag 1, whereas the side buttons pass default options.
    case TreeNodeKind::PlaylistsRoot: openOperationsMenu(OperationsMenu::Playlists, globalPos, {false, {}, 1}); break;
    case TreeNodeKind::MediaCd:
    case TreeNodeKind::MediaCdsRoot: openOperationsMenu(OperationsMenu::MediaCds, globalPos, {false, {}, 1}); break;
    case TreeNodeKind::Drive:
    case TreeNodeKind::Folder:
        // The caption is text 95 for a drive and 96 for a folder; the entry for adding a media CD
        // shows only on a catalogue drive.
        openOperationsMenu(OperationsMenu::MyComputer, globalPos,
                           {onCatalogueDrive, m_state.lang.text(onDrive ? 95 : 96), 1});
        break;
    // The root node is chosen like the others but has no menu.
    case TreeNodeKind::MyComputer: break;
    }
}

void TfrmMain::MyTreeMouseMove(QPoint pos)
{
    // Over empty space itemAt() returns null, which is passed on to hoverText().
    setMessage(m_organisationTree->hoverText(MyTree->itemAt(pos)));
}

bool TfrmMain::MyTreeKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    // The keypad's Enter carries KeypadModifier, so that one is masked out; Ctrl+Enter or
    // Shift+Return still returns false.
    if ((key != Qt::Key_Return && key != Qt::Key_Enter) || (modifiers & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    // The arrows and type-ahead only highlight a node: this chooses it.
    if (QTreeWidgetItem *item = MyTree->currentItem())
        m_organisationTree->click(item);
    return true;
}

void TfrmMain::MyTreeKeyUp(int key)
{
    // F5 acts on release and hands over the current node, which is null when there is none.
    if (key == Qt::Key_F5)
        m_organisationTree->refresh(MyTree->currentItem());
}

bool TfrmMain::MyTreeDragOver(QObject *source) const
{
    // Only the file list's rows: its row numbers are what a drop reads.
    return source && (source == LstMusicListAll || source == LstMusicListAll->viewport());
}

void TfrmMain::MyTreeDragDrop(QObject *source, QPoint pos)
{
    // The source is checked again here because the drop handler accepts the event without testing
    // it.
    if (!MyTreeDragOver(source))
        return;
    const QTreeWidgetItem *item = MyTree->itemAt(pos);
    // Stays empty when the drop lands on no node or on one that is not a playlist; only a playlist
    // node supplies its name.
    std::optional<QString> playlist;
    if (item && OrganisationTree::kindOf(item) == TreeNodeKind::Playlist)
        playlist = item->text(0);
    std::vector<int> rows;
    for (const QModelIndex &index : LstMusicListAll->selectionModel()->selectedRows())
        rows.push_back(index.row());
    // selectedRows() promises no order, so rows picked as 7, 2, 4 are passed on as 2, 4, 7, the
    // order of the list.
    std::sort(rows.begin(), rows.end());
    dropFileListRowsOnTree(m_state, playlist, rows);
}

void TfrmMain::openOperationsMenu(OperationsMenu kind, const QPoint &globalPos)
{
    openOperationsMenu(kind, globalPos, OperationsMenuOptions{});
}

void TfrmMain::openOperationsMenu(OperationsMenu kind, const QPoint &globalPos, const OperationsMenuOptions &options)
{
    // The tag is kept both in this member and as a property of the menu, and both are set before
    // the menu appears.
    operationsMenuTag = options.tag;
    QMenu *menu = nullptr;
    switch (kind) {
    case OperationsMenu::MyComputer:
        // The same menu object serves each opening, so visibility and caption are set every time;
        // otherwise a side button would show what the last right click on a folder left behind.
        AddNewMediaCD1->setVisible(options.showAddNewMediaCd);
        // An empty caption, as in the default options of the side buttons, falls back to the drive
        // wording.
        mnuPlayThisPath->setText(options.playThisCaption.isEmpty() ? QStringLiteral("Play This Drive.")
                                                                   : options.playThisCaption);
        menu = mnuAdd;
        break;
    case OperationsMenu::Playlists:
        menu = mnuSave;
        break;
    case OperationsMenu::MediaCds:
        menu = mnuMP3CD;
        break;
    }
    menu->setProperty("tag", options.tag);
    shownOperationsMenu = menu;
    popupCentred(menu, globalPos);
}

} // namespace tarvo
