// Core Audio Format: the packet table's count of valid frames, else the
// data's packets at the description's fixed packet size.
#include "audio_length.h"
#include "length_bound.h"
#include "media_file.h"

#include <cmath>
#include <cstring>

namespace resource {

int32_t cafLengthSeconds(const media_file &file)
{
    unsigned char head[8];
    if (file.readAt(0, head, sizeof head) != sizeof head || std::memcmp(head, "caff", 4) != 0)
        return 0;
    double rate = 0;
    uint32_t bytesPerPacket = 0, framesPerPacket = 0;
    int64_t validFrames = -1, dataBytes = -1;
    int64_t at = 8;
    // Chunks: a type and a 64-bit size; the data chunk may run to the end
    // of the file (size -1) and usually comes last.
    for (int n = 0; n < 256 && at + 12 <= file.size(); ++n) {
        unsigned char chunk[12 + 32];
        const size_t got = file.readAt(at, chunk, sizeof chunk);
        if (got < 12)
            break;
        const int64_t size = int64_t(be64(chunk + 4));
        const int64_t room = file.size() - at - 12;
        if (std::memcmp(chunk, "desc", 4) == 0 && got >= 12 + 32 && size >= 32) {
            uint64_t bits = be64(chunk + 12);
            std::memcpy(&rate, &bits, 8);
            bytesPerPacket = be32(chunk + 12 + 16);
            framesPerPacket = be32(chunk + 12 + 20);
        } else if (std::memcmp(chunk, "pakt", 4) == 0 && got >= 12 + 24 && size >= 24) {
            validFrames = int64_t(be64(chunk + 12 + 8));
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // Four bytes of edit count come before the audio.
            dataBytes = (size < 0 || size > room ? room : size) - 4;
            if (size < 0 || size > room)
                break;
        }
        if (size < 0 || size > room)
            break;
        at += 12 + size;
    }
    if (!(rate >= 1 && rate < 1e7))
        return 0;
    long double frames = 0;
    if (validFrames >= 0)
        frames = (long double)validFrames;
    else if (bytesPerPacket && framesPerPacket && dataBytes > 0)
        frames = (long double)(dataBytes / bytesPerPacket) * framesPerPacket;
    const long double seconds = frames / rate;
    return boundedSeconds(seconds >= (long double)INT32_MAX ? INT32_MAX : int64_t(seconds), file.size(), floor_bps::caf);
}

} // namespace resource
