#pragma once

#include <QString>

namespace tarvo {

struct AppState;

// Runs the search with the current search text (state.search.text) in the
// current mode: 0 finds the first row whose key begins with the text, 1 the
// first whose key contains it (both select and focus that row), 2 refills the
// list from the snapshot with the entries whose key contains it.
void runSearch(AppState &state);

// The search text changed (the user typed): every row is deselected, then
// the search runs with the typing flag set.
void searchTextChanged(AppState &state, const QString &text);

// The search type button was clicked: mode 0 -> 1 -> 2 -> 0. Entering mode 2
// takes the snapshot; leaving it restores the whole list from the snapshot.
// The new mode's text goes to the message line.
void changeSearchMode(AppState &state);

// The message line text that describes a search mode (empty for none).
QString searchModeText(const AppState &state, int mode);

// "Select that Have...": asks for a text and selects every row whose shown
// name contains it (other rows keep their state). The caller refreshes the
// information panel in every case.
void selectThatHave(AppState &state);

} // namespace tarvo
