/*
 * Drives the main window's playlist table through menu actions, keys, mouse input and hand-made
 * events, then checks the entry order, the selection and what the widgets show. The tests share a
 * fixture that opens a window in its constructor and keeps a pointer to its state. A typical test
 * fills the list with numbered paths, selects rows, acts on a widget, and compares the model
 * through order() and the view through expectViewInStep(). Entries are named after their starting
 * row, so an expected order reads as a list of those numbers.
 */
#include "app/main_form.h"
#include "mainwindow/active_label.h"
#include "playlist/playlist_view.h"

#include "main_window_fixture.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace tarvo;
using tarvo::testing::appendEntries;
using tarvo::testing::MainWindowTest;

namespace {

struct PlaylistWindow : MainWindowTest {
    // Set in the constructor from the opened window, so test bodies use it without a null check.
    AppState *s = nullptr;

    PlaylistWindow() { s = &open()->state(); }

    // Entries /m/0.mp3 to /m/<n-1>.mp3.
    void put(int n)
    {
        QStringList paths;
        for (int i = 0; i < n; ++i)
            paths << QStringLiteral("/m/%1.mp3").arg(i);
        putEntries(paths);
    }
    QStringList order() const
    {
        QStringList out;
        // Cuts the three characters of "/m/" and the four of ".mp3", seven in all: "/m/12.mp3" has
        // nine characters, so mid(3, 2) gives "12".
        for (const QString &p : s->playlist.list().paths())
            out << p.mid(3, p.size() - 7);
        return out;
    }
    std::vector<int> viewRows() const
    {
        std::vector<int> rows;
        for (const QModelIndex &i : form->LstMusicList->selectionModel()->selectedRows())
            rows.push_back(i.row());
        // Qt does not promise selectedRows() in row order, and the result is compared with an
        // ascending list.
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    // The view shows exactly the model's selection and focus.
    void expectViewInStep(const char *after)
    {
        // Lets posted events run first, so that updates the view has deferred are in place before
        // the comparison.
        QCoreApplication::processEvents();
        EXPECT_EQ(viewRows(), s->playlist.selection().selectedRows()) << after;
        const int focus = s->playlist.selection().focused();
        // A negative focus means that no row is focused; the view's current row is then left
        // unchecked.
        if (focus >= 0) {
            EXPECT_EQ(form->LstMusicList->currentIndex().row(), focus) << after;
        }
        EXPECT_EQ(form->LstMusicList->model()->rowCount(), s->playlist.count()) << after;
    }
    // Key tests need this: a widget gets keyboard focus only once its window is active.
    void showActive()
    {
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
};

TEST_F(PlaylistWindow, AfterEveryCommandTheViewShowsTheModelsSelection)
{
    put(10);
    select({2, 5, 7}, 5);
    expectViewInStep("start");
    // Each command works on the list and selection that the one before it left. RemoveAll has to
    // stay last, since it leaves no entries for another step to act on.
    const std::pair<QAction *, const char *> steps[] = {
        {form->mnuMoveSelectedTop, "top"},         {form->mnuMoveSelectedDown, "down"},
        {form->mnuMoveSelectedBottom, "bottom"},   {form->mnuMoveSelectedUp, "up"},
        {form->mnuInvertSelection, "invert"},      {form->mnuCloneSong, "clone"},
        {form->RemoveAllSelected, "delete"},       {form->mnuSelectAll, "select all"},
        {form->RemoveAllbutSelected, "delete unselected"}, {form->RemoveAll, "delete all"}};
    for (const auto &[action, name] : steps) {
        action->trigger();
        expectViewInStep(name);
    }
    EXPECT_EQ(s->playlist.count(), 0);
}

TEST_F(PlaylistWindow, EditingKeysInTheSearchBoxEditItsText)
{
    put(4);
    showActive();
    form->txtSearch->setFocus();
    form->txtSearch->setText("abc");
    // The cursor stands after "a", so Delete takes the "b" and leaves "ac".
    form->txtSearch->setCursorPosition(1);
    // Selected only after setText(), so the zero count below comes from the keystrokes. The count
    // of four entries shows that Delete did not reach the playlist.
    select({1, 2}, 1);
    QTest::keyClick(form->txtSearch, Qt::Key_Delete);
    EXPECT_EQ(form->txtSearch->text(), "ac");
    QTest::keyClick(form->txtSearch, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(form->txtSearch->selectedText(), "ac");
    EXPECT_EQ(s->playlist.count(), 4);
    EXPECT_EQ(s->playlist.selection().selectedCount(), 0) << "typing deselected; Ctrl+A did not select";

    // On the playlist the same keys are the commands.
    form->LstMusicList->setFocus();
    // Selects again because the typing cleared the selection. Delete then removes rows 1 and 2,
    // and Ctrl+A has entries 0 and 3 left to select.
    select({1, 2}, 1);
    QTest::keyClick(form->LstMusicList, Qt::Key_Delete);
    EXPECT_EQ(order(), QStringList({"0", "3"}));
    QTest::keyClick(form->LstMusicList, Qt::Key_A, Qt::ControlModifier);
    expectViewInStep("Ctrl+A");
    EXPECT_EQ(s->playlist.selection().selectedCount(), 2);
}

TEST_F(PlaylistWindow, HeaderClicksAlternateTheSortDirection)
{
    put(3);
    QHeaderView *header = form->LstMusicList->horizontalHeader();
    // The header is a scroll area, so the click goes to its viewport, at a point five pixels into
    // the section and halfway down.
    auto click = [&](int section) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(section) + 5, header->height() / 2));
    };
    form->show();
    // A click on the other column first: it must not use up the ascending turn of column 0, whose
    // first click still sorts upwards.
    click(1);
    EXPECT_EQ(order(), QStringList({"0", "1", "2"}));
    click(0);
    EXPECT_EQ(order(), QStringList({"0", "1", "2"}));
    EXPECT_EQ(s->playlist.headerImage(), s->resources.ascendingIcon());
    click(0);
    EXPECT_EQ(order(), QStringList({"2", "1", "0"}));
    EXPECT_EQ(s->playlist.headerImage(), s->resources.descendingIcon());
    click(0);
    EXPECT_EQ(order(), QStringList({"0", "1", "2"}));
}

TEST_F(PlaylistWindow, ArrowButtonsMoveAndRepeatWhileHeld)
{
    put(6);
    select({4}, 4);
    // The press alone moves entry 4 from row 4 to row 3, before any timer tick.
    QTest::mousePress(form->picUp, Qt::LeftButton);
    EXPECT_EQ(order(), QStringList({"0", "1", "2", "4", "3", "5"})) << "once at once";
    EXPECT_TRUE(form->TimerUp->isActive());
    EXPECT_EQ(form->TimerUp->interval(), 500);
    EXPECT_EQ(form->picUp->pixmap().toImage(), form->picUp_2.toImage());
    // Row 2 is reached by the timer's first tick. The wait before it is 500 ms, and later ticks
    // follow at 100 ms until the release stops the timer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return order().indexOf("4") == 2; }, 5000));
    EXPECT_EQ(form->TimerUp->interval(), 100);
    QTest::mouseRelease(form->picUp, Qt::LeftButton);
    EXPECT_FALSE(form->TimerUp->isActive());
    EXPECT_EQ(form->picUp->pixmap().toImage(), form->picUp_1.toImage());

    // Rows 0 and 1 still hold entries 0 and 1. The right button sends them to rows 4 and 5 in
    // reverse, 1 before 0, and leaves no repeat timer running.
    select({0, 1}, 1);
    QTest::mousePress(form->picDown, Qt::RightButton);
    QTest::mouseRelease(form->picDown, Qt::RightButton);
    EXPECT_EQ(order().mid(4), QStringList({"1", "0"}));
    expectViewInStep("to bottom");
    EXPECT_FALSE(form->TimerDown->isActive());

    QTest::mouseMove(form->picUp);
    // Sent by hand so that the hint text does not depend on the window system reporting the
    // pointer's arrival.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(form->picUp, &enter);
    EXPECT_EQ(form->lblMessage->text(), "Left Click: Moves selected Up, Right Click: Moves selected to Top.");
}

TEST_F(PlaylistWindow, DraggingWithTheLeftButtonMovesTheSelection)
{
    put(6);
    form->show();
    QWidget *viewport = form->LstMusicList->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, rowCentre(1));
    ASSERT_EQ(s->playlist.selection().selectedRows(), std::vector<int>({1}));
    // Passes over one row at a time, as a real drag does: entry 1 goes from row 1 to row 2, then
    // to row 3.
    for (int row : {2, 3}) {
        // In Qt a move has no button that caused it, so the first button argument is NoButton and
        // the held left button goes in the second.
        QMouseEvent move(QEvent::MouseMove, QPointF(rowCentre(row)), viewport->mapToGlobal(QPointF(rowCentre(row))),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
    }
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, rowCentre(3));
    EXPECT_EQ(order(), QStringList({"0", "2", "3", "1", "4", "5"}));
    expectViewInStep("drag");
    EXPECT_EQ(viewRows(), std::vector<int>({3}));
}

TEST_F(PlaylistWindow, SearchTypeButtonCyclesTheModes)
{
    put(3);
    s->playlist.list().clear(); // files that exist, for the filtered refill
    // Cleared together with the paths, so that no display name of the three replaced entries stays
    // behind.
    s->playlist.displayNames().clear();
    appendEntries(s->playlist, {folder.write("alpha.mp3", "x"), folder.write("box.mp3", "x"),
                                folder.write("taxi.mp3", "x")});
    EXPECT_EQ(s->search.mode, 0);
    QTest::mouseClick(form->picSearchType, Qt::LeftButton);
    EXPECT_EQ(s->search.mode, 1);
    EXPECT_EQ(form->lblMessage->text(),
              "Search Type: Partial Search, Full Display.  Click to change to Partial Search, Partial Display.");
    QTest::mouseClick(form->picSearchType, Qt::LeftButton);
    EXPECT_EQ(s->search.mode, 2);
    // In mode 2 the text filters the list: "box" and "taxi" contain an x, "alpha" does not. The
    // next click returns to mode 0 and brings back all three, though the x is still in the box.
    QTest::keyClicks(form->txtSearch, "x");
    EXPECT_EQ(s->playlist.count(), 2);
    expectViewInStep("filtered");
    QTest::mouseClick(form->picSearchType, Qt::LeftButton);
    EXPECT_EQ(s->search.mode, 0);
    EXPECT_EQ(s->playlist.count(), 3);

    // The glyph: an ellipse in the button colours, the key colour outside.
    const QImage glyph = form->picSearchType->pixmap().toImage();
    EXPECT_EQ(glyph.size(), QSize(21, 21));
    EXPECT_EQ(glyph.pixelColor(0, 0), QColor(255, 0, 255));
    EXPECT_NE(glyph.pixelColor(10, 18), QColor(255, 0, 255));
}

TEST_F(PlaylistWindow, SearchTypeButtonHoverShowsTheModeInTheOnColours)
{
    SkinColours &colours = s->settings.colours;
    // Red is the lowest byte: 0x0000FF is expected on screen as QColor(255, 0, 0), and 0xFF0000 as
    // QColor(0, 0, 255).
    colours.miscBackOn = 0x0000FF;
    colours.miscForeOn = 0x00FF00;
    colours.miscBackOff = 0xFF0000;
    colours.miscForeOff = 0xFFFFFF;
    // Each text names the current mode and the one a click leads to, going 0, 1, 2 and back to 0.
    const struct {
        int mode;
        QString text;
    } cases[] = {
        {0, "Search Type: Exact Search, Full Display.  Click to change to Partial Search, Full Display."},
        {1, "Search Type: Partial Search, Full Display.  Click to change to Partial Search, Partial Display."},
        {2, "Search Type: Partial Search, Partial Display.  Click to change to Exact Search."},
    };
    // Inside the ellipse clear of the digit, and its outline at the top.
    auto fill = [&] { return form->picSearchType->pixmap().toImage().pixelColor(3, 10); };
    auto outline = [&] { return form->picSearchType->pixmap().toImage().pixelColor(10, 0); };
    for (const auto &c : cases) {
        // Sets the mode without a click, so the glyph and text checked below must come from the
        // hover event.
        s->search.mode = c.mode;
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(form->picSearchType, &enter);
        EXPECT_EQ(form->lblMessage->text(), c.text) << c.mode;
        EXPECT_EQ(fill(), QColor(255, 0, 0)) << c.mode;
        EXPECT_EQ(outline(), QColor(0, 255, 0)) << c.mode;

        // Leaving empties the message and restores the off colours, a blue fill with a white
        // outline.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(form->picSearchType, &leave);
        EXPECT_EQ(form->lblMessage->text(), "") << c.mode;
        EXPECT_EQ(fill(), QColor(0, 0, 255)) << c.mode;
        EXPECT_EQ(outline(), QColor(255, 255, 255)) << c.mode;
    }
}

TEST_F(PlaylistWindow, DoubleClickDeletesEverySelectedRowWhenSoSet)
{
    put(5);
    s->settings.doubleClickAction = 2;
    select({1, 3}, 1);
    // The handler takes no row, so it works from the selection: rows 1 and 3 both go, not just the
    // focused row 1.
    form->LstMusicListDblClick();
    EXPECT_EQ(order(), QStringList({"0", "2", "4"}));
    expectViewInStep("double click");
}

TEST_F(PlaylistWindow, ListNameColumnTakesTheWidthTheMediaNamesLeave)
{
    form->show();
    QCoreApplication::processEvents();
    QHeaderView *header = form->LstMusicList->horizontalHeader();
    const QWidget *viewport = form->LstMusicList->viewport();
    // Computed afresh at each call, because the viewport narrows when the vertical scroll bar
    // appears.
    const auto rest = [&] { return viewport->width() - header->sectionSize(0); };
    EXPECT_EQ(header->sectionSize(0), 244);
    EXPECT_EQ(header->sectionSize(1), rest());
    const int withoutScrollBar = header->sectionSize(1);

    put(200);
    QCoreApplication::processEvents(); // the scroll bar's layout is posted too
    ASSERT_TRUE(form->LstMusicList->verticalScrollBar()->isVisible());
    EXPECT_EQ(header->sectionSize(1), rest());
    EXPECT_LT(header->sectionSize(1), withoutScrollBar);

    // Width given up by column 0 must pass to column 1, so the two still fill the viewport exactly
    // and no horizontal scroll bar is needed.
    header->resizeSection(0, 150); // the user narrows the media names
    EXPECT_EQ(header->sectionSize(1), rest());
    EXPECT_FALSE(form->LstMusicList->horizontalScrollBar()->isVisible());
}

} // namespace
