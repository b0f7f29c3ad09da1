/*
 * Scatters the stars and moves them by perspective division.
 */
#include "mainwindow/star_field.h"

namespace tarvo {

// Screen positions are reset to 0 and stay there until the first step().
void StarField::scatter(std::mt19937 &random)
{
    for (Star &s : stars) {
        s = Star{};
        s.x = int(random() % 11);
        s.y = int(random() % 10);
        s.z = int(random() % 256);
    }
}

void StarField::step(Star &s)
{
    s.z += kSpeed;
    if (s.z >= 256)
        s.z = -255;
    else if (s.z < -255)
        s.z = 255;
    // The wrap keeps z within -255..255, so the distance is 1..511 and never a zero divisor. For x
    // 5 and z 0, z becomes 10, the distance 266 and screenX 10190 / 266 = 38.
    s.distance = s.z + kOffset;
    s.screenX = s.x * kScale / s.distance;
    s.screenY = s.y * kScale / s.distance;
}

} // namespace tarvo
