// The auto playlister in the main window: the settings load drives the
// watcher, and the window goes away cleanly while it watches.
#include "app/main_form.h"
#include "autoplaylister/auto_playlister.h"
#include "autoplaylister/fsnotify.h"
#include "playlist/playlist_model.h"

#include "main_window_fixture.h"
#include "pump.h"

#include <QPointer>
#include <gtest/gtest.h>

using namespace tarvo;
using namespace tarvo::testing;

namespace {

struct MainWindowAutoPlaylister : MainWindowTest {
    TestFolder downloads;

    MainWindowAutoPlaylister() : MainWindowTest(MainWindowOptions().collectingErrors()) {}
    ~MainWindowAutoPlaylister() override { close(); } // before the watched folder goes

    void openWatching(bool enabled)
    {
        writeSettings(enabled);
        open();
        EXPECT_TRUE(untilWatching(*form->AutoPlaylisterChange));
    }
    void writeSettings(bool enabled)
    {
        folder.write("tarvo.ini", "[AutoPlaylister]\r\nenabled=" + QByteArray(enabled ? "1" : "0") +
                                       "\r\ndir=" + QFile::encodeName(downloads.path()) +
                                       "\r\nadd_curr_playlist=1\r\n");
    }
    static QString caption(TfrmMain &form)
    {
        return form.playlistModel().headerData(0, Qt::Horizontal, Qt::DisplayRole).toString();
    }
};

TEST_F(MainWindowAutoPlaylister, ANewFileAppearsInThePlaylist)
{
    downloads.write("before.mp3");
    openWatching(true);
    ASSERT_NE(form->AutoPlaylisterChange, nullptr);
    EXPECT_TRUE(form->AutoPlaylisterChange->active());
    EXPECT_TRUE(form->AutoPlaylisterChange->subTree());
    EXPECT_EQ(form->AutoPlaylisterChange->filters(), TNotifyFilters(cFileName));
    EXPECT_EQ(form->AutoPlaylisterChange->path(), downloads.path());
    EXPECT_EQ(form->autoPlaylister().knownFiles().size(), 1);

    const QString song = downloads.write("new/song.mp3", "x");
    ASSERT_TRUE(pumpUntil([&] { return form->state().playlist.count() == 1; }));
    EXPECT_EQ(form->state().playlist.list().paths(), QStringList{song});
    EXPECT_EQ(caption(*form), "Media Names   (Total Files 1)");
    EXPECT_TRUE(errors.isEmpty());

    // Apply in the Options dialog with the auto playlister switched off.
    writeSettings(false);
    form->settingsLoad();
    EXPECT_FALSE(form->AutoPlaylisterChange->active());
    downloads.write("later.mp3", "x");
    pumpFor(300);
    EXPECT_EQ(form->state().playlist.count(), 1);
}

TEST_F(MainWindowAutoPlaylister, ClosingWhileAnEventWaitsForTheWindowIsClean)
{
    openWatching(true);
    QPointer<TThNotifyWalker> worker = form->AutoPlaylisterChange->worker();
    ASSERT_TRUE(worker);
    downloads.write("song.mp3", "x");
    // The worker hands the change over and waits; the window is not
    // handling events, then goes away.
    QThread::msleep(300);
    close();
    EXPECT_TRUE(worker.isNull());
    pumpFor(100);
    EXPECT_TRUE(errors.isEmpty());
}

// The watched folder links to a large folder elsewhere: the window goes
// while its watcher walks the link and a change's scan runs, and nothing of
// either outlives it.
TEST_F(MainWindowAutoPlaylister, ClosingWhileTheWatcherWalksALinkAndAScanRunsIsClean)
{
    TestFolder large;
    for (int i = 0; i < 3000; ++i)
        large.write(QStringLiteral("artist%1/album%2/%3.mp3").arg(i % 30).arg(i % 7).arg(i), "x");
    ASSERT_TRUE(QFile::link(large.path(), downloads.path() + "linked"));
    writeSettings(true);
    open();
    AutoPlaylister &autoPlaylister = form->autoPlaylister();
    // The known files are walked off this thread: once they are in, the
    // watcher is as far as the file below needs.
    autoPlaylister.knownFiles();
    downloads.write("song.mp3", "x");
    ASSERT_TRUE(pumpUntil([&] { return autoPlaylister.scanPending(); }));
    QPointer<TThNotifyWalker> worker = form->AutoPlaylisterChange->worker();
    close();
    EXPECT_TRUE(worker.isNull());
    pumpFor(100);
    EXPECT_TRUE(errors.isEmpty());
}

} // namespace
