#include "audio_length.h"
#include "length_bound.h"
#include "media_file.h"

#include <cmath>
#include <cstring>

namespace resource {
namespace {

// The 80-bit extended float of the sampling rate, as a whole number.
uint64_t extendedRate(const unsigned char *p)
{
    const int exponent = ((p[0] & 0x7F) << 8 | p[1]) - 16383 - 63;
    const uint64_t mantissa = be64(p + 2);
    if ((p[0] & 0x80) || mantissa == 0 || exponent < -63 || exponent > 0)
        return 0; // negative, zero or beyond any sampling rate
    return mantissa >> -exponent;
}

} // namespace

int32_t aiffLengthSeconds(const media_file &file)
{
    unsigned char head[12];
    if (file.readAt(0, head, sizeof head) != sizeof head || std::memcmp(head, "FORM", 4) != 0 ||
        (std::memcmp(head + 8, "AIFF", 4) != 0 && std::memcmp(head + 8, "AIFC", 4) != 0))
        return 0;
    const int64_t end = std::min<int64_t>(8 + int64_t(be32(head + 4)), file.size());
    int64_t at = 12;
    // Chunks are padded to an even size; the common chunk usually comes
    // first, and a long run of other chunks ends the walk.
    for (int n = 0; n < 1024 && at + 8 <= end; ++n) {
        unsigned char chunk[8 + 18];
        const size_t got = file.readAt(at, chunk, sizeof chunk);
        if (got < 8)
            return 0;
        const int64_t size = be32(chunk + 4);
        if (std::memcmp(chunk, "COMM", 4) == 0) {
            if (got < sizeof chunk || size < 18)
                return 0;
            return boundedSeconds(secondsOf(be32(chunk + 10), extendedRate(chunk + 16)), file.size(),
                                  floor_bps::generic);
        }
        at += 8 + size + (size & 1);
    }
    return 0;
}

} // namespace resource
