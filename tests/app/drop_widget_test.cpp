#include "app/main_form.h"
#include "playlist/playlist_model.h"
#include "playlist/playlist_view.h"
#include "platform/single_instance.h"

#include "platform/native_path.h"

#include "main_window_fixture.h"
#include "native_names.h"
#include "pump.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QDragEnterEvent>
#include <QFile>
#include <QLabel>
#include <QSet>
#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>

#include <future>

using namespace tarvo;
using tarvo::testing::MainWindowOptions;
using tarvo::testing::MainWindowTest;

namespace {

// Drops a uri-list at a point of the playlist's viewport, as a file manager does.
void dropUrls(PlaylistView *view, QList<QUrl> urls, QPoint at)
{
    QMimeData mime;
    urls << QUrl(QStringLiteral("https://example.org/not-a-file.mp3"));
    mime.setUrls(urls);
    QWidget *target = view->viewport();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

void dropUris(PlaylistView *view, const QStringList &files, QPoint at)
{
    QList<QUrl> urls;
    for (const QString &f : files)
        urls << QUrl::fromLocalFile(f);
    dropUrls(view, urls, at);
}

struct DesktopDrop : MainWindowTest {
    DesktopDrop() : MainWindowTest(MainWindowOptions().withIni("[Settings]\r\ndrag_n_drop=1\r\n").shown()) {}
};

TEST_F(DesktopDrop, FilesGoWhereTheDropPositionSays)
{
    QStringList files;
    for (const char *name : {"a.mp3", "b.mp3", "c.mp3", "d.wav", "e.mp3"})
        files << folder.write(QStringLiteral("music/") + QString::fromLatin1(name));
    TfrmMain &window = *open();
    PlaylistView *view = window.LstMusicList;

    dropUris(view, files.mid(0, 3), QPoint(10, 5));
    EXPECT_EQ(window.state().playlist.list().paths(), files.mid(0, 3));

    // Onto the second row: inserted there, in the order given.
    const QRect second = view->visualRect(window.playlistModel().index(1, 0));
    dropUris(view, files.mid(3, 2), second.center());
    EXPECT_EQ(window.state().playlist.list().paths(),
              QStringList({files[0], files[3], files[4], files[1], files[2]}));
    EXPECT_EQ(window.state().playlist.column0Caption(), "Media Names   (Total Files 5)");
}

// A file manager writes a name that is not UTF-8 as its bytes, percent-encoded.
TEST_F(DesktopDrop, NamesThatAreNotUtf8ArriveUnderTheirOwnBytes)
{
    const QString latin1 = tarvo::testing::makeNativeFile(folder.path(), "music/" + tarvo::testing::kLatin1Name);
    TARVO_SKIP_WITHOUT_NATIVE_NAMES(latin1);
    TfrmMain &window = *open();
    const QUrl url = QUrl::fromEncoded("file://" + nativePath(latin1).toPercentEncoding("/"));
    ASSERT_EQ(url.toLocalFile(), QFile::decodeName(nativePath(latin1))); // what Qt alone would make of it
    dropUrls(window.LstMusicList, {url}, QPoint(10, 5));
    EXPECT_EQ(window.state().playlist.list().paths(), QStringList{latin1});
    EXPECT_EQ(window.state().playlist.displayNames(), QStringList{QStringLiteral("café")});
}

// A dropped folder brings the media files under it, as on the command line;
// they are looked for on the playlist's worker, and what the user does next
// finds them in place.
TEST_F(DesktopDrop, AFolderBringsTheMediaFilesUnderIt)
{
    const QString kept = folder.write("music/kept.mp3");
    const QString album = folder.mkdir("music/album");
    const QString track = folder.write("music/album/track.wav");
    folder.write("music/album/cover.txt"); // not a media file
    folder.mkdir("music/album/disc 2");
    const QString deeper = folder.write("music/album/disc 2/deeper.mp3");
    const QString loose = folder.write("music/loose.mp3");
    TfrmMain &window = *open();
    dropUris(window.LstMusicList, {kept}, QPoint(10, 5));

    // Onto the first row, with drop position 1: there, in the order dropped.
    const QRect first = window.LstMusicList->visualRect(window.playlistModel().index(0, 0));
    dropUris(window.LstMusicList, {album, loose}, first.center());
    EXPECT_TRUE(window.state().playlist.work().pending());
    const QStringList paths = window.state().playlist.list().paths(); // waits for the walk
    ASSERT_EQ(paths.size(), 4);
    EXPECT_EQ(QSet<QString>(paths.begin(), paths.begin() + 2), QSet<QString>({track, deeper}));
    EXPECT_EQ(paths.mid(2), QStringList({loose, kept}));
    EXPECT_EQ(window.state().playlist.column0Caption(), "Media Names   (Total Files 4)");

    // The walk's progress, whose total is not known before it ends.
    emit window.state().playlist.work().progress(1200, 0);
    EXPECT_EQ(window.lblMessage->text(), "Looking for media files: 1200 found");
}

// Files named on the command line, and those a later start hands over, are
// added as a drop over no row would add them; folders bring their files.
struct CommandLine : MainWindowTest {
    CommandLine() : MainWindowTest(MainWindowOptions().withIni("[Settings]\r\ndrag_n_drop=2\r\n")) {} // at the top
};

TEST_F(CommandLine, PathsOfThisAndOfLaterStartsJoinTheOpenWindow)
{
    const QString first = folder.write("music/first.mp3");
    const QString album = folder.mkdir("music/album");
    const QString track = folder.write("music/album/track.wav");
    TfrmMain &form = *open();

    form.openCommandLinePaths({first});
    EXPECT_EQ(form.state().playlist.count(), 0); // once the event loop runs
    ASSERT_TRUE(tarvo::testing::pumpUntil([&] { return form.state().playlist.count() == 1; }));

    SocketInstanceChannel instance(folder.path() + "run/");
    ASSERT_EQ(instance.claim({}), InstanceChannel::Claim::Listening);
    instance.setReceiver([&form](const QStringList &paths) { form.takeHandedOverPaths(paths); });
    auto later = std::async(std::launch::async, [&] {
        return SocketInstanceChannel(folder.path() + "run/").claim({album});
    });
    ASSERT_TRUE(tarvo::testing::pumpUntil([&] { return form.state().playlist.count() == 2; }));
    EXPECT_EQ(later.get(), InstanceChannel::Claim::HandedOver);
    EXPECT_EQ(form.state().playlist.list().paths(), QStringList({track, first}));
    EXPECT_TRUE(form.isVisible()); // brought forward

    // While a dialog waits for an answer, handed-over paths wait too.
    QDialog question(&form);
    question.setModal(true);
    question.show();
    form.takeHandedOverPaths({first});
    QTest::qWait(400);
    EXPECT_EQ(form.state().playlist.count(), 2);
    question.hide();
    EXPECT_TRUE(tarvo::testing::pumpUntil([&] { return form.state().playlist.count() == 3; }));

    // Handed over by anyone, a path is cleaned as the command line cleans
    // it (never a second spelling of one file); a relative one, which names
    // nothing without the sender's folder, is left out.
    form.takeHandedOverPaths({album + "/../first.mp3", "first.mp3", "file://" + album + "/./track.wav"});
    ASSERT_TRUE(tarvo::testing::pumpUntil([&] { return form.state().playlist.count() == 5; }));
    EXPECT_EQ(form.state().playlist.list().paths().count(first), 3);
    EXPECT_EQ(form.state().playlist.list().paths().count(track), 2);
}

// A later start without files (the menu entry) brings the open window back,
// minimised or not, adding nothing.
TEST_F(CommandLine, ALaterStartWithoutPathsBringsTheWindowForward)
{
    TfrmMain &form = *open();
    SocketInstanceChannel instance(folder.path() + "run/");
    ASSERT_EQ(instance.claim({}), InstanceChannel::Claim::Listening);
    instance.setReceiver([&form](const QStringList &paths) { form.takeHandedOverPaths(paths); });
    form.show();
    form.showMinimized();
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    auto later = std::async(std::launch::async, [&] { return SocketInstanceChannel(folder.path() + "run/").claim({}); });
    ASSERT_TRUE(tarvo::testing::pumpUntil([&] { return later.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 10000));
    EXPECT_EQ(later.get(), InstanceChannel::Claim::HandedOver);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form, 5000));
    EXPECT_FALSE(form.isMinimized());
    EXPECT_EQ(form.state().playlist.count(), 0);
}

} // namespace
