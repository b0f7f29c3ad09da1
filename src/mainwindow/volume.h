#pragma once

#include "core/settings_values.h"

#include <QImage>
#include <QSize>

namespace tarvo {

class Mixer;

// The volume bar: a percentage 1..100 when set by the user, 0..100 as read.
namespace volume {

// Right channel (high 16 bits) / 655, truncated.
int percentFromSystem(uint32_t level);
// x - 2 under the mouse, clamped to 1..100.
int percentFromMouse(int x);
// Both channels at value * 655.
uint16_t levelFromPercent(int percent);

// The bar as drawn: inside filled with MiscBackColorOff in a frame of
// MiscForeColorOff, stripes in MiscForeColorOn at every odd x below the value.
QImage drawBar(QSize size, int percent, const SkinColours &colours);

// Reads the system volume (0 without control).
int read(const Mixer *mixer);
// Sets the system volume when there is control.
void set(Mixer *mixer, int percent);

} // namespace volume
} // namespace tarvo
