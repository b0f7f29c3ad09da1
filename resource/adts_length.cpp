#include "audio_length.h"
#include "length_bound.h"
#include "media_file.h"
#include "tag_spans.h"

#include <vector>

namespace resource {
namespace {

constexpr uint32_t kAdtsRates[16] = {96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050,
                                     16000, 12000, 11025, 8000,  7350,  0,     0,     0};

struct AdtsHeader {
    uint32_t rate = 0;
    size_t length = 0;  // the whole frame, header included
    unsigned blocks = 0; // AAC frames of 1024 samples
};

bool decodeAdts(const unsigned char *p, AdtsHeader &h)
{
    if (p[0] != 0xFF || (p[1] & 0xF6) != 0xF0)
        return false;
    h.rate = kAdtsRates[(p[2] >> 2) & 0x0F];
    h.length = size_t(p[3] & 0x03) << 11 | size_t(p[4]) << 3 | p[5] >> 5;
    h.blocks = (p[6] & 0x03) + 1u;
    return h.rate != 0 && h.length >= 7;
}

} // namespace

int32_t adtsLengthSeconds(const media_file &file)
{
    // ADTS says nothing of its length: the frames are counted. Past the
    // first megabytes the count is carried over the rest of the audio at
    // the bytes per frame seen so far, so that a long file costs no more.
    constexpr int64_t kCountedBytes = 8 << 20;
    constexpr size_t kChunk = 64 << 10;
    const int64_t start = leadingTagsEnd(file);
    const int64_t end = std::max(trailingTagsStart(file), start);
    const int64_t countEnd = std::min(end, start + kCountedBytes);

    std::vector<unsigned char> buffer(kChunk);
    int64_t bufferAt = start;
    size_t bufferLength = 0;
    int64_t at = start;
    uint64_t samples = 0;
    uint32_t rate = 0;
    while (at + 7 <= countEnd) {
        if (at + 7 > bufferAt + int64_t(bufferLength)) {
            bufferAt = at;
            bufferLength = file.readAt(at, buffer.data(), size_t(std::min<int64_t>(kChunk, end - at)));
            if (bufferLength < 7)
                break;
        }
        AdtsHeader h;
        if (!decodeAdts(buffer.data() + (at - bufferAt), h) || (rate && h.rate != rate))
            break;
        rate = h.rate;
        samples += h.blocks * 1024u;
        at += int64_t(h.length);
    }
    if (samples == 0)
        return 0;
    if (end > countEnd && at > start) {
        const long double scale = (long double)(end - start) / (long double)(at - start);
        samples = uint64_t((long double)samples * scale);
    }
    return boundedSeconds(secondsOf(samples, rate), file.size(), floor_bps::adts);
}

} // namespace resource
