#pragma once

#include <cstdint>

namespace resource {

// The FLAC stream information block, native or inside Ogg.
inline constexpr unsigned kFlacStreamInfoBytes = 34;
int32_t flacStreamInfoSeconds(const unsigned char *info);

} // namespace resource
