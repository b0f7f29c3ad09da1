// The main window from the keyboard alone, seen as a screen reader sees it:
// every acting control is found by its accessible name and role, reached by
// Tab and pressed by a key.
#include "app/main_form.h"
#include "mainwindow/about.h"
#include "mainwindow/active_label.h"
#include "options/options.h"
#include "playlist/ordering.h"
#include "playlist/playlist_view.h"

#include "fake_mixer.h"
#include "main_window_fixture.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace tarvo;
using tarvo::testing::FakeMixer;
using tarvo::testing::MainWindowTest;

namespace {

// Opens the window through MainWindowTest with a fake mixer in place, and gives the tests two
// steps to build on: find() looks a control up by accessible name and role, and tabTo() walks the
// focus to it. The mixer pointer only borrows the fake, which is handed to the form in the
// constructor.
struct Keyboard : MainWindowTest {
    FakeMixer *mixer = nullptr;

    Keyboard()
    {
        open();
        auto fake = std::make_unique<FakeMixer>();
        // The high and the low 16 bits hold the same value, 32768 of at most 65535. The volume
        // test counts from this 50: Right makes it 55, then Page Down makes it 5.
        fake->level = 32768u << 16 | 32768u; // 50 %
        // The raw pointer must be taken before the move below, because a moved-from unique_ptr is
        // null.
        mixer = fake.get();
        form->setMixer(std::move(fake));
        form->settingsLoad();
        form->show();
        // Without an active window QApplication::focusWidget() is null and hasFocus() is false, so
        // tabTo() would have nothing to send its keys to.
        QApplication::setActiveWindow(form.get());
    }

    // Every interface under root, depth first.
    static void collect(QAccessibleInterface *root, std::vector<QAccessibleInterface *> &out)
    {
        // Root itself is not put in the list. A child goes in ahead of its own children, and a
        // null child is passed over with all that would lie under it.
        for (int i = 0; i < root->childCount(); ++i)
            if (QAccessibleInterface *child = root->child(i)) {
                out.push_back(child);
                collect(child, out);
            }
    }
    // Walks the tree afresh at each call, so names and visibility are those of this moment. Qt's
    // accessibility cache owns the interfaces; callers must not delete them.
    std::vector<QAccessibleInterface *> all() const
    {
        std::vector<QAccessibleInterface *> out;
        collect(QAccessible::queryAccessibleInterface(form.get()), out);
        return out;
    }
    // The visible control a screen reader knows by this name and role.
    QWidget *find(const QString &name, QAccessible::Role role) const
    {
        // The first match in depth-first order decides. If its object is not a widget, the cast
        // gives null and the search ends there, without trying later matches.
        for (QAccessibleInterface *i : all())
            if (i->role() == role && i->text(QAccessible::Name) == name && !i->state().invisible)
                return qobject_cast<QWidget *>(i->object());
        return nullptr;
    }
    // Tab from the tree until target has the focus (false: the chain never gets there).
    bool tabTo(QWidget *target) const
    {
        // Starting from the same place each time makes the result independent of where the focus
        // was before. When the target is the tree itself, no Tab is pressed.
        form->MyTree->setFocus(Qt::TabFocusReason);
        // The focus moves with each press, so the next Tab goes to whichever widget has it now.
        // The limit of 80 presses ends the walk when the chain goes round without meeting the
        // target.
        for (int i = 0; i < 80 && !target->hasFocus(); ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        return target->hasFocus();
    }
};

// Takes the named buttons one by one through lookup, Tab and key press, then sweeps the remaining
// pictures and the plain controls. The fatal checks come before a pointer is used or a recorded
// signal is indexed, since a null or an empty list there would crash the run.
TEST_F(Keyboard, EveryActingControlIsNamedReachedByTabAndPressedByAKey)
{
    const char *buttons[] = {"My Computer", "My Playlists", "My Media CDs", "About Tarvo", "More players",
                             "Move Selected Up", "Move Selected Down", "Search type", "Options", "Commands",
                             "Sort Ascending", "Sort Descending", "Randomize", "Stop", "Play", "Minimise",
                             "Exit"};
    // Counts the buttons so that the two pressing keys alternate: the first, My Computer, gets
    // Space, the second, My Playlists, gets Return, and the seventeenth, Exit, gets Space again.
    int key = 0;
    for (const char *name : buttons) {
        SCOPED_TRACE(name);
        auto *button = qobject_cast<ActiveLabel *>(find(QString::fromLatin1(name), QAccessible::Button));
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(QAccessible::queryAccessibleInterface(button)->state().focusable);
        ASSERT_TRUE(tabTo(button));
        // A recorder stands in for the command (the command map's tests follow
        // each one to its command); the press is what matters here.
        QObject::disconnect(button, &ActiveLabel::clicked, nullptr, nullptr);
        QObject::disconnect(button, &ActiveLabel::mouseDown, nullptr, nullptr);
        QObject::disconnect(button, &ActiveLabel::mouseUp, nullptr, nullptr);
        // The spies must be made after the disconnects. A null receiver matches all receivers, so
        // a spy connected earlier would be cut off too and count nothing.
        QSignalSpy clicks(button, &ActiveLabel::clicked);
        QSignalSpy downs(button, &ActiveLabel::mouseDown);
        const Qt::Key press = ++key % 2 ? Qt::Key_Space : Qt::Key_Return;
        QTest::keyClick(button, press);
        EXPECT_EQ(clicks.count(), 1);
        ASSERT_EQ(downs.count(), 1);
        // The signal's first argument is the mouse button: a key press has to report the left one,
        // so that slots which look at the button treat it as an ordinary click.
        EXPECT_EQ(downs[0][0].value<Qt::MouseButton>(), Qt::LeftButton);
        EXPECT_TRUE(button->hasFocus());
    }
    // Every other acting picture is a named button too (the player labels by
    // their player), and every control the chain visits has a name.
    for (ActiveLabel *label : form->findChildren<ActiveLabel *>()) {
        // Passive pictures do nothing when pressed and hidden ones cannot be reached, so neither
        // needs a name here.
        if (label->kind() == ActiveLabel::Kind::Passive || !label->isVisible())
            continue;
        QAccessibleInterface *i = QAccessible::queryAccessibleInterface(label);
        EXPECT_FALSE(i->text(QAccessible::Name).isEmpty()) << label->objectName().toStdString();
        EXPECT_TRUE(i->role() == QAccessible::Button || i->role() == QAccessible::Slider)
            << label->objectName().toStdString() << " " << int(i->role());
    }
    // The controls that are not ActiveLabels. The lookup result is compared with the widget's own
    // address, so another control that bears the same name and role earlier in the tree fails the
    // test.
    struct Plain {
        const char *name;
        QAccessible::Role role;
        QWidget *widget;
    } plain[] = {
        {"Search", QAccessible::EditableText, form->txtSearch},
        {"Virtual Playlist", QAccessible::Table, form->LstMusicList},
        {"Files in current directory", QAccessible::Table, form->LstMusicListAll},
        {"My Organization Tree", QAccessible::Tree, form->MyTree},
    };
    for (const Plain &p : plain) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(find(QString::fromLatin1(p.name), p.role), p.widget);
        EXPECT_TRUE(tabTo(p.widget));
    }
}

// Here the real connections stay in place, and the effect of each key is read from the form's
// state. The steps build on one another: the order of the entries and the volume carry over from
// one key to the next.
TEST_F(Keyboard, KeysReachTheCommandsTheyPress)
{
    // Ordering from the playlist and from the search box alike.
    putEntries({"/m/b.mp3", "/m/a.mp3", "/m/c.mp3"});
    // The entries start as b, a, c. Ascending puts a first, descending from the search box puts c
    // first, and ascending again brings a back, so each step has to change the first row.
    ASSERT_TRUE(tabTo(form->cmdSort));
    QTest::keyClick(form->cmdSort, Qt::Key_Return);
    EXPECT_EQ(form->state().playlist.list().pathAt(0), "/m/a.mp3");
    form->txtSearch->setFocus();
    QTest::keyClick(form->txtSearch, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(form->state().playlist.list().pathAt(0), "/m/c.mp3");
    // The key combination must act as a command only, and leave no letter in the box that had the
    // focus.
    EXPECT_TRUE(form->txtSearch->text().isEmpty());
    form->LstMusicList->setFocus();
    QTest::keyClick(form->LstMusicList, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(form->state().playlist.list().pathAt(0), "/m/a.mp3");

    // Options, About, the volume bar.
    const std::unique_ptr<TfrmOptions> options = form->createOptionsDialog();
    // The dialog was created beforehand and is held by this test; the shortcut has to show that
    // same one.
    QTest::keyClick(form->LstMusicList, Qt::Key_O, Qt::ControlModifier);
    EXPECT_TRUE(options->isVisible());
    options->hide();
    TfrmAbout about;
    form->setAboutForm(&about);
    // The options dialog may have taken the activation when it was shown. Window shortcuts answer
    // only in the active window, so it is given back before F1, and again after About closes.
    QApplication::setActiveWindow(form.get());
    form->LstMusicList->setFocus();
    QTest::keyClick(form->LstMusicList, Qt::Key_F1);
    EXPECT_TRUE(about.isVisible());
    about.close();
    QApplication::setActiveWindow(form.get());
    QWidget *volume = find("Volume", QAccessible::Slider);
    ASSERT_EQ(volume, form->imgVolume);
    ASSERT_TRUE(tabTo(volume));
    QTest::keyClick(volume, Qt::Key_Right);
    // One press of Right is a step of 5, from 50 to 55, and reaches the mixer as a single set.
    EXPECT_EQ(form->volumePercent(), 55);
    EXPECT_EQ(mixer->sets, 1);
    // Page Down takes 50 off, from 55 to 5, which stays just above the lower end of the scale.
    QTest::keyClick(volume, Qt::Key_PageDown);
    EXPECT_EQ(form->volumePercent(), 5);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(volume)->valueInterface()->currentValue().toInt(), 5);

    // No two commands of the window share a key.
    std::set<QString> keys;
    for (QAction *action : form->actions()) {
        if (!action->shortcut().isEmpty()) {
            // The second member of insert()'s result is false when the key was already in the set.
            // Actions without a shortcut are left out above, as their empty strings would count as
            // duplicates of each other.
            EXPECT_TRUE(keys.insert(action->shortcut().toString()).second)
                << action->shortcut().toString().toStdString();
        }
    }
    // The form holds a plain pointer to a dialog on this test's stack and outlives it, so the
    // pointer is cleared before the dialog goes.
    form->setAboutForm(nullptr);
}

TEST_F(Keyboard, TheFirstFocusIsThePlaylistAndHomeAndEndGoToTheEndsOfEachList)
{
    EXPECT_EQ(QApplication::focusWidget(), form->LstMusicList);

    putEntries({"/m/a.mp3", "/m/b.mp3", "/m/c.mp3", "/m/d.mp3", "/m/e.mp3"});
    select({2}, 2);
    // A reference, not a copy: each check below sees the selection as the last key left it.
    const RowSelection &selection = form->state().playlist.selection();
    QTest::keyClick(form->LstMusicList, Qt::Key_End);
    EXPECT_EQ(selection.selectedRows(), std::vector<int>{4});
    EXPECT_EQ(selection.focused(), 4);
    // Shift extends from the row End had chosen, so rows 4 down to 0 make five. End without Shift
    // then drops them all but the last.
    QTest::keyClick(form->LstMusicList, Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_EQ(selection.selectedCount(), 5);
    QTest::keyClick(form->LstMusicList, Qt::Key_End);
    EXPECT_EQ(selection.selectedRows(), std::vector<int>{4});
    QTest::keyClick(form->LstMusicList, Qt::Key_Home);
    EXPECT_EQ(selection.selectedRows(), std::vector<int>{0});

    QTableWidget *files = form->LstMusicListAll;
    files->setRowCount(4);
    for (int row = 0; row < 4; ++row)
        files->setItem(row, 0, new QTableWidgetItem(QStringLiteral("%1.mp3").arg(row)));
    files->setFocus();
    // Starting on row 1, away from both ends, means End and Home each have to move the current
    // row.
    files->setCurrentCell(1, 0);
    QTest::keyClick(files, Qt::Key_End);
    EXPECT_EQ(files->currentRow(), 3);
    QTest::keyClick(files, Qt::Key_Home);
    EXPECT_EQ(files->currentRow(), 0);
    EXPECT_EQ(files->selectionModel()->selectedRows().size(), 1);
}

TEST_F(Keyboard, AboutTakesTheKeysAndEscapeClosesIt)
{
    TfrmAbout about;
    form->setAboutForm(&about);
    QTest::keyClick(form->LstMusicList, Qt::Key_F1);
    ASSERT_TRUE(about.isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowActive(&about, 5000));
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget *>(about.cmdOk));
    // The key goes to the focused button, not to the dialog, so Escape has to find its way up from
    // there as it does for a user.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(about.isVisible());
    EXPECT_FALSE(about.timer->isActive());
    form->setAboutForm(nullptr);
}

// The playlist's selection lives in the playlist, not in the view: a
// screen reader still hears which rows are selected and which has the focus.
TEST_F(Keyboard, ScreenReadersHearTheSelectedAndTheCurrentRowOfThePlaylist)
{
    putEntries({"/m/a.mp3", "/m/b.mp3", "/m/c.mp3", "/m/d.mp3"});
    // Rows 1 and 3 with a gap between them: row 2 has to be heard as not selected, which a plain
    // range from first to last would get wrong.
    select({1, 3}, 3);
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(form->LstMusicList);
    QAccessibleTableInterface *table = list->tableInterface();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), 4);
    EXPECT_EQ(table->selectedRows(), QList<int>({1, 3}));
    // Fetches the cell again at each call, so the same lambda serves before and after the
    // selection changes.
    const auto state = [&](int row) { return table->cellAt(row, 0)->state(); };
    EXPECT_TRUE(state(1).selected);
    EXPECT_FALSE(state(2).selected);
    EXPECT_TRUE(state(3).selected && state(3).focused);
    EXPECT_EQ(table->cellAt(3, 0)->text(QAccessible::Name), "d");

    QTest::keyClick(form->LstMusicList, Qt::Key_Up);
    EXPECT_EQ(table->selectedRows(), QList<int>({2}));
    EXPECT_TRUE(state(2).selected && state(2).focused);
    // A cell is found again by its place, as the view's focus events name it.
    QAccessibleInterface *cell = table->cellAt(2, 0);
    EXPECT_EQ(list->child(list->indexOfChild(cell)), cell);
    EXPECT_EQ(cell->tableCellInterface()->columnHeaderCells().value(0)->role(), QAccessible::ColumnHeader);
    // Selecting through the table interface adds to what is there: row 2 from the Up key stays,
    // and row 0 joins it.
    EXPECT_TRUE(table->selectRow(0));
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(form->state().playlist.selection().selectedRows(), (std::vector<int>{0, 2}));
    // A screen reader's focus on a row chooses it as a click does; its toggle adds one.
    QSignalSpy clicked(form->LstMusicList, &PlaylistView::rowClicked); // the information panel follows it
    table->cellAt(1, 0)->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
    EXPECT_EQ(form->state().playlist.selection().selectedRows(), std::vector<int>{1});
    EXPECT_EQ(form->state().playlist.selection().focused(), 1);
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked[0][0].toInt(), 1);
    table->cellAt(3, 0)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(form->state().playlist.selection().selectedRows(), (std::vector<int>{1, 3}));
}

TEST_F(Keyboard, MenuKeyAndShiftF10OpenTheFocusedListsMenu)
{
    putEntries({"/m/a.mp3", "/m/b.mp3"});
    const struct {
        QWidget *list;
        QMenu *menu;
        // Puts the list in the state its menu is opened from, such as a chosen row. It runs after
        // setFocus() and before the key press.
        std::function<void()> focus;
    } cases[] = {
        {form->LstMusicList, form->mnuCommands, [&] { select({1}, 1); }},
        {form->LstMusicListAll, form->mnuAdd, [] {}},
        {form->MyTree, form->mnuSave, [&] { form->MyTree->setCurrentItem(form->MyTree->topLevelItem(1)); }},
    };
    for (const auto &c : cases) {
        for (const QKeyCombination key : {QKeyCombination(Qt::Key_Menu), QKeyCombination(Qt::ShiftModifier, Qt::Key_F10)}) {
            SCOPED_TRACE(c.list->objectName().toStdString() + " " + QKeySequence(key).toString().toStdString());
            QApplication::setActiveWindow(form.get());
            c.list->setFocus();
            c.focus();
            QTest::keyClick(c.list, key.key(), key.keyboardModifiers());
            EXPECT_TRUE(c.menu->isVisible());
            // The key press returns while the menu is still open. Closing it lets the second key
            // prove that it opens the menu by itself.
            c.menu->close();
        }
    }
    EXPECT_FALSE(form->AddNewMediaCD1->isVisible()); // the file list's add menu, as a right click opens it
}

} // namespace
