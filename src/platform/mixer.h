#pragma once

#include <cstdint>
#include <memory>
#include <optional>

namespace tarvo {

// The system's output volume as two 16-bit channel levels (0..65535), the way
// the volume bar reads and sets it.
class Mixer {
public:
    virtual ~Mixer() = default;
    // False when there is no card or no volume control.
    virtual bool hasVolumeControl() const = 0;
    // High 16 bits the right channel, low 16 bits the left; nullopt without control.
    virtual std::optional<uint32_t> volume() const = 0;
    virtual void setVolume(uint16_t left, uint16_t right) = 0;
};

// The ALSA simple mixer of the default card: "Master", else "PCM".
std::unique_ptr<Mixer> createSystemMixer();

} // namespace tarvo
