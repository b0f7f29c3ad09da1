/*
 * Measures an MPEG audio stream by walking its frame headers, with the first frame as the
 * reference for what belongs to the stream. Counting runs frame by frame until the chain breaks,
 * then nextFramePair finds where it resumes. The bit rate check uses the same search to land on a
 * frame in mid-file.
 */
#include "mpeg_count.h"

#include "frame_count.h"
#include "media_file.h"

#include <vector>

namespace resource {
namespace {

// A frame of the same stream as first at p, or none.
bool sameStream(uint32_t word, const mpeg_header &first, mpeg_header &h)
{
    // Bit rate is left out of the comparison, so frames of a variable-rate stream still match; h
    // is filled for the caller to size the frame.
    return decodeMpegHeader(word, INT32_MAX, h) && h.version == first.version && h.layer == first.layer &&
           h.samplingRate == first.samplingRate;
}

} // namespace

int64_t nextFramePair(const media_file &file, int64_t from, int64_t to, int64_t end, const mpeg_header &first)
{
    // The four extra bytes let a header starting at the end of the range be read whole.
    std::vector<unsigned char> bytes(size_t(std::max<int64_t>(0, std::min(to, end) - from)) + 4);
    bytes.resize(file.readAt(from, bytes.data(), bytes.size()));
    for (size_t i = 0; i + 4 <= bytes.size(); ++i) {
        mpeg_header h, next;
        if (bytes[i] != 0xFF || !sameStream(be32(bytes.data() + i), first, h))
            continue;
        const int64_t following = from + int64_t(i) + mpegFrameBytes(h);
        unsigned char word[4];
        // Sync bits can turn up by chance in audio data, so a second matching header must sit
        // exactly where the first frame ends. A last frame with no follower is therefore not
        // found.
        if (following + 4 <= end && file.readAt(following, word, 4) == 4 && sameStream(be32(word), first, next))
            return from + int64_t(i);
    }
    return -1;
}

uint64_t countMpegSamples(const media_file &file, int64_t at, int64_t end, const mpeg_header &first)
{
    constexpr int kMostResyncs = 64;
    constexpr int64_t kResyncSpan = 64 << 10;
    auto decode = [&first](const unsigned char *p, size_t, frame_info &frame) {
        mpeg_header h;
        if (!sameStream(be32(p), first, h))
            return;
        frame.bytes = size_t(mpegFrameBytes(h));
        frame.samples = uint32_t(mpegSamplesPerFrame(h));
        frame.rate = uint32_t(h.samplingRate);
    };
    uint64_t samples = 0;
    int64_t budget = kCountBudgetBytes;
    const int64_t start = at;
    for (int resync = 0; resync <= kMostResyncs && at + 4 <= end; ++resync) {
        const frame_tally tally = countFrames(file, at, end, 4, decode, budget);
        samples += tally.samples;
        budget -= tally.reached - at;
        if (tally.budgetSpent || budget <= 0) {
            // What was counted, carried over the rest of the audio.
            const int64_t counted = tally.reached - start;
            // Skipped damage counts in the divisor too. For example, 1,000,000 samples over 10 MB
            // of a 40 MB stream give 4,000,000. The product is taken in long double because it
            // could overflow 64 bits.
            return counted > 0 ? uint64_t((long double)samples * (long double)(end - start) / (long double)counted) : samples;
        }
        // Damage (or a tag) in the middle: on from the next pair of frames.
        at = nextFramePair(file, tally.reached + 1, tally.reached + kResyncSpan, end, first);
        if (at < 0)
            break;
        // The full span is charged however soon the pair was found, which bounds the cost of a
        // badly damaged file.
        budget -= kResyncSpan;
    }
    return samples;
}

bool mpegBitRateVaries(const media_file &file, int64_t at, int64_t end, const mpeg_header &first)
{
    constexpr int kFramesLooked = 24;
    auto varies = [&](int64_t from) {
        unsigned char word[4];
        for (int n = 0; n < kFramesLooked && from + 4 <= end; ++n) {
            mpeg_header h;
            if (file.readAt(from, word, 4) != 4 || !sameStream(be32(word), first, h))
                return false;
            // The middle run is also compared with the first frame, so two steady halves at
            // different rates count as varying.
            if (h.bitRate != first.bitRate)
                return true;
            from += mpegFrameBytes(h);
        }
        return false;
    };
    if (varies(at))
        return true;
    const int64_t middle = at + (end - at) / 2;
    // The midpoint is an arbitrary byte, so a frame boundary is searched for in the next 16 KiB.
    const int64_t pair = middle > at ? nextFramePair(file, middle, middle + (16 << 10), end, first) : -1;
    return pair >= 0 && varies(pair);
}

} // namespace resource
