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
int32_t matroskaLengthSeconds(const media_file &file); // Matroska and WebM
int32_t cafLengthSeconds(const media_file &file);      // Core Audio Format
int32_t ac3LengthSeconds(const media_file &file);      // AC-3 and E-AC-3 frames
int32_t dtsLengthSeconds(const media_file &file);      // DTS core frames
int32_t amrLengthSeconds(const media_file &file);      // AMR and AMR-WB speech
int32_t dsfLengthSeconds(const media_file &file);      // DSD stream file
int32_t dffLengthSeconds(const media_file &file);      // DSDIFF, plain or DST
int32_t transportStreamLengthSeconds(const media_file &file); // MPEG-TS, M2TS
int32_t midiLengthSeconds(const media_file &file);     // standard MIDI files

} // namespace resource
