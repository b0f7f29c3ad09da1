/*
 * Walks the objects of an ASF header, each led by a 16-byte id and a little-endian 64-bit size,
 * until the file properties object turns up. Its play time less the preroll gives the seconds; a
 * header that breaks off or lacks that object gives 0.
 */
#include "audio_length.h"
#include "length_bound.h"
#include "media_file.h"

#include <cstring>

namespace resource {
namespace {

const unsigned char kHeaderObject[16] = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                         0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
const unsigned char kFileProperties[16] = {0xA1, 0xDC, 0xAB, 0x8C, 0x47, 0xA9, 0xCF, 0x11,
                                           0x8E, 0xE4, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};

} // namespace

int32_t asfLengthSeconds(const media_file &file)
{
    unsigned char head[30];
    if (file.readAt(0, head, sizeof head) != sizeof head || std::memcmp(head, kHeaderObject, 16) != 0)
        return 0;
    // Compared unsigned, so a huge declared size yields the file size, not a negative end.
    const int64_t end = int64_t(std::min<uint64_t>(le64(head + 16), uint64_t(file.size())));
    const uint32_t count = le32(head + 24);
    int64_t at = sizeof head;
    // The header objects, by their sizes; a cover in the content
    // description is stepped over, not read.
    for (uint32_t i = 0; i < count && i < 256 && at + 24 <= end; ++i) {
        unsigned char object[104];
        // A short read is fine near the file's end: stepping over an object needs just its first
        // 24 bytes.
        const size_t got = file.readAt(at, object, sizeof object);
        if (got < 24)
            return 0;
        const uint64_t size = le64(object + 16);
        // The minimum of 24 keeps the walk moving, as a size of 0 would reread the same object.
        if (size < 24 || size > uint64_t(end - at))
            return 0;
        if (std::memcmp(object, kFileProperties, 16) == 0) {
            if (got < sizeof object || size < sizeof object)
                return 0;
            // Play time in 100 ns units, which counts the preroll (ms).
            const uint64_t play = le64(object + 64);
            const uint64_t preroll = le64(object + 80) * 10000;
            // Without the comparison the unsigned difference could wrap. Play 2130000000 less
            // preroll 3000 ms (30000000 units) leaves 2100000000, or 210 seconds.
            return play > preroll ? boundedSeconds(secondsOf(play - preroll, 10000000), file.size(), floor_bps::generic) : 0;
        }
        at += int64_t(size);
    }
    return 0;
}

} // namespace resource
