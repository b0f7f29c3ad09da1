// Main window handlers of saved playlists, playlist files and media CDs.
#include "app/main_form.h"

#include "library/media_cds.h"
#include "library/playlist_export.h"
#include "library/saved_playlists.h"

#include <QAction>
#include <QMenu>
#include <QTreeWidget>

namespace tarvo {

// Creates the actions for saved playlists, playlist files and media CDs, and binds each command to
// a library function that works on m_state. Commands that depend on the tree ask it for the kind
// of node selected at the moment they run, not when they are wired. Two parts of the menus change
// later: rebuildSendTo lists the saved playlists as targets, and updateLibraryMenuStates enables
// or shows items to suit the current state. wireLibrary must run before the latter, which uses its
// actions.
void TfrmMain::wireLibrary()
{
    SavePlaylist = windowAction(QStringLiteral("Save Playlist"), QKeySequence(Qt::CTRL | Qt::Key_S),
                                [this] { savePlaylist(m_state); });
    SavePlaylistAs =
        windowAction(QStringLiteral("Save Playlist As"), {}, [this] { savePlaylistAs(m_state); });
    mnuNewPls = windowAction("mnuNewPls", QStringLiteral("New Playlist"), QKeySequence(Qt::CTRL | Qt::Key_N),
                             [this] { newPlaylist(m_state); });
    // The command is told whether a playlist node is selected, since m_state does not hold the
    // tree's selection.
    mnuDeletePlaylist = windowAction("mnuDeletePlaylist", QStringLiteral("Delete Playlist"), {},
                                     [this] { deletePlaylist(m_state, treeSelectionIsPlaylist()); });
    RenamePlaylist = windowAction("RenamePlaylist", QStringLiteral("Rename Playlist"), {},
                                  [this] { renamePlaylist(m_state); });
    mnuDisplayAllSavedPlaylists =
        windowAction("mnuDisplayAllSavedPlaylists", QStringLiteral("Display All Saved Playlists"),
                     QKeySequence(Qt::CTRL | Qt::Key_W), [this] { displayAllSavedPlaylists(m_state); });
    AddM3UPlaylist = windowAction("AddM3UPlaylist", QStringLiteral("Import a .M3U Playlist"), {},
                                  [this] { importM3UPlaylist(m_state); });
    AddPLSPlaylist = windowAction("AddPLSPlaylist", QStringLiteral("Import a .PLS Playlist"), {},
                                  [this] { importPLSPlaylist(m_state); });
    ConvertPlaylist = windowAction("ConvertPlaylist", QStringLiteral("Convert Playlist"), {},
                                   [this] { convertOldPlaylists(m_state); });
    // A hidden item without a command; hidden, its shortcut stays inactive.
    mnuSaveFavorite = new QAction(QStringLiteral("Save Playlist"), this);
    mnuSaveFavorite->setObjectName(QStringLiteral("mnuSaveFavorite"));
    mnuSaveFavorite->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    // SavePlaylist already uses Ctrl+S. If both were active, Qt would find the shortcut ambiguous
    // and trigger neither.
    mnuSaveFavorite->setVisible(false);
    mnuSaveAs = new QAction(QStringLiteral("Save Playlist As.."), this);
    mnuSaveAs->setObjectName(QStringLiteral("mnuSaveAs"));
    // Unlike mnuSaveFavorite this hidden item has a command, the same one as SavePlaylistAs.
    mnuSaveAs->setVisible(false);
    connect(mnuSaveAs, &QAction::triggered, this, [this] { savePlaylistAs(m_state); });
    mnuExportM3U =
        windowAction(QStringLiteral("M3U Playlist..."), {}, [this] { exportPlaylistAsM3U(m_state); });
    mnuExportPLS =
        windowAction(QStringLiteral("PLS Playlist..."), {}, [this] { exportPlaylistAsPLS(m_state); });

    // Media CDs.
    AddNewMediaCD = windowAction(QStringLiteral("Add New Media CD"), {}, [this] { addNewMediaCd(m_state); });
    // A second action with the same text and command, because visibility belongs to the action:
    // this one can be shown and hidden without touching AddNewMediaCD.
    AddNewMediaCD1 = windowAction(QStringLiteral("Add New Media CD"), {}, [this] { addNewMediaCd(m_state); });
    AddNewMediaCD1->setVisible(false); // shown when the tree opens the add menu on a CD-ROM drive
    RemoveMediaCD = windowAction(QStringLiteral("Remove Media CD"), {},
                                 [this] { removeMediaCd(m_state, treeSelectionIsMediaCd()); });
    RenameMediaCD = windowAction(QStringLiteral("Rename Media CD"), {}, [this] { renameMediaCd(m_state); });
    SaveMediaCD = windowAction(QStringLiteral("Save Media CD"), {}, [this] { saveMediaCd(m_state); });
    SaveMediaCD->setVisible(false);
    mnuDisplayAllMediaCDs = windowAction(QStringLiteral("Display All Media CDs"), {}, [this] {
        // The mode is set first, so that it already holds while the list is being filled.
        m_state.listMode = ListModeAllMediaCds;
        displayAllMediaCds(m_state);
    });
    // "Send To" -> "Another Folder".
    mnuAnotherFolder = windowAction(QStringLiteral("Another Folder"), QKeySequence(Qt::CTRL | Qt::Key_F),
                                    [this] { sendSelectedToAnotherFolder(m_state); });
    // These actions were created without an object name, so they get it here. A new action has to
    // be added to this list to be found by name.
    for (auto [item, name] : {std::pair{mnuAnotherFolder, "mnuAnotherFolder"}, {AddNewMediaCD, "AddNewMediaCD"}, {AddNewMediaCD1, "AddNewMediaCD1"},
                              {RemoveMediaCD, "RemoveMediaCD"}, {RenameMediaCD, "RenameMediaCD"},
                              {SaveMediaCD, "SaveMediaCD"}, {mnuDisplayAllMediaCDs, "mnuDisplayAllMediaCDs"}})
        item->setObjectName(QLatin1String(name));
}

// True only for direct children of the second top-level node. The root itself has no parent, and
// for a deeper node the parent is not top-level, so indexOfTopLevelItem gives -1.
bool TfrmMain::treeSelectionIsPlaylist() const
{
    const QTreeWidgetItem *item = MyTree->currentItem();
    return item && item->parent() && MyTree->indexOfTopLevelItem(item->parent()) == 1;
}

// Keeps the first fixedItems entries and replaces the rest. With 2 fixed items and 5 actions,
// those at 2, 3 and 4 are deleted before the current playlists are added.
void TfrmMain::rebuildSendTo(QMenu *sendTo, int fixedItems)
{
    // The loop walks over this copy, so removing actions from the menu does not shift the indexes.
    const QList<QAction *> items = sendTo->actions();
    for (int i = fixedItems; i < items.size(); ++i) {
        sendTo->removeAction(items[i]);
        // Taking an action out of the menu does not destroy it. Deleting it also ends its
        // connection to the old playlist name.
        delete items[i];
    }
    // Without a picture at index 13, value gives an empty icon and the entries show text only.
    const QIcon picture = commandsImages.value(13);
    for (const QString &name : savedPlaylistNames(m_state)) {
        QAction *item = sendTo->addAction(picture, name);
        // The name is captured by copy, as the loop's reference is gone when the item is chosen.
        connect(item, &QAction::triggered, this, [this, name] { sendSelectedToPlaylist(m_state, name); });
    }
}

// Saving is greyed out when it does not apply, while the conversion item disappears altogether
// when there are no old playlists.
void TfrmMain::updateLibraryMenuStates()
{
    SavePlaylist->setEnabled(savePlaylistEnabled(m_state));
    SavePlaylistAs->setEnabled(savePlaylistAsEnabled(m_state));
    ConvertPlaylist->setVisible(oldPlaylistsExist(m_state));
}

} // namespace tarvo
