#pragma once

class QWidget;

namespace tarvo {

// What a screen reader meets in the virtual playlist: a table whose rows say
// whether they are selected. Qt's own table reads that from its selection
// model's ranges, which the playlist's view keeps empty (the selection lives
// in the playlist), so it would call every row unselected.
void installPlaylistAccessible();

// Tells screen readers that the playlist's selection changed; the view calls
// it whenever it shows a new selection.
void notifyPlaylistSelectionChanged(QWidget *view);

} // namespace tarvo
