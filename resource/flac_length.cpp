#include "audio_length.h"
#include "flac_stream_info.h"
#include "length_bound.h"
#include "media_file.h"
#include "tag_spans.h"

#include <cstring>

namespace resource {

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
    return boundedSeconds(flacStreamInfoSeconds(head + 8), file.size(), floor_bps::flac);
}

} // namespace resource
