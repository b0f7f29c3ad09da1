#pragma once

#include "platform/mixer.h"

#include <cstdint>
#include <optional>

namespace tarvo::testing {

// A mixer for tests: the level as the system keeps it (right channel in the
// high word), whether there is a volume control, and how often it was set.
struct FakeMixer : Mixer {
    bool control = true;
    uint32_t level = 0;
    int sets = 0;
    bool hasVolumeControl() const override { return control; }
    std::optional<uint32_t> volume() const override
    {
        return control ? std::optional<uint32_t>(level) : std::nullopt;
    }
    void setVolume(uint16_t left, uint16_t right) override
    {
        ++sets;
        level = uint32_t(right) << 16 | left;
    }
};

} // namespace tarvo::testing
