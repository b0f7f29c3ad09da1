#include "audio_length.h"
#include "length_bound.h"
#include "media_file.h"
#include "tag_spans.h"

#include <cstring>

namespace resource {
namespace {

constexpr uint32_t kMusepackRates[4] = {44100, 48000, 37800, 32000};

// A variable-length number of stream version 8: seven bits a byte, the
// high bit set on every byte but the last.
bool varint(const unsigned char *&p, const unsigned char *end, uint64_t &value)
{
    value = 0;
    for (int i = 0; i < 9 && p < end; ++i) {
        const unsigned char b = *p++;
        value = value << 7 | (b & 0x7F);
        if (!(b & 0x80))
            return true;
    }
    return false;
}

int32_t version8(const media_file &file, int64_t at)
{
    // Packets: a two-letter key, the packet's size (header included); the
    // stream header "SH" comes first, after an optional encoder packet.
    at += 4;
    for (int n = 0; n < 8; ++n) {
        unsigned char packet[64];
        const size_t got = file.readAt(at, packet, sizeof packet);
        const unsigned char *p = packet + 2;
        const unsigned char *end = packet + got;
        uint64_t size = 0;
        if (got < 3 || !varint(p, end, size) || size < uint64_t(p - packet))
            return 0;
        if (std::memcmp(packet, "SH", 2) == 0) {
            p += 5; // checksum, stream version
            uint64_t samples = 0, silence = 0;
            if (p >= end || !varint(p, end, samples) || !varint(p, end, silence) || p >= end)
                return 0;
            const uint32_t rate = kMusepackRates[(*p >> 5) & 3];
            return samples > silence ? boundedSeconds(secondsOf(samples - silence, rate), file.size(), floor_bps::musepack) : 0;
        }
        if (size > uint64_t(file.size()))
            return 0;
        at += int64_t(size);
    }
    return 0;
}

} // namespace

int32_t musepackLengthSeconds(const media_file &file)
{
    const int64_t at = leadingTagsEnd(file);
    unsigned char head[12];
    if (file.readAt(at, head, sizeof head) != sizeof head)
        return 0;
    if (std::memcmp(head, "MPCK", 4) == 0)
        return version8(file, at);
    if (std::memcmp(head, "MP+", 3) != 0 || (head[3] & 0x0F) != 7)
        return 0;
    // Version 7: frames of 1152 samples, the rate in the flags.
    const uint32_t frames = le32(head + 4);
    const uint32_t rate = kMusepackRates[(le32(head + 8) >> 16) & 3];
    return boundedSeconds(secondsOf(uint64_t(frames) * 1152, rate), file.size(), floor_bps::musepack);
}

} // namespace resource
