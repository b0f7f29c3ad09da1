#include "audio_length.h"
#include "length_bound.h"
#include "media_file.h"

#include <cstring>

namespace resource {
namespace {

struct Box {
    char type[4];
    int64_t data = 0; // offset of the box's contents
    int64_t end = 0;
};

// The boxes of one level, by their headers only; a box that claims more
// than its parent holds ends the walk, and so does a long run of boxes.
class BoxWalker {
public:
    BoxWalker(const media_file &file, int64_t begin, int64_t end) : m_file(file), m_pos(begin), m_end(end) {}

    bool next(Box &box)
    {
        constexpr int kMaxBoxes = 1024;
        unsigned char h[16];
        if (++m_count > kMaxBoxes || m_pos + 8 > m_end || m_file.readAt(m_pos, h, 8) != 8)
            return false;
        std::memcpy(box.type, h + 4, 4);
        uint64_t size = be32(h);
        box.data = m_pos + 8;
        if (size == 1) { // a 64-bit size follows the type
            if (m_file.readAt(m_pos + 8, h + 8, 8) != 8)
                return false;
            size = be64(h + 8);
            box.data += 8;
        } else if (size == 0) { // to the end of the parent
            size = uint64_t(m_end - m_pos);
        }
        if (size < uint64_t(box.data - m_pos) || size > uint64_t(m_end - m_pos))
            return false;
        box.end = m_pos + int64_t(size);
        m_pos = box.end;
        return true;
    }

private:
    const media_file &m_file;
    int64_t m_pos, m_end;
    int m_count = 0;
};

bool findBox(const media_file &file, int64_t begin, int64_t end, const char *type, Box &box)
{
    BoxWalker walker(file, begin, end);
    while (walker.next(box))
        if (std::memcmp(box.type, type, 4) == 0)
            return true;
    return false;
}

} // namespace

int32_t mp4LengthSeconds(const media_file &file)
{
    // The movie header's duration: what the edit lists leave of the
    // longest track, in the movie's time scale.
    Box moov, mvhd;
    if (!findBox(file, 0, file.size(), "moov", moov) || !findBox(file, moov.data, moov.end, "mvhd", mvhd))
        return 0;
    unsigned char h[32];
    if (mvhd.end - mvhd.data < 32 || file.readAt(mvhd.data, h, sizeof h) != sizeof h)
        return 0;
    const int32_t seconds = h[0] == 1 ? secondsOf(be64(h + 24), be32(h + 20)) : secondsOf(be32(h + 16), be32(h + 12));
    return boundedSeconds(seconds, file.size(), floor_bps::mp4);
}

} // namespace resource
