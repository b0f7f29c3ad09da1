/*
 * Checks the editing commands of the playlist against plain models that work on one row at a time.
 * randomRows makes a list with a selection, load copies it into an app state, the command runs on
 * that state and the model on a copy of the rows, and expectSame compares the two. Worked examples
 * follow, then the focus after deletes, deletes from a list filtered by a search, and the double
 * click settings. The random numbers come from fixed seeds, so a failing round fails again on the
 * next run.
 */
#include "playlist/editing.h"
#include "playlist/search.h"

#include "app_fixture.h"

#include <QFile>
#include <gtest/gtest.h>
#include <random>

using namespace tarvo;
using tarvo::testing::AppFixture;

namespace {

// ---- the commands done one row at a time, as the editing commands describe
// them, over the list's own primitives

struct Rows {
    music_list_class list;
    // One display name per entry, held apart from the list, so each model has to keep the two in
    // step itself.
    QStringList names;
    RowSelection selection;
    // Both are empty when no search is modelled; otherwise index i belongs to list entry i.
    QStringList snapshotPaths, snapshotListNames;
};

// Writes to an existing name, so the row must already be in names.
void refRowRefresh(Rows &r, int row) { r.names[row] = displayName(r.list.pathAt(row), {}); }

// Stacks the selected entries at the top in their old order and leaves the focus on the last one
// placed. With 3 and 5 selected, 3 goes to row 0 and 5 to row 1, where the focus stays.
void refMoveToTop(Rows &r)
{
    RowSelection &sel = r.selection;
    if (sel.selectedCount() == 0)
        return;
    int p = sel.firstSelected();
    sel.setSelected(p, false);
    r.list.moveEntry(p, 0);
    sel.setSelected(0, true);
    sel.setFocused(0);
    const int c = sel.selectedCount();
    int a = 1, row = 0;
    for (int k = 0; k < c - 1; ++k) {
        // The search starts just below the last row placed, so placed rows are not found again.
        // Moving an entry from p up to a shifts only the unselected rows between them, so the
        // flags further down still fit their entries.
        row = sel.nextSelected(row + 1);
        p = row;
        // Cleared before the target is set: when p already equals a, the other order would leave
        // the row unselected.
        sel.setSelected(p, false);
        r.list.moveEntry(p, a);
        row = a;
        sel.setSelected(row, true);
        sel.setFocused(row);
        ++a;
    }
    for (int i = 0; i < r.list.count(); ++i)
        refRowRefresh(r, i);
}

// Deletes and appends each selected entry, from the last row to the first, which reverses their
// order: 1 and 3 of five rows give 0 2 4 3 1. Each flag is moved to the last row, so one selected
// row remains.
void refMoveToBottom(Rows &r)
{
    RowSelection &sel = r.selection;
    if (sel.selectedCount() == 0)
        return;
    const int last = r.list.count() - 1;
    // Going down, the entries shifted by a delete lie below n, so the rows still to be visited
    // keep their numbers.
    for (int n = last; n >= 0; --n) {
        if (!sel.isSelected(n))
            continue;
        QString path, listName;
        r.list.entryAt(n, path, listName);
        r.list.deleteEntry(n);
        r.list.appendPath(path);
        r.list.appendListName(listName);
        // The order matters when n is the last row itself: it has to end up selected.
        sel.setSelected(n, false);
        sel.setSelected(last, true);
        sel.setFocused(last);
    }
    for (int i = 0; i < r.list.count(); ++i)
        refRowRefresh(r, i);
}

// Swaps each selected entry with the one above. Going from the top, a moved entry lands behind the
// walk and is not moved twice.
void refMoveUp(Rows &r)
{
    RowSelection &sel = r.selection;
    if (sel.selectedCount() == 0)
        return;
    for (int i = 0; i < r.list.count(); ++i) {
        // Row 0 has nowhere to go and keeps its flag. If rows 0 and 1 are both selected, their
        // entries swap and both flags end on row 0, so one selected row is left.
        if (i > 0 && sel.isSelected(i)) {
            r.list.moveEntry(i, i - 1);
            sel.setSelected(i, false);
            refRowRefresh(r, i);
            refRowRefresh(r, i - 1);
            sel.setSelected(i - 1, true);
            sel.setFocused(i - 1);
        }
    }
}

// The mirror image of moving up: the walk starts at the bottom, so that an entry just moved down
// is not met again.
void refMoveDown(Rows &r)
{
    RowSelection &sel = r.selection;
    if (sel.selectedCount() == 0)
        return;
    const int last = r.list.count() - 1;
    for (int n = last; n >= 0; --n) {
        // The last row stays put. With 3 and 4 of five selected, the two entries swap and only row
        // 4 stays selected.
        if (n < last && sel.isSelected(n)) {
            r.list.moveEntry(n, n + 1);
            refRowRefresh(r, n + 1);
            refRowRefresh(r, n);
            sel.setSelected(n, false);
            sel.setSelected(n + 1, true);
            sel.setFocused(n + 1);
        }
    }
}

// Puts a copy right below each selected entry. Working from the last row keeps the numbers of the
// rows above valid while the list grows.
void refClone(Rows &r)
{
    RowSelection &sel = r.selection;
    if (sel.selectedCount() == 0)
        return;
    for (int n = r.list.count() - 1; n >= 0; --n) {
        if (!sel.isSelected(n))
            continue;
        QString path, listName;
        r.list.entryAt(n, path, listName);
        r.list.insertPath(n + 1, path);
        r.list.insertListName(n + 1, listName);
        // The blank name makes room for the refresh below, which can only overwrite a name.
        r.names.insert(n + 1, QString());
        sel.setSelected(n, true);
        sel.setFocused(n);
        refRowRefresh(r, n + 1);
    }
    // The flags grow in number but are not shifted along with the entries. With 2 and 3 of five
    // selected the list becomes 0 1 2 2 3 3 4, and rows 2 and 3 stay selected although row 3 now
    // holds the copy of 2.
    sel.setRowCount(int(r.names.size()));
}

// Deleting from the last row, taking the snapshot entry at the same index
// (what the commands do while the list is not filtered).
void refDelete(Rows &r, const std::function<bool(int)> &deleted)
{
    // Going down keeps n equal to the row's number before any delete, and the predicate needs that
    // because it is asked about the old selection.
    for (int n = r.list.count() - 1; n >= 0; --n) {
        if (!deleted(n))
            continue;
        r.list.deleteEntry(n);
        r.names.removeAt(n);
        if (!r.snapshotPaths.isEmpty()) {
            r.snapshotPaths.removeAt(n);
            r.snapshotListNames.removeAt(n);
        }
    }
}

// ---- random lists and selections

Rows randomRows(std::mt19937 &random, int n, bool withSnapshot)
{
    Rows r;
    // For n = 10 the paths are drawn from the 6 names s_0 to s_5, so at least four entries repeat
    // a path.
    for (int i = 0; i < n; ++i) {
        // duplicates on purpose
        const QString path = QStringLiteral("/m/s_%1.mp3").arg(random() % uint32_t(n / 2 + 1));
        r.list.appendPath(path);
        // The list name is unique, so two entries with the same path can still be told apart when
        // a command swaps them.
        r.list.appendListName(QStringLiteral("L%1").arg(i));
        r.names << displayName(path, {});
    }
    r.selection.setRowCount(n);
    // Each row is selected with a chance of density in 4: at 1 about a quarter of the rows, at 4
    // every row.
    const int density = 1 + int(random() % 4);
    for (int i = 0; i < n; ++i)
        if (int(random() % 4) < density)
            r.selection.setSelected(i, true);
    // An empty list gets no focus, and the remainder by zero would be undefined.
    if (n > 0)
        r.selection.setFocused(int(random() % uint32_t(n)));
    if (withSnapshot) {
        r.snapshotPaths = r.list.paths();
        r.snapshotListNames = r.list.listNames();
    }
    return r;
}

void load(AppState &s, const Rows &r, int searchMode = 0)
{
    VirtualPlaylist &p = s.playlist;
    p.list().clear();
    for (int i = 0; i < r.list.count(); ++i) {
        p.list().appendPath(r.list.pathAt(i));
        p.list().appendListName(r.list.listNameAt(i));
    }
    // Comes before the selection, so that the playlist has its rows when one flag per row is
    // assigned.
    p.countRefresh();
    p.selection().assign(r.selection.flags(), r.selection.focused());
    s.search.mode = searchMode;
    s.search.setSnapshot(r.snapshotPaths, r.snapshotListNames);
    // Ties row i to snapshot entry i, as in a list that is not filtered. Deletes go by this origin
    // to find the snapshot entry to remove.
    for (int i = 0; i < r.snapshotPaths.size(); ++i)
        p.list().setOriginAt(i, i);
}

void expectSame(const AppState &s, const Rows &r, bool withSelection, const std::string &what)
{
    // A failed ASSERT returns from this helper only; the caller carries on with its next command
    // or round.
    const VirtualPlaylist &p = s.playlist;
    ASSERT_EQ(p.list().paths(), r.list.paths()) << what;
    ASSERT_EQ(p.list().listNames(), r.list.listNames()) << what;
    ASSERT_EQ(p.displayNames(), r.names) << what;
    ASSERT_EQ(p.rowCount(), r.names.size()) << what;
    ASSERT_EQ(p.column0Caption(), QStringLiteral("Media Names   (Total Files %1)").arg(r.list.count()))
        << what;
    ASSERT_EQ(s.search.snapshotPaths(), r.snapshotPaths) << what;
    ASSERT_EQ(s.search.snapshotListNames(), r.snapshotListNames) << what;
    // The delete model does not keep track of the selection, so its callers leave this part out.
    if (withSelection) {
        ASSERT_EQ(p.selection().flags(), r.selection.flags()) << what;
        ASSERT_EQ(p.selection().focused(), r.selection.focused()) << what;
    }
}

TEST(EditingCommands, MovesAndCloneEqualTheRowByRowCommandsOnRandomLists)
{
    struct Command {
        const char *name;
        void (*fast)(AppState &);
        void (*reference)(Rows &);
    } commands[] = {{"top", moveSelectedToTop, refMoveToTop},
                    {"bottom", moveSelectedToBottom, refMoveToBottom},
                    {"up", moveSelectedUp, refMoveUp},
                    {"down", moveSelectedDown, refMoveDown},
                    {"clone", cloneSelected, refClone}};
    std::mt19937 random(11);
    for (int round = 0; round < 150; ++round) {
        // From 0 to 39 rows, so empty lists are covered too.
        const int n = int(random() % 40);
        Rows r = randomRows(random, n, false);
        for (const Command &c : commands) {
            AppFixture f;
            load(f.state, r);
            // Each command starts from the same rows, not from the result of the one before. The
            // selection is left empty here and assigned on the next line.
            Rows expected{r.list, r.names, {}, {}, {}};
            expected.selection.assign(r.selection.flags(), r.selection.focused());
            c.fast(f.state);
            c.reference(expected);
            expectSame(f.state, expected, true, std::string(c.name) + " round " + std::to_string(round));
        }
    }
}

TEST(EditingCommands, DeletesEqualDeletingRowByRowFromTheLast)
{
    std::mt19937 random(5);
    for (int round = 0; round < 150; ++round) {
        const int n = int(random() % 40);
        // Odd rounds run with a snapshot, to see that it loses the same entries as the list.
        const bool withSnapshot = round % 2;
        Rows r = randomRows(random, n, withSnapshot);
        for (int which = 0; which < 2; ++which) {
            AppFixture f;
            load(f.state, r, withSnapshot ? 2 : 0);
            Rows expected{r.list, r.names, {}, r.snapshotPaths, r.snapshotListNames};
            const RowSelection &sel = r.selection;
            if (which == 0) {
                deleteSelected(f.state);
                if (sel.selectedCount() > 0)
                    refDelete(expected, [&](int row) { return sel.isSelected(row); });
            } else {
                deleteUnselected(f.state);
                // Without this test the model would delete every row when nothing is selected,
                // while the command is expected to do nothing.
                if (sel.selectedCount() > 0)
                    refDelete(expected, [&](int row) { return !sel.isSelected(row); });
            }
            expectSame(f.state, expected, false, "round " + std::to_string(round));
        }
    }
}

TEST(EditingCommands, TheExamples)
{
    auto five = [](AppFixture &f) { f.putEntries({"/m/0.mp3", "/m/1.mp3", "/m/2.mp3", "/m/3.mp3", "/m/4.mp3"}); };
    // Takes the digit out of the path: character 3 of "/m/4.mp3" is "4".
    auto names = [](const AppFixture &f) {
        QStringList out;
        for (const QString &p : f.paths())
            out << p.mid(3, 1);
        return out;
    };
    auto selectedRows = [](const AppFixture &f) { return f.state.playlist.selection().selectedRows(); };
    {
        AppFixture f;
        five(f);
        f.select({1, 3});
        deleteSelected(f.state);
        EXPECT_EQ(names(f), QStringList({"0", "2", "4"}));
        EXPECT_EQ(f.state.playlist.column0Caption(), "Media Names   (Total Files 3)");
        EXPECT_TRUE(selectedRows(f).empty()) << "the deleted rows took their selection along";
    }
    {
        AppFixture f;
        f.putEntries({"/m/0.mp3", "/m/1.mp3", "/m/2.mp3", "/m/3.mp3", "/m/4.mp3", "/m/5.mp3", "/m/6.mp3"});
        f.select({3, 5});
        moveSelectedToTop(f.state);
        EXPECT_EQ(names(f), QStringList({"3", "5", "0", "1", "2", "4", "6"}));
        EXPECT_EQ(selectedRows(f), std::vector<int>({0, 1}));
        EXPECT_EQ(f.state.playlist.selection().focused(), 1);
    }
    {
        AppFixture f;
        five(f);
        f.select({1, 3});
        moveSelectedToBottom(f.state);
        EXPECT_EQ(names(f), QStringList({"0", "2", "4", "3", "1"}));
        EXPECT_EQ(selectedRows(f), std::vector<int>({4}));
    }
    {
        AppFixture f;
        five(f);
        f.select({0});
        moveSelectedUp(f.state);
        EXPECT_EQ(names(f), QStringList({"0", "1", "2", "3", "4"}));
        EXPECT_EQ(selectedRows(f), std::vector<int>({0}));
        f.select({0, 1});
        moveSelectedUp(f.state);
        EXPECT_EQ(names(f), QStringList({"1", "0", "2", "3", "4"}));
        EXPECT_EQ(selectedRows(f), std::vector<int>({0}));
        f.select({3, 4});
        moveSelectedDown(f.state);
        EXPECT_EQ(names(f), QStringList({"1", "0", "2", "4", "3"}));
        EXPECT_EQ(selectedRows(f), std::vector<int>({4}));
    }
    {
        AppFixture f;
        f.putEntries({"/m/0.mp3"}, "Party");
        f.select({0});
        cloneSelected(f.state);
        EXPECT_EQ(f.paths(), QStringList({"/m/0.mp3", "/m/0.mp3"}));
        EXPECT_EQ(f.listNames(), QStringList({"Party", "Party"}));
        EXPECT_EQ(f.state.playlist.displayNames(), QStringList({"0", "0"}));
        EXPECT_EQ(f.state.playlist.column0Caption(), "Media Names   (Total Files 2)");
        AppFixture g;
        five(g);
        g.select({2, 3});
        cloneSelected(g.state);
        EXPECT_EQ(names(g), QStringList({"0", "1", "2", "2", "3", "3", "4"}));
        EXPECT_EQ(selectedRows(g), std::vector<int>({2, 3}));
        EXPECT_EQ(g.state.playlist.selection().focused(), 2);
    }
    {
        // Nothing selected: the moves, clone and both selective deletes do nothing.
        AppFixture f;
        five(f);
        for (auto command : {moveSelectedToTop, moveSelectedToBottom, moveSelectedUp, moveSelectedDown,
                             cloneSelected, deleteSelected, deleteUnselected})
            command(f.state);
        EXPECT_EQ(names(f), QStringList({"0", "1", "2", "3", "4"}));
    }
}

TEST(EditingCommands, SelectionAfterDeletingFollowsTheEntriesThatStay)
{
    AppFixture f;
    f.putEntries({"/m/0.mp3", "/m/1.mp3", "/m/2.mp3", "/m/3.mp3", "/m/4.mp3"});
    f.select({1, 3});
    // The focused entry stays and moves from row 1 to row 0, and the focus goes with it.
    f.state.playlist.selection().setFocused(1);
    deleteUnselected(f.state);
    EXPECT_EQ(f.paths(), QStringList({"/m/1.mp3", "/m/3.mp3"}));
    EXPECT_EQ(f.state.playlist.selection().selectedRows(), std::vector<int>({0, 1}));
    EXPECT_EQ(f.state.playlist.selection().focused(), 0);

    AppFixture g;
    g.putEntries({"/m/0.mp3", "/m/1.mp3", "/m/2.mp3", "/m/3.mp3"});
    g.select({1, 2});
    // Rows 1 and 2 go, so entry 3 moves up to row 1 and takes over the focus.
    g.state.playlist.selection().setFocused(2);
    deleteSelected(g.state);
    EXPECT_EQ(g.state.playlist.selection().selectedCount(), 0);
    EXPECT_EQ(g.state.playlist.selection().focused(), 1) << "the entry after the deleted focus";
    g.select({1});
    deleteSelected(g.state);
    EXPECT_EQ(g.state.playlist.selection().focused(), 0) << "no entry after: the last one";
}

TEST(EditingCommands, DeleteBrokenAndDeleteAll)
{
    AppFixture f;
    const QString a = f.media("a.mp3"), b = f.media("b.mp3"), c = f.media("c.mp3");
    // Holds b twice and one file that was never created. Once b is removed from disk, rows 1, 3
    // and 4 have to go, while both copies of a stay.
    f.putEntries({a, b, c, b, f.folder.path() + "never.mp3", a});
    f.state.search.mode = 2;
    // The snapshot equals the list and the origins run from 0 to 5, so the broken rows must take
    // their own entries out of the snapshot.
    f.state.search.setSnapshot(f.paths(), f.listNames());
    for (int i = 0; i < 6; ++i)
        f.state.playlist.list().setOriginAt(i, i);
    QFile::remove(b);
    deleteBroken(f.state);
    EXPECT_EQ(f.paths(), QStringList({a, c, a}));
    EXPECT_EQ(f.state.search.snapshotPaths(), QStringList({a, c, a}));
    EXPECT_EQ(f.state.playlist.displayNames(), QStringList({"a", "c", "a"}));
    EXPECT_EQ(f.state.playlist.column0Caption(), "Media Names   (Total Files 3)");

    deleteAll(f.state);
    EXPECT_TRUE(f.paths().isEmpty());
    EXPECT_TRUE(f.state.playlist.displayNames().isEmpty());
    EXPECT_TRUE(f.state.search.snapshotEmpty());
    EXPECT_EQ(f.state.playlist.rowCount(), 0);
}

TEST(EditingCommands, DeletingFromAFilteredListRemovesTheSnapshotEntryTheRowCameFrom)
{
    AppFixture f;
    AppState &s = f.state;
    // None of these paths exist, so verification is off to keep them from being refused.
    s.settings.verifyFiles = false;
    s.search.mode = 2;
    // The same entry twice in the snapshot, something else between them.
    for (const char *p : {"/m/apple.mp3", "/m/berry.mp3", "/m/apple.mp3", "/m/cherry.mp3"}) {
        s.search.appendToSnapshot(p, "L");
    }
    searchTextChanged(s, "apple");
    ASSERT_EQ(f.paths(), QStringList({"/m/apple.mp3", "/m/apple.mp3"}));
    f.select({1}); // the second apple: snapshot entry 2
    deleteSelected(s);
    // Looking the entry up by path would have removed the first apple and left berry, apple,
    // cherry.
    EXPECT_EQ(s.search.snapshotPaths(), QStringList({"/m/apple.mp3", "/m/berry.mp3", "/m/cherry.mp3"}));

    searchTextChanged(s, "rr"); // berry, cherry
    ASSERT_EQ(f.paths(), QStringList({"/m/berry.mp3", "/m/cherry.mp3"}));
    f.select({1});
    // Berry came from snapshot entry 1 and cherry from entry 2. The origin moves with the entry,
    // so deleting row 0 afterwards has to remove entry 2 and not berry.
    moveSelectedToTop(s); // cherry first; it stays cherry's row
    f.select({0});
    deleteSelected(s);
    EXPECT_EQ(s.search.snapshotPaths(), QStringList({"/m/apple.mp3", "/m/berry.mp3"}));

    // A row that came from no snapshot entry (a clone) removes none.
    f.select({0});
    cloneSelected(s);
    // Row 1 is the clone, right below the berry it was copied from.
    f.select({1});
    deleteSelected(s);
    EXPECT_EQ(s.search.snapshotPaths(), QStringList({"/m/apple.mp3", "/m/berry.mp3"}));

    // An empty search text brings the whole snapshot back, so the list now shows exactly what the
    // deletes left in it.
    searchTextChanged(s, "");
    EXPECT_EQ(f.paths(), QStringList({"/m/apple.mp3", "/m/berry.mp3"}));
}

TEST(EditingCommands, SelectAllAndInvert)
{
    AppFixture f;
    f.putEntries({"/m/0.mp3", "/m/1.mp3", "/m/2.mp3"});
    f.select({1});
    invertSelection(f.state);
    EXPECT_EQ(f.state.playlist.selection().selectedRows(), std::vector<int>({0, 2}));
    selectAll(f.state);
    EXPECT_EQ(f.state.playlist.selection().selectedCount(), 3);
}

TEST(EditingCommands, DoubleClickActions)
{
    struct Case {
        int setting;
        DoubleClickAction action;
        int entriesLeft;
        int selected;
    } cases[] = {{0, DoubleClickAction::Enqueue, 3, 2},  {1, DoubleClickAction::Play, 3, 2},
                 {2, DoubleClickAction::Deleted, 1, 0},  {3, DoubleClickAction::SelectedAll, 3, 3},
                 {5, DoubleClickAction::None, 3, 2}};
    for (const Case &c : cases) {
        AppFixture f;
        f.putEntries({"/m/0.mp3", "/m/1.mp3", "/m/2.mp3"});
        f.state.settings.doubleClickAction = c.setting;
        // Comes first, while nothing is selected: whatever the setting, no action is reported and
        // the entries must still be there for the second call.
        EXPECT_EQ(doubleClickCommand(f.state), DoubleClickAction::None) << "nothing selected";
        f.select({0, 2});
        EXPECT_EQ(doubleClickCommand(f.state), c.action) << c.setting;
        // Setting 2 deletes rows 0 and 2, leaving one entry and no selection; 3 selects all three
        // rows. Settings 0 and 1 only report the action and leave the list and selection as they
        // were, and 5 reports none.
        EXPECT_EQ(f.paths().size(), c.entriesLeft) << c.setting;
        EXPECT_EQ(f.state.playlist.selection().selectedCount(), c.selected) << c.setting;
    }
}

} // namespace
