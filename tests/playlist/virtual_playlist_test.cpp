/*
 * Checks how the rows of a playlist follow its lists. Entries are put into the list first;
 * countRefresh then brings the row count and the caption up to date and tells the view by signals,
 * while nameRebuild and rowRefresh recompute the shown names of all rows or of one. The selection
 * is kept by row index, apart from the entries. The model passes rows, header texts and count
 * changes on to Qt's view classes.
 */
#include "playlist/playlist_model.h"
#include "core/virtual_playlist.h"
#include "core/language_texts.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace tarvo;

namespace {

// The position in this list is the icon number: MP3 gives 3, XM 10 and PLS 16.
const QStringList kTypes = {"AAC", "MP1", "MP2", "MP3", "MP4", "VQF", "WMA", "WAV", "IT",
                            "MOD", "XM",  "S3M", "MID", "CDA", "AVI", "M3U", "PLS"};

struct Fixture : ::testing::Test {
    LanguageTexts texts;
    VirtualPlaylist playlist{&texts};

    Fixture()
    {
        texts.setDefaults();
        playlist.setFileTypes(kTypes);
    }

    // Every path needs a list name, even an empty one, so that both lists keep the same length.
    // The row count follows only with countRefresh, which the caller must run.
    void add(const QString &path, const QString &listName = QString())
    {
        playlist.list().appendPath(path);
        playlist.list().appendListName(listName);
    }
};

TEST_F(Fixture, CountRefreshSetsRowsAndCaption)
{
    playlist.countRefresh();
    EXPECT_EQ(playlist.column0Caption(), "Media Names   (Total Files 0)");
    EXPECT_EQ(playlist.rowCount(), 0);
    for (int i = 0; i < 12; ++i)
        add(QStringLiteral("/m/%1.mp3").arg(i));
    playlist.countRefresh();
    EXPECT_EQ(playlist.column0Caption(), "Media Names   (Total Files 12)");
    EXPECT_EQ(playlist.rowCount(), 12);

    // Texts 6 and 7 are the caption's two words; the next countRefresh puts the caption together
    // anew.
    texts.setText(6, "Medien");
    texts.setText(7, "Dateien");
    playlist.countRefresh();
    EXPECT_EQ(playlist.column0Caption(), "Medien   (Dateien 12)");
}

TEST_F(Fixture, FileTypeIconRule)
{
    // An unknown, empty or absent extension gives 9, which is also the icon of MOD. A dot in a
    // folder name, as in /m.d/noext, starts no extension.
    struct {
        const char *path;
        int icon;
    } cases[] = {{"/m/song.mp3", 3}, {"/m/song.MP3", 3}, {"/m/a.aac", 0}, {"/m/list.pls", 16},
                 {"/m/x", 9},        {"/m/x.", 9},       {"/m/x.flac", 9}, {"/m.d/noext", 9},
                 {"/m/a.xm", 10}};
    for (const auto &c : cases)
        EXPECT_EQ(playlist.fileTypeIconIndex(QString::fromLatin1(c.path)), c.icon) << c.path;
}

TEST_F(Fixture, RowDataComesFromTheThreeLists)
{
    add("/m/My_Song.mp3", "Party");
    add("/m/My_Song.mp3");
    playlist.countRefresh();
    EXPECT_EQ(playlist.rowCaption(0), "My Song");
    EXPECT_EQ(playlist.rowListName(0), "Party");
    EXPECT_EQ(playlist.rowIcon(0), 3);
    EXPECT_EQ(playlist.rowCaption(1), "My Song"); // duplicates are separate rows
    EXPECT_EQ(playlist.rowListName(1), "");
    EXPECT_EQ(playlist.rowCaption(2), ""); // beyond the end: nothing
}

TEST_F(Fixture, NameRebuildAppliesChangedRules)
{
    add("/m/My_Song.mp3");
    add("/m/Other_One.wav");
    playlist.countRefresh();
    DisplayNameRules rules;
    rules.underscoreWithSpace = false;
    playlist.setRules(rules);
    playlist.nameRebuild();
    EXPECT_EQ(playlist.displayNames(), QStringList({"My_Song", "Other_One"}));
    playlist.list().exchangeEntries(0, 1);
    playlist.rowRefresh(0);
    EXPECT_EQ(playlist.displayNames().at(0), "Other_One");
}

TEST_F(Fixture, SuspendedUpdatesReachTheViewOnce)
{
    QSignalSpy counts(&playlist, &VirtualPlaylist::rowCountChanged);
    QSignalSpy rows(&playlist, &VirtualPlaylist::rowsChanged);
    {
        // The signals are held back until the guard is destroyed at the closing brace, so a
        // hundred refreshes become one change from 0 to 100.
        VirtualPlaylist::UpdateGuard outer(playlist);
        for (int i = 0; i < 100; ++i) {
            add(QStringLiteral("/m/%1.mp3").arg(i));
            playlist.countRefresh();
        }
        EXPECT_EQ(counts.count(), 0);
    }
    ASSERT_EQ(counts.count(), 1);
    EXPECT_EQ(counts.at(0).at(0).toInt(), 0);
    EXPECT_EQ(counts.at(0).at(1).toInt(), 100);
    EXPECT_EQ(rows.count(), 1);
}

TEST_F(Fixture, SelectionStaysOnRowIndices)
{
    for (int i = 0; i < 5; ++i)
        add(QStringLiteral("/m/%1.mp3").arg(i));
    playlist.countRefresh();
    playlist.selection().setSelected(1, true);
    playlist.selection().setSelected(3, true);
    // The entry moves from 3 to 0, but the selection marks rows and not entries, so rows 1 and 3
    // stay marked.
    playlist.list().moveEntry(3, 0);
    EXPECT_TRUE(playlist.selection().isSelected(1));
    EXPECT_TRUE(playlist.selection().isSelected(3));
    EXPECT_EQ(playlist.selection().selectedCount(), 2);
    EXPECT_EQ(playlist.selection().nextSelected(2), 3);

    // Rows cut off by a smaller count lose their selection.
    playlist.list().deleteEntry(4);
    playlist.list().deleteEntry(3);
    playlist.countRefresh();
    EXPECT_EQ(playlist.selection().selectedCount(), 1);
    EXPECT_EQ(playlist.selection().selectedRows(), std::vector<int>({1}));
}

TEST_F(Fixture, ModelServesRowsAndHeaderWithoutCopies)
{
    QVector<QIcon> icons(20);
    PlaylistModel model(playlist, icons, &texts);
    // The spy must exist before the refresh. Two added entries arrive as one insertion, and
    // clearing the list later gives one removal.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    add("/m/a_b.mp3", "L");
    add("/m/c.wav");
    playlist.countRefresh();
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.data(model.index(0, 0), Qt::DisplayRole).toString(), "a b");
    EXPECT_EQ(model.data(model.index(0, 1), Qt::DisplayRole).toString(), "L");
    EXPECT_EQ(model.data(model.index(0, 1), Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
              "Media Names   (Total Files 2)");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "List Name");

    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    playlist.list().clear();
    playlist.countRefresh();
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(model.rowCount(), 0);
}

} // namespace
