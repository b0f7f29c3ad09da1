#include "audio_length.h"
#include "length_bound.h"
#include "media_file.h"
#include "tag_spans.h"

#include <cstring>
#include <vector>

namespace resource {
namespace {

constexpr uint32_t kWavpackRates[15] = {6000,  8000,  9600,  11025, 12000, 16000, 22050, 24000,
                                        32000, 44100, 48000, 64000, 88200, 96000, 192000};

// A rate outside the table is kept in the block's metadata (sub-block 0x27).
uint32_t customRate(const unsigned char *block, size_t length)
{
    size_t at = 32;
    while (at + 2 <= length) {
        const unsigned id = block[at];
        size_t size = size_t(block[at + 1]) * 2;
        size_t head = 2;
        if (id & 0x80) {
            if (at + 4 > length)
                return 0;
            size = (size_t(block[at + 1]) | size_t(block[at + 2]) << 8 | size_t(block[at + 3]) << 16) * 2;
            head = 4;
        }
        if ((id & 0x3F) == 0x27 && size >= 3 && at + head + 3 <= length) {
            const unsigned char *p = block + at + head;
            return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
        }
        at += head + size;
    }
    return 0;
}

// Where the last block with samples ends: its index and its samples.
uint64_t samplesByTheLastBlock(const media_file &file)
{
    const int64_t end = trailingTagsStart(file);
    std::vector<unsigned char> tail;
    for (const int64_t window : {int64_t(65536), int64_t(1) << 20}) {
        const int64_t from = std::max<int64_t>(0, end - window);
        tail.resize(size_t(end - from));
        tail.resize(file.readAt(from, tail.data(), tail.size()));
        for (size_t i = tail.size() >= 32 ? tail.size() - 32 + 1 : 0; i-- > 0;) {
            const unsigned char *b = tail.data() + i;
            if (b[0] != 'w' || std::memcmp(b, "wvpk", 4) != 0)
                continue;
            const uint16_t version = le16(b + 8);
            const uint32_t samples = le32(b + 20);
            if (version < 0x402 || version > 0x410 || samples == 0 || from + int64_t(i) + 8 + le32(b + 4) > end)
                continue;
            return (uint64_t(b[10]) << 32 | le32(b + 16)) + samples;
        }
        if (from == 0)
            break;
    }
    return 0;
}

} // namespace

int32_t wavpackLengthSeconds(const media_file &file)
{
    unsigned char block[1024];
    const size_t got = file.readAt(leadingTagsEnd(file), block, sizeof block);
    if (got < 32 || std::memcmp(block, "wvpk", 4) != 0)
        return 0;
    const uint32_t low = le32(block + 12);
    // Version 5 keeps bits 32-39 of the count in a byte of their own.
    // Written to a stream, the count is not known: the last block says
    // where it stands.
    const uint64_t samples = low == 0xFFFFFFFF ? samplesByTheLastBlock(file) : uint64_t(block[11]) << 32 | low;
    const uint32_t flags = le32(block + 24);
    const unsigned index = (flags >> 23) & 0x0F;
    const uint32_t rate = index < 15 ? kWavpackRates[index] : customRate(block, got);
    return boundedSeconds(secondsOf(samples, rate), file.size(), floor_bps::wavpack);
}

} // namespace resource
