// The command map: the window's pop-up menus, assembled from the actions each
// subsystem created, and what opens them.
#include "app/main_form.h"

#include "mainwindow/active_label.h"
#include "mainwindow/popup.h"
#include "playlist/playlist_view.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QTableWidget>

namespace tarvo {
namespace {

// Assembles the window's pop-up menus out of actions that other methods have already created. A
// menu takes the pointers as they stand when buildMenus runs, so the methods that create the
// actions, such as wirePlayers, wirePlaylist and wireOrdering, have to run first; wireSkin calls
// buildMenus as its last step. Enabled states and the Send To entries are not fixed here but
// worked out each time a menu is about to show. Both the menu and its menuAction carry the same
// object name, so a caption search by name finds the pair.
QMenu *namedMenu(QWidget *parent, const char *name, const QString &title)
{
    auto *menu = new QMenu(title, parent);
    menu->setObjectName(QString::fromLatin1(name));
    menu->menuAction()->setObjectName(QString::fromLatin1(name));
    return menu;
}

// A null entry stands for a separator: {a, nullptr, b} gives a, a line, b. An action pointer that
// is still null when the list is built therefore also becomes a separator.
void addAll(QMenu *menu, std::initializer_list<QAction *> items)
{
    for (QAction *item : items) {
        if (item)
            menu->addAction(item);
        else
            menu->addSeparator();
    }
}

// value() yields an empty icon for an index outside the list, so a short image list leaves the
// action without a picture instead of failing.
void picture(QAction *action, const QVector<QIcon> &images, int index)
{
    if (action)
        action->setIcon(images.value(index));
}

} // namespace

void TfrmMain::buildMenus()
{
    // Menu pictures of the commands image list.
    picture(SavePlaylist, commandsImages, 4);
    picture(mnuPlaySelected, commandsImages, 8);
    picture(mnuPlayCurrentPlaylist, commandsImages, 7);
    picture(mnuEnqueueSelected, commandsImages, 9);
    picture(mnuShowFileInfo, commandsImages, 11);
    picture(RemoveAllDeadFiles, commandsImages, 3);
    picture(RemoveAllSelected, commandsImages, 5);
    picture(RemoveAllbutSelected, commandsImages, 10);
    picture(RemoveAll, commandsImages, 2);
    picture(mnuRevertPlaylist, commandsImages, 6);
    picture(mnuAbout, commandsImages, 0);

    mnuCommands = namedMenu(this, "mnuCommands", QString());
    mnuPlay = namedMenu(this, "mnuPlay", QStringLiteral("Play"));
    addAll(mnuPlay, {mnuPlaySelected, mnuPlayCurrentPlaylist, nullptr, mnuEnqueueSelected,
                     mnuEnqueuePlaylist, nullptr, mnuPlayAllPlaylists, mnuPlayAllPlaylistsRandomized});
    mnuDelete = namedMenu(this, "mnuDelete", QStringLiteral("Delete"));
    addAll(mnuDelete, {RemoveAllDeadFiles, RemoveAllSelected, RemoveAllbutSelected, RemoveAll});
    mnuMove = namedMenu(this, "mnuMove", QStringLiteral("Move"));
    addAll(mnuMove, {mnuMoveSelectedTop, mnuMoveSelectedBottom, nullptr, mnuMoveSelectedUp,
                     mnuMoveSelectedDown});
    mnuSelect = namedMenu(this, "mnuSelect", QStringLiteral("Select"));
    addAll(mnuSelect, {mnuInvertSelection, mnuSelectAll, mnuSelectthatHave});
    ExportTo = namedMenu(this, "ExportTo", QStringLiteral("Export To"));
    addAll(ExportTo, {mnuExportM3U, mnuExportPLS});
    // Deleting a QAction takes it out of its menus. When loadExportPlugins replaces the items,
    // this separator stays and the new ones land below it.
    ExportTo->addSeparator();
    for (QAction *item : std::as_const(exportToItems))
        ExportTo->addAction(item);
    mnuSendTo = namedMenu(this, "mnuSendTo", QStringLiteral("Send To"));
    // Two fixed entries, the folder command and a separator. The 2 handed to rebuildSendTo below
    // matches them, so the two places have to change together.
    addAll(mnuSendTo, {mnuAnotherFolder, nullptr});
    mnuOnline = namedMenu(this, "mnuOnline", QStringLiteral("Online"));
    addAll(mnuOnline, {mnu_tarvo_home_page, mnu_tarvo_features, mnu_tarvo_download});

    mnuCommands->addAction(SavePlaylist);
    mnuCommands->addAction(SavePlaylistAs);
    mnuCommands->addMenu(mnuPlay);
    addAll(mnuCommands, {mnuEnableID3Read, mnuID3, mnuShowFileInfo, nullptr});
    mnuCommands->addMenu(mnuDelete);
    mnuCommands->addMenu(mnuMove);
    mnuCommands->addMenu(mnuSelect);
    mnuCommands->addMenu(ExportTo);
    mnuCommands->addMenu(mnuSendTo);
    addAll(mnuCommands, {nullptr, mnuRevertPlaylist, mnuCloneSong, nullptr, mnuAbout});
    mnuCommands->addMenu(mnuOnline);
    mnuCommands->addAction(mnuExitTarvo);

    // Playlist menu.
    mnuSave = namedMenu(this, "mnuSave", QString());
    AddPlaylistFile = namedMenu(this, "AddPlaylistFile", QStringLiteral("Import a Playlist File"));
    addAll(AddPlaylistFile, {AddM3UPlaylist, AddPLSPlaylist});
    addAll(mnuSave, {mnuNewPls, mnuDeletePlaylist, RenamePlaylist, mnuDisplayAllSavedPlaylists});
    mnuSave->addMenu(AddPlaylistFile);
    addAll(mnuSave, {ConvertPlaylist, mnuSaveFavorite, mnuSaveAs});

    // Add menu.
    mnuAdd = namedMenu(this, "mnuAdd", QString());
    addAll(mnuAdd, {mnuAdd_File, mnuAdd_Directory, mnuAdd_Files, AddNewMediaCD1, mnuPlayThisPath,
                    mnuPlaySelectedTemp});

    // Media CD menu.
    mnuMP3CD = namedMenu(this, "mnuMP3CD", QString());
    addAll(mnuMP3CD, {AddNewMediaCD, RemoveMediaCD, RenameMediaCD, SaveMediaCD, mnuDisplayAllMediaCDs});
    picture(mnuAnotherFolder, commandsImages, 14);

    for (QMenu *menu : {mnuCommands, mnuSave, mnuAdd, mnuMP3CD})
        menu->setProperty("tag", 0);

    // States on opening.
    connect(mnuCommands, &QMenu::aboutToShow, this, [this] {
        rebuildSendTo(mnuSendTo, 2);
        updateLibraryMenuStates();
    });
    connect(mnuSave, &QMenu::aboutToShow, this, [this] { updateLibraryMenuStates(); });
    // The menu is captured by value because each connection needs its own. The record is cleared
    // only while it still names the menu being hidden; if another menu has taken its place, that
    // entry survives.
    for (QMenu *menu : {mnuAdd, mnuSave, mnuMP3CD})
        connect(menu, &QMenu::aboutToHide, this, [this, menu] {
            if (shownOperationsMenu == menu)
                shownOperationsMenu = nullptr;
        });
    // The selection decides about mnuAdd_File and mnuPlaySelectedTemp, while mnuAdd_Files needs
    // only a row in the list: with ten files and none selected, it alone of the three is enabled.
    connect(mnuAdd, &QMenu::aboutToShow, this, [this] {
        const bool selected = LstMusicListAll->selectionModel()->hasSelection();
        mnuAdd_File->setEnabled(selected);
        if (mnuPlaySelectedTemp)
            mnuPlaySelectedTemp->setEnabled(selected);
        mnuAdd_Files->setEnabled(LstMusicListAll->rowCount() > 0);
    });

    // What opens them: the commands button at the cursor (the tree's side
    // buttons open theirs through openOperationsMenu).
    connect(cmdCommands, &ActiveLabel::mouseDown, this,
            [this](Qt::MouseButton, QPoint, QPoint global) { popupCentred(mnuCommands, global); });
    // Unlike the commands button, which opens the menu on a press of whichever mouse button, the
    // list reacts to the right one only.
    connect(LstMusicList, &PlaylistView::mouseDown, this,
            [this](Qt::MouseButton button, QPoint, QPoint global) {
                if (button == Qt::RightButton)
                    popupCentred(mnuCommands, global);
            });
    // A table gets its mouse events on the viewport, so a filter on the table itself would miss
    // them.
    LstMusicListAll->viewport()->installEventFilter(this);
}

// The member hides the free function of the same name, so the call has to be qualified; without
// tarvo:: it would call itself.
void TfrmMain::popupCentred(QMenu *menu, QPoint globalPos)
{
    tarvo::popupCentred(menu, globalPos);
}

} // namespace tarvo
