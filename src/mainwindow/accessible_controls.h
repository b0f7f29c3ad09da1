#pragma once

namespace tarvo {

// Tells Qt's accessibility how to present the program's own controls: an
// acting ActiveLabel as a button (or the volume bar as a slider) that a
// screen reader can press, a CoolComboBox as a check box with its state.
// Safe to call any number of times.
void installAccessibleControls();

} // namespace tarvo
