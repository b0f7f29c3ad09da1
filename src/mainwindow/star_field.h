#pragma once

#include <array>
#include <cstdint>
#include <random>

namespace tarvo {

// The About box's star field: 100 stars flying out of the top-left corner.
struct StarField {
    static constexpr int kStars = 100;
    static constexpr int kSpeed = 10;
    static constexpr int kOffset = 256;
    static constexpr int kScale = 2038;

    struct Star {
        int x = 0, y = 0, z = 0;
        int distance = kOffset;
        int screenX = 0, screenY = 0;
    };
    std::array<Star, kStars> stars{};

    // x 0..10, y 0..9, z 0..255 from the generator.
    void scatter(std::mt19937 &random);
    // Moves one star: z grows by the speed and wraps; its screen position and
    // grey level follow.
    static void step(Star &star);
    static int greyLevel(int z) { return ((256 - z) % 256 + 256) % 256; }
};

} // namespace tarvo
