// One-bit audio: DSF's sample count, DSDIFF's sound data (or its DST frame
// count) at the rate of its properties.
#include "audio_length.h"
#include "length_bound.h"
#include "media_file.h"

#include <cstring>

namespace resource {

int32_t dsfLengthSeconds(const media_file &file)
{
    // "DSD " (28 bytes), then "fmt ": rate at 28, sample count per channel at 36.
    unsigned char head[28 + 52];
    if (file.readAt(0, head, sizeof head) != sizeof head || std::memcmp(head, "DSD ", 4) != 0 ||
        std::memcmp(head + 28, "fmt ", 4) != 0)
        return 0;
    const unsigned char *fmt = head + 28;
    return boundedSeconds(secondsOf(le64(fmt + 36), le32(fmt + 28)), file.size(), floor_bps::generic);
}

int32_t dffLengthSeconds(const media_file &file)
{
    unsigned char head[16];
    if (file.readAt(0, head, sizeof head) != sizeof head || std::memcmp(head, "FRM8", 4) != 0 ||
        std::memcmp(head + 12, "DSD ", 4) != 0)
        return 0;
    const int64_t end = std::min<int64_t>(file.size(), 12 + int64_t(std::min<uint64_t>(be64(head + 4), INT64_MAX / 2)));
    uint32_t rate = 0;
    uint16_t channels = 0;
    uint64_t dsdBytes = 0, dstFrames = 0;
    uint16_t dstFrameRate = 0;
    // Big-endian chunks of 64-bit sizes, padded to an even size; the sound
    // properties' sub-chunks inside "PROP", the DST frame count in "DST ".
    auto walk = [&](auto &self, int64_t at, int64_t stop, int depth) -> void {
        for (int n = 0; n < 256 && at + 12 <= stop; ++n) {
            unsigned char chunk[12 + 8];
            const size_t got = file.readAt(at, chunk, sizeof chunk);
            if (got < 12)
                return;
            const uint64_t size = be64(chunk + 4);
            if (size > uint64_t(stop - at - 12)) {
                // The sound data of a file cut short: what is there.
                if (std::memcmp(chunk, "DSD ", 4) == 0)
                    dsdBytes = uint64_t(stop - at - 12);
                return;
            }
            const int64_t data = at + 12;
            if (std::memcmp(chunk, "PROP", 4) == 0 && depth == 0 && got >= 16 && std::memcmp(chunk + 12, "SND ", 4) == 0)
                self(self, data + 4, data + int64_t(size), 1);
            else if (std::memcmp(chunk, "FS  ", 4) == 0 && got >= 16)
                rate = be32(chunk + 12);
            else if (std::memcmp(chunk, "CHNL", 4) == 0 && got >= 14)
                channels = be16(chunk + 12);
            else if (std::memcmp(chunk, "DSD ", 4) == 0 && depth == 0)
                dsdBytes = size;
            else if (std::memcmp(chunk, "DST ", 4) == 0 && depth == 0)
                self(self, data, data + int64_t(size), 1);
            else if (std::memcmp(chunk, "FRTE", 4) == 0 && got >= 18) {
                dstFrames = be32(chunk + 12);
                dstFrameRate = be16(chunk + 16);
            }
            at = data + int64_t(size) + int64_t(size & 1);
        }
    };
    walk(walk, 16, end, 0);
    int32_t seconds = 0;
    if (dstFrames && dstFrameRate)
        seconds = secondsOf(dstFrames, dstFrameRate);
    else if (channels)
        seconds = secondsOf(dsdBytes * 8 / channels, rate);
    return boundedSeconds(seconds, file.size(), floor_bps::generic);
}

} // namespace resource
