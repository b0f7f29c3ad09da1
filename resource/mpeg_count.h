#pragma once

#include "mpeg_info.h"

#include <cstdint>

namespace resource {

class media_file;

// The samples of the MPEG audio frames from the first frame at at to end,
// counted frame by frame (stepping over damage to the next pair of frames
// of the same stream) on the budget of a count; the rest estimated from
// the bytes per sample counted.
uint64_t countMpegSamples(const media_file &file, int64_t at, int64_t end, const mpeg_header &first);

// Whether the bit rate changes from frame to frame: looked at over the first
// frames and a run in the middle of the audio.
bool mpegBitRateVaries(const media_file &file, int64_t at, int64_t end, const mpeg_header &first);

// The first offset in [from, to) where a frame of the stream of first is
// followed by another; -1 when none.
int64_t nextFramePair(const media_file &file, int64_t from, int64_t to, int64_t end, const mpeg_header &first);

} // namespace resource
