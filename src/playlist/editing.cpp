/*
 * Carries out the commands that delete, move, clone and select rows of the virtual playlist. Apart
 * from deleteAll, the deletes build one flag per row and meet in removeEntries, which takes the
 * entries out of the search snapshot, then out of the list, and then carries selection and focus
 * over to the rows that stay. Moves to the top or bottom permute the list by a complete new order;
 * moves by one row exchange neighbours in place. A row's origin is its index in the snapshot, so
 * whatever shrinks the snapshot must renumber the origins.
 */
#include "playlist/editing.h"

#include "core/app_state.h"
#include "platform/file_existence.h"
#include "platform/prompts.h"
#include "playlist/adding.h"
#include "playlist/entry_checks.h"
#include "playlist/ordering.h"
#include "playlist/search.h"

#include <algorithm>

namespace tarvo {
namespace {

// Rows the commands work on: the view's rows, which are the entries.
int rowsOf(const VirtualPlaylist &playlist)
{
    // The two differ while appended entries wait for a count refresh; the smaller one is a valid
    // limit for both the selection and the entries.
    return std::min(playlist.rowCount(), playlist.count());
}

// The snapshot entries that the removed rows came from go too; the rows that
// stay are pointed at their entries' new places. A row whose origin no
// longer names an equal entry (or was already taken) removes nothing.
void removeFromSnapshot(AppState &state, const std::vector<uint8_t> &remove)
{
    EntryList &snapshot = state.search.snapshot;
    music_list_class &list = state.playlist.list();
    const int size = snapshot.count();
    std::vector<uint8_t> drop(size_t(size), 0);
    bool any = false;
    for (int row = 0; row < int(remove.size()) && row < list.count(); ++row) {
        if (!remove[size_t(row)])
            continue;
        const int origin = list.originAt(row);
        if (origin < 0 || origin >= size || drop[size_t(origin)] ||
            !snapshot.sameEntry(origin, list.entryList(), row))
            continue;
        drop[size_t(origin)] = 1;
        any = true;
    }
    // With nothing dropped the indexes in the snapshot are unchanged, and so are the origins.
    if (!any)
        return;
    // Maps old snapshot indexes to new ones. With 4 entries and entry 1 dropped, kept is 0, 2, 3
    // and newIndex is 0, -1, 1, 2, so a row with origin 3 gets origin 2.
    std::vector<int> newIndex(size_t(size), -1);
    std::vector<int> kept;
    kept.reserve(size_t(size));
    for (int i = 0; i < size; ++i) {
        if (drop[size_t(i)])
            continue;
        newIndex[size_t(i)] = int(kept.size());
        kept.push_back(i);
    }
    snapshot.take(kept);
    EntryList &entries = list.mutableEntryList();
    for (int row = 0; row < entries.count(); ++row) {
        const int origin = entries.entry(row).origin;
        // A row whose snapshot entry is gone, or whose origin lay past the snapshot's old end,
        // gets -1 and so names no entry from now on.
        if (origin >= 0)
            entries.at(row).origin = origin < size ? newIndex[size_t(origin)] : -1;
    }
}

// Row number of every entry that stays, -1 for the removed ones.
std::vector<int> survivorRows(const std::vector<uint8_t> &remove, int count, int &kept)
{
    std::vector<int> rows(size_t(count), -1);
    kept = 0;
    // Entries past the end of the flags stay: flags 0, 1, 0 for 4 entries give the rows 0, -1, 1,
    // 2 and kept 3.
    for (int i = 0; i < count; ++i)
        if (i >= int(remove.size()) || !remove[size_t(i)])
            rows[size_t(i)] = kept++;
    return rows;
}

void moveSelection(VirtualPlaylist &playlist, const std::vector<int> &newRow, int kept)
{
    const RowSelection &selection = playlist.selection();
    std::vector<uint8_t> flags(size_t(kept), 0);
    const int oldRows = int(newRow.size());
    for (int row = selection.nextSelected(0); row >= 0 && row < oldRows;
         row = selection.nextSelected(row + 1))
        if (newRow[size_t(row)] >= 0)
            flags[size_t(newRow[size_t(row)])] = 1;
    int focus = -1;
    // The focus goes to the first surviving row at or below the old one, or to the last row if
    // none survives there. With new rows 0, -1, 1, 2 a focus on the removed row 1 stays at 1, now
    // the entry from old row 2. An emptied list has no focus.
    if (const int old = selection.focused(); old >= 0 && kept > 0) {
        focus = kept - 1;
        for (int row = old; row < oldRows; ++row)
            if (newRow[size_t(row)] >= 0) {
                focus = newRow[size_t(row)];
                break;
            }
    }
    playlist.selection().assign(std::move(flags), focus);
}

// Rows refreshed by the move commands get their display names again.
void refreshRows(VirtualPlaylist &playlist, const std::vector<uint8_t> &dirty)
{
    for (int row = 0; row < int(dirty.size()); ++row)
        if (dirty[size_t(row)])
            playlist.rowRefresh(row);
}

void finishMove(VirtualPlaylist &playlist, std::vector<uint8_t> flags, int focus)
{
    // The selection is assigned before the signal goes out, so that a directly connected slot
    // finds the new flags and focus.
    playlist.selection().assign(std::move(flags), focus);
    if (focus >= 0)
        emit playlist.focusRowRequested(focus);
}

void rebuildNames(VirtualPlaylist &playlist)
{
    VirtualPlaylist::UpdateGuard guard(playlist);
    playlist.nameRebuild();
}

} // namespace

void removeEntries(AppState &state, const std::vector<uint8_t> &remove)
{
    VirtualPlaylist &playlist = state.playlist;
    VirtualPlaylist::UpdateGuard guard(playlist);
    // This has to come before takeEntries: the flags name rows of the old list, and the comparison
    // with the snapshot reads those rows' entries.
    if (!state.search.snapshotEmpty())
        removeFromSnapshot(state, remove);

    const int count = playlist.count();
    int kept = 0;
    const std::vector<int> newRow = survivorRows(remove, count, kept);
    std::vector<int> survivors;
    survivors.reserve(size_t(kept));
    for (int i = 0; i < count; ++i)
        if (newRow[size_t(i)] >= 0)
            survivors.push_back(i);
    playlist.takeEntries(survivors);
    moveSelection(playlist, newRow, kept);
    playlist.countRefresh();
}

namespace {

// Removes the selected rows (selectedGo) or the others; nothing without a selection.
void removeBySelection(AppState &state, bool selectedGo)
{
    const RowSelection &selection = state.playlist.selection();
    // Without this check deleteUnselected would flag all the rows, because none of them would be
    // spared by the selection.
    if (selection.selectedCount() == 0)
        return;
    const int rows = rowsOf(state.playlist);
    // The flags start out as the answer for unselected rows, and the loop then overwrites the
    // selected ones. With 4 rows and row 1 selected, deleteUnselected gets 1, 0, 1, 1. Entries
    // beyond the view's rows get no flag and stay.
    std::vector<uint8_t> remove(size_t(rows), selectedGo ? 0 : 1);
    for (int row = selection.nextSelected(0); row >= 0 && row < rows; row = selection.nextSelected(row + 1))
        remove[size_t(row)] = selectedGo ? 1 : 0;
    removeEntries(state, remove);
}

} // namespace

void deleteSelected(AppState &state) { removeBySelection(state, true); }

void deleteUnselected(AppState &state) { removeBySelection(state, false); }

void deleteAll(AppState &state)
{
    // Unlike removeEntries, this clears the whole snapshot, including entries that no row in the
    // list came from.
    emptyPlaylistAndSnapshot(state);
    state.playlist.countRefresh();
}

void deleteBroken(AppState &state)
{
    const EntryList &entries = state.playlist.list().entryList();
    // All entries are checked, whether selected or not, and also those that are not rows yet.
    std::vector<int> all(size_t(entries.count()));
    for (size_t i = 0; i < all.size(); ++i)
        all[i] = int(i);
    FolderListingShards listings;
    // Nothing sets this flag, so the check is not cancelled and the command goes on only after it
    // has returned.
    std::atomic<bool> never{false};
    std::atomic<int> done{0};
    const std::vector<uint8_t> exists = existingEntries(entries, all, listings, never, done);
    std::vector<uint8_t> remove(exists.size(), 0);
    for (size_t i = 0; i < exists.size(); ++i)
        remove[i] = !exists[i];
    removeEntries(state, remove);
}

void moveSelectedToTop(AppState &state)
{
    VirtualPlaylist &playlist = state.playlist;
    const RowSelection &selection = playlist.selection();
    if (selection.selectedCount() == 0)
        return;
    const int rows = rowsOf(playlist);
    // Lists old row numbers in their new order. With 5 rows and rows 1 and 3 selected it becomes
    // 1, 3, 0, 2, 4; the first two rows are then selected and the focus is on row 1, the last one
    // moved.
    std::vector<int> order;
    order.reserve(size_t(playlist.count()));
    for (int row = selection.nextSelected(0); row >= 0 && row < rows; row = selection.nextSelected(row + 1))
        order.push_back(row);
    const int moved = int(order.size());
    if (moved == 0)
        return;
    // Entries past the view's rows follow behind in their old order; the comparison with rows
    // comes first so that the selection is not asked about them.
    for (int row = 0; row < playlist.count(); ++row)
        if (row >= rows || !selection.isSelected(row))
            order.push_back(row);
    playlist.permuteEntries(order);
    std::vector<uint8_t> flags(size_t(selection.rowCount()), 0);
    std::fill_n(flags.begin(), moved, uint8_t(1));
    finishMove(playlist, std::move(flags), moved - 1);
    rebuildNames(playlist);
}

void moveSelectedToBottom(AppState &state)
{
    VirtualPlaylist &playlist = state.playlist;
    const RowSelection &selection = playlist.selection();
    if (selection.selectedCount() == 0)
        return;
    const int rows = rowsOf(playlist);
    std::vector<int> order, moved;
    order.reserve(size_t(playlist.count()));
    for (int row = 0; row < rows; ++row)
        (selection.isSelected(row) ? moved : order).push_back(row);
    if (moved.empty())
        return;
    // The moved rows are appended in reverse: with 5 rows and rows 1 and 3 selected the order is
    // 0, 2, 4, 3, 1, so the topmost selected entry ends up last.
    order.insert(order.end(), moved.rbegin(), moved.rend());
    // Entries that are not rows yet keep their places behind the moved ones, so the bottom means
    // the view's last row.
    for (int row = rows; row < playlist.count(); ++row)
        order.push_back(row);
    playlist.permuteEntries(order);
    std::vector<uint8_t> flags(size_t(selection.rowCount()), 0);
    // One row is selected afterwards, the last, which holds the entry that was topmost in the
    // selection. Since something was moved, rows is at least 1 and the index is valid.
    flags[size_t(rows - 1)] = 1;
    {
        VirtualPlaylist::UpdateGuard guard(playlist);
        finishMove(playlist, std::move(flags), rows - 1);
    }
    rebuildNames(playlist);
}

namespace {

// Each selected entry trades places with its neighbour one row up (step -1)
// or down (+1), taken in the order that lets a block of selected entries
// move together; an entry already at the edge stays.
void moveSelectedOneRow(AppState &state, int step)
{
    VirtualPlaylist &playlist = state.playlist;
    if (playlist.selection().selectedCount() == 0)
        return;
    const int rows = rowsOf(playlist);
    std::vector<uint8_t> flags = playlist.selection().flags();
    std::vector<uint8_t> dirty(size_t(rows), 0);
    int focus = playlist.selection().focused();
    // Moving up runs from row 1 downwards and moving down from the last row but one upwards, so
    // the front of a block clears the place for the next entry. With rows 2 and 3 selected, moving
    // up exchanges 2 with 1 and then 3 with 2. In a list of one row the loop does not run.
    const int first = step < 0 ? 1 : rows - 2;
    for (int i = first; i >= 0 && i < rows; i -= step) {
        if (!flags[size_t(i)])
            continue;
        const int to = i + step;
        playlist.list().exchangeEntries(i, to);
        // Both partners of an exchange changed their row, so both are refreshed after the loop.
        dirty[size_t(i)] = dirty[size_t(to)] = 1;
        flags[size_t(i)] = 0;
        flags[size_t(to)] = 1;
        // The last exchange decides the focus: the lowest moved entry when moving up, the topmost
        // when moving down.
        focus = to;
    }
    VirtualPlaylist::UpdateGuard guard(playlist);
    refreshRows(playlist, dirty);
    finishMove(playlist, std::move(flags), focus);
}

} // namespace

void moveSelectedUp(AppState &state) { moveSelectedOneRow(state, -1); }

void moveSelectedDown(AppState &state) { moveSelectedOneRow(state, +1); }

void cloneSelected(AppState &state)
{
    VirtualPlaylist &playlist = state.playlist;
    RowSelection &selection = playlist.selection();
    if (selection.selectedCount() == 0)
        return;
    VirtualPlaylist::UpdateGuard guard(playlist);
    const int rows = rowsOf(playlist);
    const int count = playlist.count();
    std::vector<int> positions;
    std::vector<int> copies;
    positions.reserve(size_t(count + selection.selectedCount()));
    for (int i = 0; i < count; ++i) {
        // An old row listed twice becomes two entries. With 3 entries and rows 0 and 2 selected,
        // positions is 0, 0, 1, 2, 2 and copies is 1, 4.
        positions.push_back(i);
        if (i < rows && selection.isSelected(i)) {
            // Taken before the second push, the size is the index the copy will have in the new
            // list.
            copies.push_back(int(positions.size()));
            positions.push_back(i);
        }
    }
    playlist.takeEntries(positions);
    for (const int copy : copies) {
        // The copy came from no snapshot entry: the search snapshot does not
        // know it. Its name is made for it.
        playlist.list().setOriginAt(copy, -1);
        playlist.rowRefresh(copy);
    }
    // The selection stays on the row numbers; the focus ends on the first
    // selected row, the last one cloned.
    selection.setFocused(selection.firstSelected());
    playlist.countRefresh();
}

void selectAll(AppState &state) { state.playlist.selection().selectAll(); }

void invertSelection(AppState &state) { state.playlist.selection().invert(); }

DoubleClickAction doubleClickCommand(AppState &state)
{
    // Without rows or a selection no action is taken, not even selecting all.
    if (state.playlist.rowCount() == 0 || state.playlist.selection().selectedCount() == 0)
        return DoubleClickAction::None;
    // Enqueue and Play are only reported, for the caller to carry out; deleting and selecting all
    // are already done when their values are returned.
    switch (state.settings.doubleClickAction) {
    case 0: return DoubleClickAction::Enqueue;
    case 1: return DoubleClickAction::Play;
    case 2: deleteSelected(state); return DoubleClickAction::Deleted;
    case 3: selectAll(state); return DoubleClickAction::SelectedAll;
    default: return DoubleClickAction::None;
    }
}

} // namespace tarvo
