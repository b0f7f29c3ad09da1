// Main window handlers of adding media: the file list, the add commands and
// drops onto the virtual playlist.
#include "app/main_form.h"
#include "app/command_line.h"

#include "platform/native_path.h"
#include "playlist/adding_commands.h"
#include "playlist/playlist_view.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

namespace tarvo {

// Turns user actions on the file list and the virtual playlist into calls of the adding commands,
// which work on the shared m_state. The lists must exist before the wiring runs, because it
// connects to their signals. A fileListChanged event rebuilds the file list from the paths held in
// the state, so a row number there is also an index into those paths. Menu commands and drops pass
// such row numbers on, while paths from outside go to dropPaths or openPaths.
void TfrmMain::wireAdding()
{
    mnuAdd_File = windowAction("mnuAdd_File", QStringLiteral("Add Selected Files."),
                               QKeySequence(Qt::SHIFT | Qt::Key_Insert),
                               [this] { addSelectedFiles(m_state, collectSelectedFileRows()); });
    mnuAdd_Directory = windowAction("mnuAdd_Directory", QStringLiteral("Add Directory"),
                                    QKeySequence(Qt::CTRL | Qt::Key_Insert), [this] { addDirectory(m_state); });
    mnuAdd_Files = windowAction("mnuAdd_Files", QStringLiteral("Add Files."), QKeySequence(Qt::Key_Insert),
                                [this] { addFiles(m_state); });

    connect(&m_state.events, &AppEvents::fileListChanged, this, &TfrmMain::showFileList);
    connect(LstMusicListAll, &QTableWidget::cellDoubleClicked, this,
            [this](int, int) { LstMusicListAllDblClick(); });
    connect(LstMusicList, &PlaylistView::internalDrop, this, &TfrmMain::LstMusicListDragDrop);
    connect(LstMusicList, &PlaylistView::filesDropped, this, &TfrmMain::LstMusicListFilesDropped);
    connect(LstMusicList, &PlaylistView::mouseLeft, this, [this] { setMessage(QString()); });
}

// Reading the selection also ends it: the row numbers are copied out first, then the list is
// deselected, so a second call in a row returns an empty vector.
std::vector<int> TfrmMain::collectSelectedFileRows()
{
    std::vector<int> rows;
    const QModelIndexList selected = LstMusicListAll->selectionModel()->selectedRows();
    rows.reserve(size_t(selected.size()));
    for (const QModelIndex &index : selected)
        rows.push_back(index.row());
    // Qt returns selected rows in no guaranteed order; rows picked as 5, 2, 3 leave here as 2, 3,
    // 5.
    std::sort(rows.begin(), rows.end());
    LstMusicListAll->clearSelection();
    return rows;
}

void TfrmMain::showFileList()
{
    const QStringList &paths = m_state.playlist.fileListHolder().fileListPaths();
    LstMusicListAll->setUpdatesEnabled(false);
    LstMusicListAll->clearContents();
    LstMusicListAll->setRowCount(int(paths.size()));
    const QVector<QIcon> &icons = m_state.resources.fileTypeIcons;
    for (int row = 0; row < paths.size(); ++row) {
        // Only the part after the last slash is shown: "/music/rock/a.mp3" gives "a.mp3".
        auto *item = new QTableWidgetItem(readablePath(paths[row].section(u'/', -1)));
        const int icon = m_state.playlist.fileTypeIconIndex(paths[row]);
        // An index outside the icon list leaves the row without a picture; with 3 icons, -1 and 3
        // are both skipped.
        if (icon >= 0 && icon < icons.size())
            item->setIcon(icons[icon]);
        LstMusicListAll->setItem(row, 0, item);
    }
    LstMusicListAll->setUpdatesEnabled(true);
}

void TfrmMain::LstMusicListAllDblClick()
{
    if (LstMusicListAll->rowCount() == 0 || !LstMusicListAll->selectionModel()->hasSelection())
        return;
    addFocusedFile(m_state, LstMusicListAll->currentRow());
}

bool TfrmMain::treeSelectionIsDriveOrFolder() const
{
    const QTreeWidgetItem *item = MyTree->currentItem();
    if (!item || !item->parent())
        return false; // a root node, My Computer itself included
    const QTreeWidgetItem *root = item;
    while (root->parent())
        root = root->parent();
    // Climbing to the top-level ancestor tells the branches apart; the one at index 0 holds the
    // drives and folders, so the order of the top-level nodes matters here.
    return MyTree->indexOfTopLevelItem(const_cast<QTreeWidgetItem *>(root)) == 0;
}

void TfrmMain::LstMusicListDragDrop(QObject *source, QPoint pos)
{
    const int row = LstMusicList->rowAtPoint(pos);
    // The drag source may be reported as the view or as its viewport, so both are compared.
    if (source == MyTree || source == MyTree->viewport()) {
        dropTreeNode(m_state, treeSelectionIsDriveOrFolder());
        return;
    }
    if ((source == LstMusicListAll || source == LstMusicListAll->viewport()) &&
        LstMusicListAll->selectionModel()->hasSelection())
        dropFileListRows(m_state, collectSelectedFileRows(), row);
    else
        m_state.playlist.countRefresh();
}

void TfrmMain::LstMusicListFilesDropped(const QStringList &paths, QPoint pos)
{
    dropPaths(m_state, paths, LstMusicList->rowAtPoint(pos));
}

void TfrmMain::openCommandLinePaths(const QStringList &paths)
{
    // The zero timeout defers the work until the event loop runs. The lambda holds its own copy of
    // the paths, and the timer is dropped if the window is destroyed first.
    QTimer::singleShot(0, this, [this, paths] { openPaths(m_state, paths); });
}

void TfrmMain::takeHandedOverPaths(const QStringList &paths)
{
    // Not while a dialog waits for an answer: the command that opened it
    // goes on with the list as it left it, as no drop could reach it either.
    if (QApplication::activeModalWidget()) {
        // Tries again every 250 ms with the same paths until no modal dialog is open.
        QTimer::singleShot(250, this, [this, paths] { takeHandedOverPaths(paths); });
        return;
    }
    // A start without files only brings the window forward.
    restoreFromTray();
    raise();
    activateWindow();
    if (paths.isEmpty())
        return;
    // Whoever sent them, they are cleaned as the command line's are.
    openPaths(m_state, pathsToOpen(paths));
}

} // namespace tarvo
