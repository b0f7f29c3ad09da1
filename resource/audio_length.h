#pragma once

#include <cstdint>

namespace resource {

class media_file;

// Play time in whole seconds of one container, from its own headers; 0 when
// the file does not say. Each reads a bounded number of bytes, whatever the
// file holds, so the answer comes at once for a huge or a crafted file too.
int32_t flacLengthSeconds(const media_file &file);    // native FLAC
int32_t oggLengthSeconds(const media_file &file);     // Vorbis, Opus, Speex, FLAC in Ogg
int32_t mp4LengthSeconds(const media_file &file);     // MP4, M4A, M4B
int32_t asfLengthSeconds(const media_file &file);     // WMA
int32_t adtsLengthSeconds(const media_file &file);    // AAC in ADTS frames
int32_t wavpackLengthSeconds(const media_file &file);
int32_t apeLengthSeconds(const media_file &file);     // Monkey's Audio
int32_t aiffLengthSeconds(const media_file &file);    // AIFF and AIFF-C
int32_t musepackLengthSeconds(const media_file &file); // stream versions 7 and 8
int32_t ttaLengthSeconds(const media_file &file);     // True Audio
int32_t moduleLengthSeconds(const media_file &file);  // XM, S3M, IT, MOD

} // namespace resource
