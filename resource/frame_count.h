#pragma once

#include "media_file.h"

#include <cstdint>
#include <vector>

namespace resource {

// What a count may read of one file: about what a local disk gives in the
// 50 ms a length may take (170 MB/s). Past it the rest of the file is
// estimated from what was read, so a count costs the same for a 10 MB and a
// 10 GB file.
inline constexpr int64_t kCountBudgetBytes = 8 << 20;

// One frame as a format's decoder sees it.
struct frame_info {
    size_t bytes = 0;       // the whole frame; 0: no frame here
    uint32_t samples = 0;   // what it plays, at rate
    uint32_t rate = 0;      // 0 for a frame that carries no time of its own
};

// The frames counted from a start up to an end.
struct frame_tally {
    uint64_t samples = 0;
    uint64_t frames = 0;
    uint32_t rate = 0;      // of the first frame; a change of rate ends the count
    int64_t start = 0;      // where counting began
    int64_t reached = 0;    // where it stopped
    bool budgetSpent = false; // stopped by the budget, not by the frames

    // Samples over the whole span: what was counted, carried over the rest
    // at the bytes per sample seen when the budget ended the count.
    uint64_t estimatedSamples(int64_t end) const
    {
        if (!budgetSpent || reached <= start || end <= reached)
            return samples;
        return uint64_t((long double)samples * (long double)(end - start) / (long double)(reached - start));
    }
};

// Counts frames back to back from start while decode finds one at each
// position and the rate stays; reads at most budget bytes. decode is given
// the bytes at the position (at least minHeader of them) and how many there
// are, and fills a frame_info.
template <typename Decode>
frame_tally countFrames(const media_file &file, int64_t start, int64_t end, size_t minHeader, Decode decode,
                        int64_t budget = kCountBudgetBytes)
{
    constexpr size_t kChunk = 64 << 10;
    frame_tally tally;
    tally.start = start;
    std::vector<unsigned char> buffer(kChunk);
    int64_t bufferAt = start;
    size_t bufferLength = 0;
    int64_t at = start;
    const int64_t budgetEnd = start + budget;
    while (at + int64_t(minHeader) <= end) {
        if (at >= budgetEnd) {
            tally.budgetSpent = true;
            break;
        }
        if (at + int64_t(minHeader) > bufferAt + int64_t(bufferLength)) {
            bufferAt = at;
            bufferLength = file.readAt(at, buffer.data(), size_t(std::min<int64_t>(kChunk, end - at)));
            if (bufferLength < minHeader)
                break;
        }
        frame_info frame;
        decode(buffer.data() + (at - bufferAt), size_t(bufferAt + int64_t(bufferLength) - at), frame);
        if (frame.bytes == 0 || (frame.rate && tally.rate && frame.rate != tally.rate))
            break;
        // A frame that runs past the end is cut: it is not counted.
        if (at + int64_t(frame.bytes) > end)
            break;
        if (frame.rate)
            tally.rate = frame.rate;
        tally.samples += frame.samples;
        ++tally.frames;
        at += int64_t(frame.bytes);
    }
    tally.reached = at;
    return tally;
}

} // namespace resource
