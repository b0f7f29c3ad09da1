// Rows of the file list dragged onto the virtual playlist in the main window.
#include "app/main_form.h"
#include "playlist/adding.h"
#include "playlist/playlist_model.h"
#include "playlist/playlist_view.h"

#include "main_window_fixture.h"

#include <QItemSelectionModel>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace tarvo;
using tarvo::testing::MainWindowOptions;
using tarvo::testing::MainWindowTest;

namespace {

// Asks for a shown window because the drop point is worked out from a row's rectangle in the view.
struct FileListDrop : MainWindowTest {
    FileListDrop() : MainWindowTest(MainWindowOptions().shown()) {}
};

TEST_F(FileListDrop, RowsGoUnderTheCursorAndAreDeselected)
{
    TfrmMain &window = *open();
    AppState &s = window.state();
    s.settings.dropPosition = 1;

    const QStringList files = {folder.write("music/a.mp3"), folder.write("music/b.mp3"),
                               folder.write("music/c.mp3")};
    for (const QString &file : files)
        s.playlist.list().appendFileListPath(file);
    // The paths were appended straight to the list, so the table is filled only through this
    // signal; the assertion stops the test if it was not.
    emit s.events.fileListChanged();
    ASSERT_EQ(window.LstMusicListAll->rowCount(), 3);
    for (const QString &file : {folder.write("list/0.mp3"), folder.write("list/1.mp3")})
        addEntry(s, file, QString());
    s.playlist.countRefresh();
    const QStringList before = s.playlist.list().paths();

    QItemSelectionModel *selection = window.LstMusicListAll->selectionModel();
    // Row 2 is selected before row 0, yet files[0] is expected first: rows arrive in table order,
    // not in the order they were picked.
    for (int row : {2, 0})
        selection->select(window.LstMusicListAll->model()->index(row, 0),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const QPoint onSecondRow = window.LstMusicList->visualRect(window.playlistModel().index(1, 0)).center();
    // Emits the view's signal directly instead of performing a drag. Aimed at row 1, the two files
    // land at indexes 1 and 2, and before[1] moves from 1 to 3.
    emit window.LstMusicList->internalDrop(window.LstMusicListAll->viewport(), onSecondRow);
    EXPECT_EQ(s.playlist.list().paths(), QStringList({before[0], files[0], files[2], before[1]}));
    EXPECT_FALSE(selection->hasSelection());
    EXPECT_EQ(window.playlistModel().rowCount(), 4);

    // With nothing selected a second drag brings nothing.
    emit window.LstMusicList->internalDrop(window.LstMusicListAll, onSecondRow);
    // The first drop cleared the selection, so the count stays at two original entries plus two
    // dropped.
    EXPECT_EQ(s.playlist.list().paths().size(), 4);
}

} // namespace
