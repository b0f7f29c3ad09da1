// The information panel, the hover line and the two commands in the main
// window, with a stand-in resource plug-in giving the durations.
#include "tag_fixtures.h"
#include "media_tools.h"
#include "tag_tools.h"
#include "app/main_form.h"
#include "mainwindow/active_label.h"
#include "playlist/playlist_view.h"
#include "support/main_window_fixture.h"
#include "support/pump.h"
#include "tags/hover_reader.h"
#include "tags/id3_file.h"
#include "tags/id3_form.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QMouseEvent>
#include <QTableWidget>
#include <QSemaphore>
#include <QTimer>
#include <gtest/gtest.h>

using namespace tarvo;
using tarvo::testing::appendEntry;
using tarvo::testing::audioBytes;
using tarvo::testing::MainWindowOptions;
using tarvo::testing::MainWindowTest;
using tarvo::testing::pumpUntil;
using tarvo::testing::RawTag;

namespace {

// Runs the main window on real files and checks what the information panel, the hover line and the
// tag editor show, and which files are left on disk. Tests add entries to the open window, then
// select rows, send mouse events or trigger a command, and compare the label texts. Tags of slow
// files are read in the background and arrive through the event loop, so such tests pump events
// before they look. The editor is modal, so a timer set beforehand works it from inside its own
// loop.
class TagsWindowTest : public MainWindowTest {
protected:
    // The window is opened here, so tests start with it shown and its list empty. A test that
    // needs files in place before the start uses MainWindowTest itself.
    TagsWindowTest()
        : MainWindowTest(MainWindowOptions()
                             .withResourcePlugin(QStringLiteral(TARVO_TEST_BIN_DIR "/tags_plugin/resource.tvr"))
                             .shown())
    {
        open();
    }

    // name_N.mp3 lasts N seconds (the stand-in plug-in reads the name).
    int add(const QString &name, const QByteArray &tag = QByteArray(), const QString &dir = "music/")
    {
        // The folder and the name are joined as they are, so dir must end with a slash.
        const QString path = folder.write(dir + name, audioBytes(900) + tag);
        return appendEntry(form->state().playlist, path);
    }

    // The six lines are compared together, so a line left over from an earlier entry makes a test
    // fail.
    QStringList panel() const
    {
        return {form->lblTitle->text(),  form->lblArtist->text(), form->lblAlbum->text(),
                form->lblYear->text(),   form->lblLength->text(), form->lblPath->text()};
    }

    // Item views take mouse events on their viewport, so the position is relative to it and not to
    // the list widget. No button is given, which makes this a hover and not a drag.
    void moveOver(QWidget *viewport, QPoint pos)
    {
        QMouseEvent move(QEvent::MouseMove, pos, viewport->mapToGlobal(pos), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
    }

    // Hides the fixture's method of the same name, because tests here ask for a row right after
    // adding it.
    QPoint rowCentre(int row)
    {
        QApplication::processEvents(); // the view learns the row count
        return MainWindowTest::rowCentre(row);
    }
};

TEST_F(TagsWindowTest, ClickingAnEntryShowsItsTagLengthAndFolder)
{
    // A neighbour with a different length: if the wrong row were read, the panel would say 00:10.
    add("first_10.mp3");
    const int row = add("song_125.mp3", RawTag{"Song", "Band", "Album", "1999", "", 0, ' '}.bytes());
    // The lengths come from the plug-in, so a failed load is reported here and not as a wrong
    // length.
    ASSERT_TRUE(form->resourcePlugin().isLoaded());
    const QPoint at = rowCentre(row);
    QWidget *viewport = form->LstMusicList->viewport();
    QMouseEvent press(QEvent::MouseButtonPress, at, viewport->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // The last button argument is the state after the event: held for the press, none for the
    // release.
    QMouseEvent release(QEvent::MouseButtonRelease, at, viewport->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &press);
    QApplication::sendEvent(viewport, &release);
    // Nothing calls refreshInfoPanel here; the click alone must fill the panel. 125 seconds are 2
    // minutes and 5 seconds.
    EXPECT_EQ(panel(), (QStringList{"Title: Song", "Artist: Band", "Album: Album", "Year: 1999",
                                    "Length: 02:05", "Path: " + folder.path() + "music/"}));
}

TEST_F(TagsWindowTest, SeveralSelectedFilesAndKeyRelease)
{
    const int a = add("a_60.mp3");
    const int b = add("b_60.mp3");
    const int c = add("c_125.mp3");
    select({a, b, c}, c);
    // Keys go to the list widget itself, unlike the mouse events. The release has to refresh the
    // panel, as no click is sent.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Down, Qt::ShiftModifier);
    QApplication::sendEvent(form->LstMusicList, &release);
    // The total is added up in the background; the line shows its prefix
    // until then.
    EXPECT_EQ(form->lblLength->text(), "Length: ");
    EXPECT_TRUE(pumpUntil([&] { return form->lblLength->text() != "Length: "; }));
    // 60 + 60 + 125 is 245 seconds, which is 04:05. With several files selected the other lines
    // fall back to their bare captions, the path included.
    EXPECT_EQ(panel(), (QStringList{"Title:", "Artist:", "Album:", "Year:", "Length: 04:05", "Path:"}));
}

TEST_F(TagsWindowTest, TheSwitchTurnsReadingOffAndKeepsThePath)
{
    const int row = add("song_30.mp3", RawTag{"Song"}.bytes());
    ASSERT_TRUE(form->mnuEnableID3Read->isChecked());
    EXPECT_EQ(form->mnuEnableID3Read->text(), "Enable ID3 Read");
    EXPECT_EQ(form->mnuEnableID3Read->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F3));
    // A shortcut works through the widgets its action was added to, so the window itself must hold
    // the action.
    EXPECT_TRUE(form->actions().contains(form->mnuEnableID3Read));

    select({row}, row);
    form->refreshInfoPanel();
    // Kept to show that the switch leaves the path line alone while it empties the others.
    const QString path = form->lblPath->text();
    EXPECT_EQ(form->lblTitle->text(), "Title: Song");

    form->mnuEnableID3Read->trigger();
    EXPECT_FALSE(form->mnuEnableID3Read->isChecked());
    form->refreshInfoPanel();
    EXPECT_EQ(panel(), (QStringList{"Title:", "Artist:", "Album:", "Year:", "Length: ", path}));
    form->setMessage("kept");
    form->showHoverSummary(row);
    // With reading off, a hover must not touch the message at all; clearing it would be wrong too.
    EXPECT_EQ(form->lblMessage->text(), "kept");

    // The command turned reading off through its action; here the handler is called directly and
    // must turn it on again and tick the action.
    form->mnuEnableID3ReadClick();
    EXPECT_TRUE(form->mnuEnableID3Read->isChecked());
    form->refreshInfoPanel();
    EXPECT_EQ(form->lblTitle->text(), "Title: Song");
}

TEST_F(TagsWindowTest, TheLongPathIsCutToThePanel)
{
    // 24 characters twelve times give 288, far more than the panel can show.
    const QString deep = QString("a-very-long-folder-name/").repeated(12);
    const int row = add("x_1.mp3", QByteArray(), deep);
    select({row}, row);
    form->refreshInfoPanel();
    const QString shown = form->lblPath->text();
    const QString full = "Path: " + folder.path() + deep;
    EXPECT_LT(shown.size(), full.size());
    // The text is cut at its end with nothing put in place of the rest.
    EXPECT_TRUE(full.startsWith(shown));
    const QFontMetrics metrics(form->lblPath->font());
    EXPECT_LE(metrics.horizontalAdvance(shown), 308);
    // One more character would pass 308 pixels, so the cut is the longest that fits and not merely
    // a short one.
    EXPECT_GT(metrics.horizontalAdvance(full.left(shown.size() + 1)), 308);
}

TEST_F(TagsWindowTest, HoverLinesOfBothLists)
{
    const int tagged = add("t_1.mp3", RawTag{"Song", "Band", "Live", "1999"}.bytes());
    const int tagless = add("n_1.mp3");
    QWidget *viewport = form->LstMusicList->viewport();
    const QString summary = "[Artist:] Band*---*[Title:] Song*---*[Album:] Live*---*[Year:] 1999";

    moveOver(viewport, rowCentre(tagged));
    EXPECT_EQ(form->lblMessage->text(), summary);
    moveOver(viewport, rowCentre(tagless));
    EXPECT_EQ(form->lblMessage->text(), "");
    // The line is already empty, so it gets a text first; otherwise the next check could not tell
    // clearing from doing nothing.
    form->setMessage("x");
    moveOver(viewport, QPoint(5, viewport->height() - 2)); // below the rows
    EXPECT_EQ(form->lblMessage->text(), "");
    form->setMessage("x");
    QEvent leave(QEvent::Leave);
    // Leaving is sent to the list widget, not to its viewport.
    QApplication::sendEvent(form->LstMusicList, &leave);
    EXPECT_EQ(form->lblMessage->text(), "");

    // The file list: row r is the file list path r + 1.
    QTableWidget *files = form->LstMusicListAll;
    files->setRowCount(1);
    // The item shows a bare name without a folder, so the summary below has to come from the path
    // appended to the file list.
    files->setItem(0, 0, new QTableWidgetItem("t_1.mp3"));
    form->state().playlist.list().appendFileListPath(form->state().playlist.list().pathAt(tagged));
    moveOver(files->viewport(), files->visualItemRect(files->item(0, 0)).center());
    EXPECT_EQ(form->lblMessage->text(), summary);
    moveOver(files->viewport(), QPoint(5, files->viewport()->height() - 2));
    EXPECT_EQ(form->lblMessage->text(), "");
}

TEST_F(TagsWindowTest, TheHoverLineNeverGrowsPastTheMessageBar)
{
    // W is a wide letter, and 30 characters fill an ID3v1 slot, so the line comes out about as
    // long as such a tag can make it.
    const int row = add("w_1.mp3", RawTag{QByteArray(30, 'W'), QByteArray(30, 'W'), QByteArray(30, 'W'), "9999"}.bytes());
    // Starts wider than the limit, so the summary has to bring the bar down to 675; a bar that was
    // simply left alone fails.
    form->lblMessage->resize(900, form->lblMessage->height());
    form->showHoverSummary(row);
    const QFontMetrics metrics(form->lblMessage->font());
    // Proves that the text really needs more than the bar has; with a narrow font the width check
    // would show nothing.
    ASSERT_GT(metrics.horizontalAdvance(form->lblMessage->text()), 675);
    EXPECT_EQ(form->lblMessage->width(), 675);
    EXPECT_TRUE(form->lblMessage->text().startsWith("[Artist:] WWW"));
}

TEST_F(TagsWindowTest, AnEmptyHoverLineLeavesTheMessageBarItsWidth)
{
    const int tagless = add("n_1.mp3");
    QWidget *viewport = form->LstMusicList->viewport();
    moveOver(viewport, rowCentre(tagless));
    ASSERT_EQ(form->lblMessage->text(), "");
    // A bar fitted to its text would have shrunk to nothing here.
    EXPECT_EQ(form->lblMessage->width(), 675);

    // A later message of another control has the whole bar to show in.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(form->picUp, &enter);
    const QString text = "Left Click: Moves selected Up, Right Click: Moves selected to Top.";
    EXPECT_EQ(form->lblMessage->text(), text);
    EXPECT_EQ(form->lblMessage->width(), 675);
    // Measured against the contents rectangle, since a frame or margin takes away from the width.
    EXPECT_LE(QFontMetrics(form->lblMessage->font()).horizontalAdvance(text),
              form->lblMessage->contentsRect().width());
}

TEST_F(TagsWindowTest, TheHoverLineFollowsTheMouseUnlessADragHasItsAnchor)
{
    const int tagged = add("t_1.mp3", RawTag{"Song", "Band", "Live", "1999"}.bytes());
    const int other = add("o_1.mp3", RawTag{"Other"}.bytes());
    QWidget *viewport = form->LstMusicList->viewport();
    const QPoint below(5, viewport->height() - 2);
    // Sends a press or release of the left button. The held buttons differ because they tell the
    // state after the event.
    auto button = [&](QEvent::Type type, QPoint at) {
        QMouseEvent e(type, at, viewport->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &e);
    };
    // A move has no button of its own; the left one appears only as held, which is what tells a
    // drag from the hover in moveOver().
    auto dragOver = [&](QPoint at) {
        QMouseEvent e(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(viewport, &e);
    };

    // The left button went down over no row: no anchor, the line follows.
    button(QEvent::MouseButtonPress, below);
    form->setMessage("x");
    dragOver(rowCentre(tagged));
    // The button is held here as well, so a held button alone must not silence the line; what
    // counts is the row it went down on.
    EXPECT_EQ(form->lblMessage->text(),
              "[Artist:] Band*---*[Title:] Song*---*[Album:] Live*---*[Year:] 1999");
    button(QEvent::MouseButtonRelease, rowCentre(tagged));

    // Down over a row: the drag moves entries and the line is left alone.
    button(QEvent::MouseButtonPress, rowCentre(tagged));
    form->setMessage("kept");
    dragOver(rowCentre(other));
    EXPECT_EQ(form->lblMessage->text(), "kept");
    button(QEvent::MouseButtonRelease, rowCentre(other));
    // The first entry now sits in the second row, so the message was kept during a real move and
    // not because nothing happened.
    EXPECT_EQ(form->state().playlist.list().pathAt(other), folder.path() + "music/t_1.mp3")
        << "the drag moved the entry";

    // Released: hovering shows the line again.
    moveOver(viewport, rowCentre(tagged));
    // The other file has moved up into the first row. It has no artist, so nothing stands between
    // the caption and the separator.
    EXPECT_TRUE(form->lblMessage->text().startsWith("[Artist:] *---*[Title:] Other"));
}

// Files tagged only with ID3v2, built byte by byte and written by ffmpeg: the
// panel, the hover line and the editor show the tag in full.
TEST_F(TagsWindowTest, FilesWithOnlyAnId3v2TagShowItInThePanelAndTheEditor)
{
    using enum tarvo::testing::Id3v2Text;
    const QString title = QString::fromUtf8("\xC4\xB2sselmeer \xE6\x9D\xB1\xE4\xBA\xAC"); // Ĳsselmeer 東京
    // 43 characters, more than the 30 of an ID3v1 slot, so a cut text would be noticed.
    const QString album = "An Album Name Longer Than Thirty Characters";
    QList<std::pair<const char *, QString>> files;
    files.append({"byte by byte",
                  folder.write("music/built_125.mp3",
                               tarvo::testing::id3v2Tag(3, {tarvo::testing::id3v2TextFrame(3, "TIT2", Utf16, title),
                                                            tarvo::testing::id3v2TextFrame(3, "TPE1", Utf16, "Band"),
                                                            tarvo::testing::id3v2TextFrame(3, "TALB", Utf16, album),
                                                            tarvo::testing::id3v2TextFrame(3, "TYER", Latin1, "2004")}) +
                                   tarvo::testing::mpegFrames(10))});
    // An empty answer means that the tool is there. Without it the test still runs on the file
    // built by hand.
    if (tarvo::testing::missingTagger("ffmpeg", "ffmpeg").isEmpty()) {
        const QString source = folder.write("source.mp3", tarvo::testing::mpegFrames(20));
        const QString made = folder.path() + "music/ffmpeg_125.mp3";
        // Copies the audio without encoding it again and lets ffmpeg write the tag. An empty
        // result is success, any other text says what failed.
        ASSERT_EQ(tarvo::testing::runTagger("ffmpeg", {"-v", "error", "-i", source, "-c", "copy", "-metadata",
                                                       "title=" + title, "-metadata", "artist=Band", "-metadata",
                                                       "album=" + album, "-metadata", "date=2004", made}),
                  "");
        files.append({"ffmpeg", made});
    }
    for (const auto &[name, path] : files) {
        SCOPED_TRACE(name);
        const int row = appendEntry(form->state().playlist, path);
        select({row}, row);
        form->refreshInfoPanel();
        EXPECT_EQ(panel(), (QStringList{"Title: " + title, "Artist: Band", "Album: " + album, "Year: 2004",
                                        "Length: 02:05", "Path: " + folder.path() + "music/"}));
        form->showHoverSummary(row);
        EXPECT_EQ(form->lblMessage->text(),
                  "[Artist:] Band*---*[Title:] " + title + "*---*[Album:] " + album + "*---*[Year:] 2004");

        QStringList shown;
        // Must be set before the command is triggered: trigger() returns only once the editor is
        // closed, and the timer fires inside the editor's event loop.
        QTimer::singleShot(0, [&] {
            auto *editor = qobject_cast<TID3Form *>(QApplication::activeModalWidget());
            // A failed ASSERT leaves only this lambda. The list shown then stays empty, and the
            // comparison after trigger() fails too.
            ASSERT_NE(editor, nullptr);
            shown = {editor->txtTitle->text(), editor->txtArtist->text(), editor->txtAlbum->text(),
                     editor->txtYear->text()};
            // Without this the editor would stay open and trigger() would not come back.
            editor->cmdExit->click();
        });
        form->mnuID3->trigger();
        EXPECT_EQ(shown, (QStringList{title, "Band", album, "2004"}));
    }
    EXPECT_TRUE(prompts.asked.isEmpty());
}

// A download's tags, which Tarvo reads by hand, show in the panel and the
// editor; a Save into it is refused with the reason, and the file keeps
// every byte.
TEST_F(TagsWindowTest, ADownloadShowsItsTagsAndRefusesASave)
{
    // Unlike the test above there is no file built by hand to fall back on, so the whole test is
    // skipped.
    if (const QString why = tarvo::testing::missingTagger("ffmpeg", "ffmpeg"); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const QString path = folder.path() + "music/download_61.mka";
    // ffmpeg does not create missing folders, and nothing else has been written to this one.
    QDir().mkpath(folder.path() + "music");
    ASSERT_EQ(tarvo::testing::runTagger("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "sine=duration=1", "-c:a",
                                                   "libopus", "-metadata", "title=Live at Home", "-metadata",
                                                   "artist=Band", "-metadata", "album=Sessions", "-metadata",
                                                   "date=2026", path}),
              "");
    const QByteArray before = folder.read("music/download_61.mka");
    const int row = appendEntry(form->state().playlist, path);
    select({row}, row);
    form->refreshInfoPanel();
    EXPECT_EQ(panel(), (QStringList{"Title: Live at Home", "Artist: Band", "Album: Sessions", "Year: 2026",
                                    "Length: 01:01", "Path: " + folder.path() + "music/"}));

    // Queued first, as the editor holds up trigger() until it is closed.
    QTimer::singleShot(0, [&] {
        auto *editor = qobject_cast<TID3Form *>(QApplication::activeModalWidget());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->txtTitle->text(), "Live at Home");
        // The edit turns Save on; click() on a button that is still off would do nothing, and no
        // refusal would be asked.
        editor->txtTitle->setText("Changed");
        editor->cmdSave->click();
        editor->cmdExit->click();
    });
    form->mnuID3->trigger();
    // front() needs at least one prompt, so the test stops here when the save was not refused.
    ASSERT_FALSE(prompts.asked.isEmpty());
    EXPECT_EQ(prompts.asked.front().text, "Tarvo can not write tags into .mka files.");
    EXPECT_EQ(folder.read("music/download_61.mka"), before);
}

TEST_F(TagsWindowTest, F3OpensTheEditorOnTheFocusedEntry)
{
    add("a_1.mp3");
    const int row = add("b_1.mp3", RawTag{"Bee"}.bytes());
    select({row}, row);
    EXPECT_EQ(form->mnuID3->text(), "Edit ID3 Tag");
    EXPECT_EQ(form->mnuID3->shortcut(), QKeySequence(Qt::Key_F3));
    EXPECT_TRUE(form->actions().contains(form->mnuID3));

    // No entry has the position -1, so the check below also fails when the timer's code never got
    // to the editor.
    int position = -1;
    QString title;
    QTimer::singleShot(0, [&] {
        // This form is the editor and hides the window's form for the rest of the lambda.
        auto *form = qobject_cast<TID3Form *>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        position = form->position();
        title = form->txtTitle->text();
        form->cmdExit->click();
    });
    form->mnuID3->trigger();
    // Row 1 of the list is position 2 in the editor.
    EXPECT_EQ(position, 2);
    EXPECT_EQ(title, "Bee");
}

// An edit made in the editor the F3 command opens reaches what other players
// read: only the year is changed, and the Japanese title stays whole in the
// file's own tag and in the panel.
TEST_F(TagsWindowTest, AnEditInTheEditorIsWhatPlayersRead)
{
    using namespace tarvo::testing;
    if (const QString why = missingMediaTools(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const QString japanese = QString::fromUtf8("\xE5\xA4\x9C\xE6\x98\x8E\xE3\x81\x91\xE3\x81\xAE\xE6\xAD\x8C");
    // The number is the tag version handed to mutagenTag: 3 for the MP3 file, 4 for the others.
    const std::pair<const char *, int> files[] = {{"id3v23.mp3", 3}, {"vorbis.flac", 4}, {"song.opus", 4}, {"song.m4a", 4}};
    folder.mkdir("media");
    for (const auto &[name, version] : files) {
        SCOPED_TRACE(name);
        const QString path = folder.path() + "media/" + name;
        ASSERT_EQ(makeMedia(path), "");
        ASSERT_EQ(mutagenTag(path, {{"title", japanese}, {"artist", "Band"}, {"album", "Album"}, {"date", "2001"},
                                    {"genre", "Rock"}}, version),
                  "");
        // Taken after tagging and before the edit, so the comparison covers the editor's save
        // alone.
        const QByteArray audio = audioPayload(path);
        const int row = appendEntry(form->state().playlist, path);
        select({row}, row);

        QTimer::singleShot(0, [&] {
            auto *editor = qobject_cast<TID3Form *>(QApplication::activeModalWidget());
            ASSERT_NE(editor, nullptr);
            EXPECT_EQ(editor->txtTitle->text(), japanese);
            // With the old year selected, the first digit replaces it. Otherwise the typing would
            // meet the four digits already in the box.
            editor->txtYear->selectAll();
            for (QChar c : QString("2024")) {
                QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
                QApplication::sendEvent(editor->txtYear, &press);
            }
            editor->cmdSave->click();
            editor->cmdExit->click();
        });
        form->mnuID3->trigger();

        // Two independent readers look at the saved file, so a tag that only one of them
        // understands is noticed.
        const QJsonObject read = mutagenRead(path);
        EXPECT_EQ(read.value("title").toString(), japanese);
        // Only the year is compared, because a date may go on with month and day.
        EXPECT_EQ(read.value("date").toString().left(4), "2024");
        const QJsonObject probed = ffprobeTags(path);
        EXPECT_EQ(probed.value("title").toString(), japanese);
        EXPECT_EQ(probed.value("date").toString().left(4), "2024");
        EXPECT_EQ(audioPayload(path), audio);
        // Both sides are true or false together: the MP3 file must end in an ID3v1 tag, and the
        // other types must not get one.
        EXPECT_EQ(folder.read(QString("media/") + name).right(128).startsWith("TAG"), QString(name).endsWith(".mp3"));
        // The row was shown nowhere in the panel before this, and the tag must now be the edited
        // one.
        form->refreshInfoPanel();
        EXPECT_EQ(form->lblTitle->text(), "Title: " + japanese);
        EXPECT_EQ(form->lblYear->text(), "Year: 2024");
    }
    EXPECT_TRUE(prompts.asked.isEmpty());
}

// A file on a slow file system is read for the hover line in the
// background: the window goes on answering, and a newer hover wins over a
// read still waiting for an older one.
TEST_F(TagsWindowTest, HoversOverSlowFilesAreReadInTheBackgroundAndTheNewestWins)
{
    const int slow = add("slow_1.mp3", RawTag{"Slow"}.bytes());
    const int fast = add("fast_1.mp3", RawTag{"Fast"}.bytes());
    const int later = add("later_1.mp3", RawTag{"Later"}.bytes());
    // Starts without permits, so a reader that asks for one waits until the test releases it.
    QSemaphore gate;
    // Atomic because a background thread counts up while the test reads it.
    std::atomic<int> slowReads{0};
    HoverTagReader &reader = form->hoverTagReader();
    // Everything but the fast file counts as slow, so the later file goes to the background as
    // well.
    reader.setSlowTest([](const QString &path) { return !path.contains("fast"); });
    // The lambda holds references to the gate and the counter, so no read may still be running
    // when this test ends. Only the slow file waits; the others are read at once.
    reader.setReader([&](const QString &path, Id3Tag &tag) {
        if (path.contains("slow")) {
            ++slowReads;
            gate.acquire();
        }
        return readTagFile(path, tag) == TagReadStatus::Found;
    });
    const QString empty;
    // Builds the summary of a file that has only a title; the captions stay when their values are
    // empty.
    auto line = [](const char *title) {
        return QString("[Artist:] *---*[Title:] %1*---*[Album:] *---*[Year:] ").arg(title);
    };
    struct Step {
        const char *name;
        int second; // hovered while the slow read waits
        const char *shown;
    };
    // The newer hover is once read in the background and once directly, and in both cases it must
    // win over the waiting read.
    const Step steps[] = {{"a slow file after it", later, "Later"}, {"a fast file after it", fast, "Fast"}};
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        form->setMessage(empty);
        form->showHoverSummary(slow);
        // Waits until the slow read has really begun. Otherwise the next hover could replace it
        // before it started, and nothing old would be left to come late.
        ASSERT_TRUE(pumpUntil([&] { return slowReads.load() == 1; }));
        EXPECT_EQ(form->lblMessage->text(), empty); // still waiting; the window answers
        form->showHoverSummary(step.second);
        // One permit lets exactly one waiting read finish, now that a newer hover exists.
        gate.release();
        EXPECT_TRUE(pumpUntil([&] { return form->lblMessage->text() == line(step.shown); }));
        // The right line may have been shown before the old read ended. Waiting for the reads and
        // then handling their events gives a late result its chance to overwrite the line, which
        // is what the last check rules out.
        reader.waitForDone();
        QApplication::processEvents();
        EXPECT_EQ(form->lblMessage->text(), line(step.shown)) << "the older hover's line came last";
        // The next round waits for a count of exactly 1.
        slowReads = 0;
    }
}

// A click on a file on a slow file system shows its folder and bare lines at
// once and the tag and length when they are read; a newer click wins.
TEST_F(TagsWindowTest, TheClickedFileOnASlowFileSystemIsReadInTheBackground)
{
    const int slow = add("slow_125.mp3", RawTag{"Slow", "Band"}.bytes());
    const int fast = add("fast_60.mp3", RawTag{"Fast", "Band"}.bytes());
    HoverTagReader &reader = form->panelTagReader();
    // The panel has a reader of its own, apart from the hover line's, so the slow test is set on
    // this one. The file reading itself is not replaced.
    reader.setSlowTest([](const QString &path) { return path.contains("slow"); });
    const QString folderLine = "Path: " + folder.path() + "music/";

    select({slow}, slow);
    form->refreshInfoPanel();
    // Checked before any event is handled, so this is what the click shows by itself.
    EXPECT_EQ(panel(), (QStringList{"Title:", "Artist:", "Album:", "Year:", "Length: ", folderLine}));
    EXPECT_TRUE(pumpUntil([&] { return form->lblTitle->text() == "Title: Slow"; }));
    // "Album:" without a space is a line not filled yet; "Album: " with one is a tag that was read
    // and has no album.
    EXPECT_EQ(panel(), (QStringList{"Title: Slow", "Artist: Band", "Album: ", "Year: ", "Length: 02:05", folderLine}));

    select({slow}, slow);
    form->refreshInfoPanel();
    select({fast}, fast);
    // No events are handled between the two refreshes, so the result of the slow read cannot be
    // shown before the newer choice is made.
    form->refreshInfoPanel(); // before the slow read could be shown
    const QStringList fastLines{"Title: Fast", "Artist: Band", "Album: ", "Year: ", "Length: 01:00", folderLine};
    // The fast file is read directly and needs no pumping.
    EXPECT_EQ(panel(), fastLines);
    // Lets the older read finish and deliver its result, which must then be dropped.
    reader.waitForDone();
    QApplication::processEvents();
    EXPECT_EQ(panel(), fastLines);
}


// Copies that killed tag saves left beside the files go when the window
// meets their folder: a hover over an entry, the list shown at start.
TEST_F(TagsWindowTest, LeftCopiesGoWhenAHoverMeetsTheirFolder)
{
    // The leftover's name is a dot, the name of the file it belongs to, a marked middle part and
    // the extension again.
    const QString hoveredCopy = folder.write("hovered/.song_40.mp3.tarvo-k1LLed.mp3", audioBytes(900));
    QFile::setPermissions(hoveredCopy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const int row = add("song_40.mp3", QByteArray(), "hovered/");
    // Only the mouse moves here; the entry is neither selected nor opened.
    moveOver(form->LstMusicList->viewport(), rowCentre(row));
    EXPECT_TRUE(pumpUntil([&] { return !QFileInfo::exists(hoveredCopy); }));
    // Only the copy may go; the file it was made from has to stay.
    EXPECT_TRUE(QFileInfo::exists(folder.path() + "hovered/song_40.mp3"));
}

using LeftCopiesAtStart = MainWindowTest;

// Built on the plain fixture, which leaves the window closed until open() is called, so the files
// can be there first.
TEST_F(LeftCopiesAtStart, GoForTheFoldersOfTheListShown)
{
    const QString listed = folder.write("listed/song.mp3", audioBytes(900));
    const QString listedCopy = folder.write("listed/.song.mp3.tarvo-k1LLed.mp3", audioBytes(900));
    QFile::setPermissions(listedCopy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The name of the list must match playlist_name in the settings below, or the start would show
    // no list and meet no folder.
    folder.write("Playlists/Mix.m3u", tarvo::testing::crlfLines({listed}));
    // Starting the window is the only action; no hover or click follows.
    open("[Settings]\r\nplaylist_name=Mix\r\nPlaylistMode=0\r\n");
    EXPECT_TRUE(pumpUntil([&] { return !QFileInfo::exists(listedCopy); }));
    EXPECT_TRUE(QFileInfo::exists(listed));
    // The list was really loaded, and the copy beside the file did not become an entry.
    EXPECT_EQ(form->state().playlist.list().count(), 1);
}

} // namespace
