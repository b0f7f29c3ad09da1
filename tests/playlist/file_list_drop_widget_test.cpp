// Rows of the file list dragged onto the virtual playlist in the main window.
#include "app/main_form.h"
#include "core/error_report.h"
#include "playlist/adding.h"
#include "playlist/playlist_model.h"
#include "playlist/playlist_view.h"

#include "scripted_prompts.h"
#include "test_folder.h"

#include <QItemSelectionModel>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace tarvo;
using tarvo::testing::ScriptedPrompts;
using tarvo::testing::TestFolder;

namespace {

TEST(FileListDrop, RowsGoUnderTheCursorAndAreDeselected)
{
    TestFolder folder;
    folder.installResourcePlugin();
    setErrorReporter([](const QString &) {});
    ScriptedPrompts prompts;
    TfrmMain form(folder.path(), prompts);
    form.show();
    AppState &s = form.state();
    s.settings.dropPosition = 1;

    const QStringList files = {folder.write("music/a.mp3"), folder.write("music/b.mp3"),
                               folder.write("music/c.mp3")};
    for (const QString &file : files)
        s.playlist.list().appendFileListPath(file);
    emit s.events.fileListChanged();
    ASSERT_EQ(form.LstMusicListAll->rowCount(), 3);
    for (const QString &file : {folder.write("list/0.mp3"), folder.write("list/1.mp3")})
        addEntry(s, file, QString());
    s.playlist.countRefresh();
    const QStringList before = s.playlist.list().paths();

    QItemSelectionModel *selection = form.LstMusicListAll->selectionModel();
    for (int row : {2, 0})
        selection->select(form.LstMusicListAll->model()->index(row, 0),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const QPoint onSecondRow = form.LstMusicList->visualRect(form.playlistModel().index(1, 0)).center();
    emit form.LstMusicList->internalDrop(form.LstMusicListAll->viewport(), onSecondRow);
    EXPECT_EQ(s.playlist.list().paths(), QStringList({before[0], files[0], files[2], before[1]}));
    EXPECT_FALSE(selection->hasSelection());
    EXPECT_EQ(form.playlistModel().rowCount(), 4);

    // With nothing selected a second drag brings nothing.
    emit form.LstMusicList->internalDrop(form.LstMusicListAll, onSecondRow);
    EXPECT_EQ(s.playlist.list().paths().size(), 4);
    setErrorReporter({});
}

} // namespace
