/*
 * Converts between the mixer's 16-bit channel levels, percentages and mouse positions, and draws
 * the bar. read() and set() do nothing with a missing mixer or one without volume control.
 */
#include "mainwindow/volume.h"

#include "core/colours.h"
#include "platform/mixer.h"

#include <QPainter>

#include <algorithm>

namespace tarvo::volume {

// The full level 65535 gives 100, as 65535 / 655 truncates to 100.
int percentFromSystem(uint32_t level) { return int((level >> 16) / 655); }

int percentFromMouse(int x) { return std::clamp(x - 2, 1, 100); }

// The largest result is 65500, which fits 16 bits, and dividing by 655 gives the same percentage
// back.
uint16_t levelFromPercent(int percent) { return uint16_t(std::clamp(percent, 0, 100) * 655); }

QImage drawBar(QSize size, int percent, const SkinColours &colours)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(image.rect(), winColor(colours.miscBackOff));
    p.setPen(winColor(colours.miscForeOff));
    p.drawRect(0, 0, size.width() - 1, size.height() - 1);
    p.setPen(winColor(colours.miscForeOn));
    // At 50 the stripes run from x 1 to 49, and at 1 there are none. The width check keeps them
    // off the frame's right edge.
    for (int x = 1; x < percent && x < size.width() - 1; x += 2)
        p.drawLine(x, 1, x, size.height() - 2);
    return image;
}

int read(const Mixer *mixer)
{
    if (!mixer || !mixer->hasVolumeControl())
        return 0;
    const auto level = mixer->volume();
    // A mixer that returns no level reads as 0, just like a missing one.
    return level ? percentFromSystem(*level) : 0;
}

void set(Mixer *mixer, int percent)
{
    if (!mixer || !mixer->hasVolumeControl())
        return;
    const uint16_t level = levelFromPercent(percent);
    mixer->setVolume(level, level);
}

} // namespace tarvo::volume
