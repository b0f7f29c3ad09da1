#include "audio_length.h"
#include "flac_stream_info.h"
#include "length_bound.h"
#include "media_file.h"
#include "tag_spans.h"

#include <cstring>
#include <vector>

namespace resource {
namespace {

uint8_t crc8(const unsigned char *p, size_t n)
{
    uint8_t crc = 0;
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int b = 0; b < 8; ++b)
            crc = uint8_t(crc & 0x80 ? (crc << 1) ^ 0x07 : crc << 1);
    }
    return crc;
}

// A frame header as the stream's information block allows it: the number
// it carries (a frame's or a first sample's) and the samples it holds.
struct FlacFrame {
    uint64_t number = 0;
    uint32_t samples = 0;
    bool variable = false;
};

bool frameAt(const unsigned char *p, size_t n, const unsigned char *info, FlacFrame &frame)
{
    if (n < 6 || p[0] != 0xFF || (p[1] & 0xFE) != 0xF8 || (p[3] & 1))
        return false;
    const unsigned sizeCode = p[2] >> 4, rateCode = p[2] & 0x0F, channels = p[3] >> 4, depth = (p[3] >> 1) & 7;
    const unsigned streamChannels = ((info[12] >> 1) & 7) + 1;
    const unsigned streamDepth = (((info[12] & 1) << 4) | (info[13] >> 4)) + 1;
    static constexpr unsigned depths[8] = {0, 8, 12, 0, 16, 20, 24, 32};
    if (sizeCode == 0 || rateCode == 15 || channels > 10 || depth == 3 || (depth && depths[depth] != streamDepth) ||
        (channels < 8 ? channels + 1 : 2) != streamChannels)
        return false;
    // The coded number: UTF-8 as it was before it was cut to four bytes.
    size_t at = 4;
    unsigned extra = 0;
    uint64_t number = p[at];
    if (number >= 0x80) {
        while (extra < 7 && (p[at] & (0x40 >> extra)))
            ++extra;
        if (extra == 0 || extra > 6)
            return false;
        number &= 0x3F >> extra;
    }
    if (n < at + 1 + extra + 4)
        return false;
    for (unsigned i = 1; i <= extra; ++i) {
        if ((p[at + i] & 0xC0) != 0x80)
            return false;
        number = number << 6 | (p[at + i] & 0x3F);
    }
    at += 1 + extra;
    uint32_t samples = 0;
    if (sizeCode == 1)
        samples = 192;
    else if (sizeCode <= 5)
        samples = 576u << (sizeCode - 2);
    else if (sizeCode == 6)
        samples = p[at++] + 1u;
    else if (sizeCode == 7) {
        samples = be16(p + at) + 1u;
        at += 2;
    } else
        samples = 256u << (sizeCode - 8);
    at += rateCode == 12 ? 1 : rateCode == 13 || rateCode == 14 ? 2 : 0;
    if (n < at + 1 || crc8(p, at) != p[at])
        return false;
    frame = {number, samples, bool(p[1] & 1)};
    return true;
}

// Written to a pipe, the stream information says 0 samples: the last frame
// says where it stands, confirmed by the frame before it.
uint64_t samplesByTheLastFrame(const media_file &file, const unsigned char *info, int64_t start)
{
    const int64_t end = std::max(trailingTagsStart(file), start);
    const uint32_t blockSize = be16(info + 2); // the largest; every frame's but the last with a fixed size
    std::vector<unsigned char> tail;
    for (const int64_t window : {int64_t(65536), int64_t(1) << 20}) {
        const int64_t from = std::max(start, end - window);
        tail.resize(size_t(end - from));
        tail.resize(file.readAt(from, tail.data(), tail.size()));
        FlacFrame later;
        bool haveLater = false;
        for (size_t i = tail.size(); i-- > 0;) {
            FlacFrame frame;
            if (tail[i] != 0xFF || !frameAt(tail.data() + i, tail.size() - i, info, frame))
                continue;
            if (haveLater && frame.variable == later.variable &&
                (frame.variable ? frame.number + frame.samples == later.number : frame.number + 1 == later.number))
                return later.variable ? later.number + later.samples : later.number * blockSize + later.samples;
            later = frame;
            haveLater = true;
        }
        if (from == start)
            break;
    }
    return 0;
}

} // namespace

int32_t flacStreamInfoSeconds(const unsigned char *info)
{
    // 20 bits of sampling rate, 3 of channels, 5 of sample size, then 36 of
    // total samples (0 when the encoder did not know).
    const uint32_t rate = uint32_t(info[10]) << 12 | uint32_t(info[11]) << 4 | info[12] >> 4;
    const uint64_t samples = uint64_t(info[13] & 0x0F) << 32 | be32(info + 14);
    return secondsOf(samples, rate);
}

int32_t flacLengthSeconds(const media_file &file)
{
    // "fLaC", then the stream information block, which comes first.
    unsigned char head[8 + kFlacStreamInfoBytes];
    const int64_t at = leadingTagsEnd(file);
    if (file.readAt(at, head, sizeof head) != sizeof head || std::memcmp(head, "fLaC", 4) != 0 ||
        (head[4] & 0x7F) != 0 || be32(head + 4) % 0x1000000 < kFlacStreamInfoBytes)
        return 0;
    const unsigned char *info = head + 8;
    int32_t seconds = flacStreamInfoSeconds(info);
    const uint32_t rate = uint32_t(info[10]) << 12 | uint32_t(info[11]) << 4 | info[12] >> 4;
    if (seconds == 0 && (uint64_t(info[13] & 0x0F) << 32 | be32(info + 14)) == 0)
        seconds = secondsOf(samplesByTheLastFrame(file, info, at + 8 + kFlacStreamInfoBytes), rate);
    return boundedSeconds(seconds, file.size(), floor_bps::flac);
}

} // namespace resource
