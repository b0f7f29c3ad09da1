/*
 * Takes a TTA file's play time from the 18-byte header after any leading ID3v2 tags; a short read
 * or wrong mark gives 0.
 */
#include "audio_length.h"
#include "length_bound.h"
#include "media_file.h"
#include "tag_spans.h"

#include <cstring>

namespace resource {

int32_t ttaLengthSeconds(const media_file &file)
{
    unsigned char head[18];
    if (file.readAt(leadingTagsEnd(file), head, sizeof head) != sizeof head ||
        std::memcmp(head, "TTA1", 4) != 0)
        return 0;
    return boundedSeconds(secondsOf(le32(head + 14), le32(head + 10)), file.size(), floor_bps::generic);
}

} // namespace resource
