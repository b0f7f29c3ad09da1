/*
 * Works out the play time of a Monkey's Audio file from its header alone, found after any leading
 * tags. Two layouts, chosen by version, yield the same four numbers, which one formula turns into
 * seconds.
 */
#include "audio_length.h"
#include "length_bound.h"
#include "media_file.h"
#include "tag_spans.h"

#include <cstring>

namespace resource {

int32_t apeLengthSeconds(const media_file &file)
{
    unsigned char head[80];
    const int64_t at = leadingTagsEnd(file);
    const size_t got = file.readAt(at, head, sizeof head);
    // The older layout is read up to byte 32, so fewer bytes cannot serve it.
    if (got < 32 || std::memcmp(head, "MAC ", 4) != 0)
        return 0;
    const uint16_t version = le16(head + 4);
    uint32_t blocksPerFrame = 0, finalFrameBlocks = 0, totalFrames = 0, rate = 0;
    if (version >= 3980) {
        // A descriptor (its own size given), then the header.
        const uint32_t descriptor = le32(head + 8);
        unsigned char h[24];
        // The descriptor's size counts from the signature, so the header starts that far past it.
        if (descriptor < 8 || file.readAt(at + descriptor, h, sizeof h) != sizeof h)
            return 0;
        blocksPerFrame = le32(h + 4);
        finalFrameBlocks = le32(h + 8);
        totalFrames = le32(h + 12);
        rate = le32(h + 20);
    } else {
        const uint16_t compression = le16(head + 6);
        rate = le32(head + 12);
        totalFrames = le32(head + 24);
        finalFrameBlocks = le32(head + 28);
        // Version 3850 gives 73728 blocks at compression 4000, but 9216 at 2000.
        blocksPerFrame = version >= 3950                                  ? 73728 * 4
                         : version >= 3900 || (version >= 3800 && compression == 4000) ? 73728
                                                                                         : 9216;
    }
    // With no frames, the unsigned totalFrames - 1 below would wrap round.
    if (totalFrames == 0)
        return 0;
    // Only the last frame may be short: 10 frames of 73728 with 1000 in the last make 664552
    // blocks. The product needs 64 bits.
    return boundedSeconds(secondsOf(uint64_t(totalFrames - 1) * blocksPerFrame + finalFrameBlocks, rate),
                          file.size(), floor_bps::ape);
}

} // namespace resource
