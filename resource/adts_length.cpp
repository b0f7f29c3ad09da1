/*
 * Estimates the play time of a raw AAC stream from the frames found between the tags at either
 * end. decodeAdts reads one header for countFrames and leaves the frame untouched when the bytes
 * are no usable header.
 */
#include "audio_length.h"
#include "frame_count.h"
#include "length_bound.h"
#include "media_file.h"
#include "tag_spans.h"

namespace resource {
namespace {

constexpr uint32_t kAdtsRates[16] = {96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050,
                                     16000, 12000, 11025, 8000,  7350,  0,     0,     0};

void decodeAdts(const unsigned char *p, size_t, frame_info &frame)
{
    // The mask skips the MPEG version and CRC bits but wants layer 0: FF F1 and FF F9 pass, an MP3
    // header's FF FB does not.
    if (p[0] != 0xFF || (p[1] & 0xF6) != 0xF0)
        return;
    const size_t length = size_t(p[3] & 0x03) << 11 | size_t(p[4]) << 3 | p[5] >> 5;
    frame.rate = kAdtsRates[(p[2] >> 2) & 0x0F];
    // The length counts the header's own 7 bytes, so a smaller one is false.
    if (frame.rate == 0 || length < 7)
        return;
    frame.bytes = length;
    // The field holds the blocks less one: 0 gives 1024 samples.
    frame.samples = ((p[6] & 0x03) + 1u) * 1024; // AAC frames of 1024 samples each
}

} // namespace

int32_t adtsLengthSeconds(const media_file &file)
{
    // ADTS says nothing of its length: the frames are counted.
    const int64_t start = leadingTagsEnd(file);
    const int64_t end = std::max(trailingTagsStart(file), start);
    const frame_tally tally = countFrames(file, start, end, 7, decodeAdts);
    return boundedSeconds(secondsOf(tally.estimatedSamples(end), tally.rate), file.size(), floor_bps::adts);
}

} // namespace resource
