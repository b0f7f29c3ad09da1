#pragma once

#include <cstdint>
#include <vector>

namespace tarvo {

struct AppState;

// The editing commands of the virtual playlist. They work on the rows the
// selection (per row index) marks and move the selection as each command
// says; none of them asks anything except "Revert Playlist".

// ---- deleting
//
// Deleted rows take their display names and, while the search snapshot is
// not empty, the snapshot entries they came from with them. The selection
// stays with the entries that remain (so after "Delete Selected" nothing is
// selected) and the focus with the focused entry, or the next one after it
// that remains.
void deleteSelected(AppState &state);
void deleteUnselected(AppState &state);
void deleteAll(AppState &state);
// Every entry whose file is gone, duplicates included.
void deleteBroken(AppState &state);

// The deletion behind the four commands: removes every entry i with
// remove[i] set (remove may be shorter than the list) in one pass, with the
// result of deleting them one by one from the last. Ends with the count
// refresh.
void removeEntries(AppState &state, const std::vector<uint8_t> &remove);

// ---- moving
//
// To top: the selected entries in their order, all selected, the last one
// focused. To bottom: the selected entries in reverse order, only the last
// row selected. Up and down: each selected entry changes places with its
// neighbour and takes the selection along.
void moveSelectedToTop(AppState &state);
void moveSelectedToBottom(AppState &state);
void moveSelectedUp(AppState &state);
void moveSelectedDown(AppState &state);

// Each selected entry gets a copy directly below it; the selection stays on
// the row numbers.
void cloneSelected(AppState &state);

// ---- selection (the caller refreshes the information panel)
void selectAll(AppState &state);
void invertSelection(AppState &state);

// ---- double click on the playlist
enum class DoubleClickAction { None, Enqueue, Play, Deleted, SelectedAll };
// Runs the double-click action of the "Double_Click" setting as far as the
// playlist goes (delete selected, select all) and says what the window must
// still do: enqueue the focused entry or play the selection in the player,
// or refresh the information panel after select all.
DoubleClickAction doubleClickCommand(AppState &state);

} // namespace tarvo
