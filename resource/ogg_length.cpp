#include "audio_length.h"
#include "flac_stream_info.h"
#include "length_bound.h"
#include "media_file.h"

#include <cstring>
#include <vector>

namespace resource {
namespace {

constexpr size_t kPageHeader = 27;

// The codec of a stream's first packet: what one unit of granule position
// is worth, and how many of them open the stream without being heard.
struct OggCodec {
    uint32_t rate = 0;
    uint64_t preSkip = 0;
    uint64_t samples = 0; // the stream says its own length (FLAC), or 0
};

bool identify(const unsigned char *packet, size_t length, OggCodec &codec)
{
    if (length >= 16 && std::memcmp(packet, "\x01vorbis", 7) == 0) {
        codec.rate = le32(packet + 12);
    } else if (length >= 19 && std::memcmp(packet, "OpusHead", 8) == 0) {
        // Opus positions count at 48 kHz whatever the input rate was.
        codec.rate = 48000;
        codec.preSkip = le16(packet + 10);
    } else if (length >= 40 && std::memcmp(packet, "Speex   ", 8) == 0) {
        codec.rate = le32(packet + 36);
    } else if (length >= 17 + kFlacStreamInfoBytes && std::memcmp(packet, "\x7F" "FLAC", 5) == 0 &&
               std::memcmp(packet + 9, "fLaC", 4) == 0) {
        const unsigned char *info = packet + 17;
        codec.rate = uint32_t(info[10]) << 12 | uint32_t(info[11]) << 4 | info[12] >> 4;
        codec.samples = uint64_t(info[13] & 0x0F) << 32 | be32(info + 14);
    } else {
        return false;
    }
    return codec.rate != 0;
}

// The granule position of the last page of the stream serial within the
// bytes, or -1 when none is complete there.
int64_t lastGranule(const unsigned char *data, size_t length, uint32_t serial)
{
    for (size_t i = length >= kPageHeader ? length - kPageHeader + 1 : 0; i-- > 0;) {
        const unsigned char *p = data + i;
        if (std::memcmp(p, "OggS", 4) != 0 || p[4] != 0 || le32(p + 14) != serial)
            continue;
        const size_t segments = p[26];
        if (i + kPageHeader + segments > length)
            continue;
        size_t body = 0;
        for (size_t s = 0; s < segments; ++s)
            body += p[kPageHeader + s];
        const uint64_t granule = le64(p + 6);
        if (i + kPageHeader + segments + body > length || granule == ~uint64_t(0))
            continue;
        return int64_t(granule & 0x7FFFFFFFFFFFFFFFull);
    }
    return -1;
}

} // namespace

int32_t oggLengthSeconds(const media_file &file)
{
    unsigned char first[kPageHeader + 255 + 512];
    const size_t got = file.readAt(0, first, sizeof first);
    if (got < kPageHeader || std::memcmp(first, "OggS", 4) != 0 || first[4] != 0)
        return 0;
    const size_t segments = first[26];
    const size_t packetAt = kPageHeader + segments;
    if (packetAt > got)
        return 0;
    size_t packetLength = 0;
    for (size_t s = 0; s < segments; ++s) {
        packetLength += first[kPageHeader + s];
        if (first[kPageHeader + s] < 255)
            break;
    }
    OggCodec codec;
    if (!identify(first + packetAt, std::min(packetLength, got - packetAt), codec))
        return 0;
    if (codec.samples)
        return boundedSeconds(secondsOf(codec.samples, codec.rate), file.size(), floor_bps::ogg);

    // The last page is found in the last 64 KiB or so (a page holds at most
    // 65,307 bytes); a small window first, as pages are usually short.
    const uint32_t serial = le32(first + 14);
    std::vector<unsigned char> tail;
    for (const int64_t window : {int64_t(8192), int64_t(65536 + 512)}) {
        const int64_t from = std::max<int64_t>(0, file.size() - window);
        tail.resize(size_t(file.size() - from));
        tail.resize(file.readAt(from, tail.data(), tail.size()));
        const int64_t granule = lastGranule(tail.data(), tail.size(), serial);
        if (granule >= 0)
            return uint64_t(granule) > codec.preSkip
                       ? boundedSeconds(secondsOf(uint64_t(granule) - codec.preSkip, codec.rate), file.size(), floor_bps::ogg)
                       : 0;
        if (from == 0)
            break;
    }
    return 0;
}

} // namespace resource
