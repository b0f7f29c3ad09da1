#pragma once

#include <algorithm>
#include <cstdint>

namespace resource {

// No reader answers more play time than the file's bytes hold at the lowest
// bit rate real files of its format have: a header that claims more lies
// (a damaged file must not show 596523:14:07), and the answer is that bound
// instead. Where a format has no floor of its own the floor is 2 kbit/s;
// where silence compresses below that (a silent track at 8 kHz is 124 bit/s
// in WavPack, 310 in FLAC, 369 as ALAC in MP4, 746 in Vorbis), the floor
// sits under what such files reach. Bits per second, by reader.
namespace floor_bps {
inline constexpr uint32_t generic = 2000;
inline constexpr uint32_t mpeg = 8000;   // the lowest rate of the bit-rate tables
inline constexpr uint32_t adts = 256;    // 1024 samples in no fewer than 7 bytes
inline constexpr uint32_t flac = 64;
inline constexpr uint32_t ogg = 64;      // Vorbis, Opus, Speex, FLAC in Ogg
inline constexpr uint32_t mp4 = 64;      // ALAC, AAC, FLAC, Opus in MP4 and QuickTime
inline constexpr uint32_t matroska = 64; // Opus, Vorbis, FLAC in Matroska and WebM
inline constexpr uint32_t caf = 64;      // ALAC, AAC, Opus in a Core Audio file
inline constexpr uint32_t wavpack = 32;
inline constexpr uint32_t musepack = 32;
inline constexpr uint32_t ape = 8;       // frames of 294,912 samples
inline constexpr uint32_t amr = 400;     // a byte for every 20 ms frame, speech or none
} // namespace floor_bps

// A module's play time is its own: a song that still comes out longer than
// this is taken for an endless loop rather than for music.
inline constexpr int32_t kLongestModuleSeconds = 4 * 3600;

// The longest play time bytes can hold at the floor, in whole seconds.
inline int32_t longestSeconds(int64_t bytes, uint32_t floorBitsPerSecond)
{
    if (bytes <= 0 || floorBitsPerSecond == 0)
        return 0;
    const auto seconds = (unsigned __int128)(bytes) * 8 / floorBitsPerSecond;
    return int32_t(std::min<unsigned __int128>(seconds, INT32_MAX));
}

// seconds as a header gives them, no more than the bytes can hold.
inline int32_t boundedSeconds(int64_t seconds, int64_t bytes, uint32_t floorBitsPerSecond)
{
    return int32_t(std::clamp<int64_t>(seconds, 0, longestSeconds(bytes, floorBitsPerSecond)));
}

} // namespace resource
