#include "video_length.h"

#include "length_bound.h"
#include "media_file.h"

#include <algorithm>
#include <cstring>

namespace resource {
namespace {

// A RIFF chunk or list inside [begin, end) of the file.
struct Chunk {
    char id[4];
    uint32_t size;
    int64_t data; // offset of the chunk's data
};

// Walks the chunks of one level of the file. Chunks are padded to an even
// size; a chunk that claims more than its parent holds ends the walk.
class ChunkWalker {
public:
    ChunkWalker(const media_file &file, int64_t begin, int64_t end)
        : m_file(file), m_pos(begin), m_end(end)
    {
    }

    bool next(Chunk &chunk)
    {
        // A level of empty chunks would be walked 8 bytes at a time.
        constexpr int kMaxChunks = 4096;
        if (++m_count > kMaxChunks)
            return false;
        unsigned char header[8];
        if (m_pos + 8 > m_end || m_file.readAt(m_pos, header, 8) != 8)
            return false;
        std::memcpy(chunk.id, header, 4);
        chunk.size = le32(header + 4);
        chunk.data = m_pos + 8;
        if (chunk.data + int64_t(chunk.size) > m_end)
            return false;
        m_pos = chunk.data + int64_t(chunk.size) + (chunk.size & 1);
        return true;
    }

private:
    const media_file &m_file;
    int64_t m_pos;
    int64_t m_end;
    int m_count = 0;
};

bool isList(const media_file &file, const Chunk &chunk, const char *type)
{
    unsigned char listType[4];
    return std::memcmp(chunk.id, "LIST", 4) == 0 && chunk.size >= 4 &&
           file.readAt(chunk.data, listType, 4) == 4 && std::memcmp(listType, type, 4) == 0;
}

// Up to 2^74 before the division, so the arithmetic is done in 128 bits.
using wide = unsigned __int128;

// The stream header of the first video stream in the header list, as
// length x scale x 1000 / rate milliseconds.
bool firstVideoStreamMs(const media_file &file, const Chunk &headerList, wide &ms)
{
    ChunkWalker streams(file, headerList.data + 4, headerList.data + headerList.size);
    Chunk stream;
    while (streams.next(stream)) {
        if (!isList(file, stream, "strl"))
            continue;
        ChunkWalker inner(file, stream.data + 4, stream.data + stream.size);
        Chunk header;
        // The stream header comes first in its list.
        if (!inner.next(header) || std::memcmp(header.id, "strh", 4) != 0 || header.size < 36)
            continue;
        unsigned char strh[36];
        if (file.readAt(header.data, strh, sizeof strh) != sizeof strh)
            return false;
        if (std::memcmp(strh, "vids", 4) != 0)
            continue;
        const uint32_t scale = le32(strh + 20);
        const uint32_t rate = le32(strh + 24);
        const uint32_t length = le32(strh + 32);
        if (rate == 0)
            return false;
        ms = wide(length) * scale * 1000u / rate;
        return true;
    }
    return false;
}

} // namespace

int32_t aviLengthSeconds(const char *path)
{
    media_file file;
    if (file.open(path) != media_file::open_result::opened)
        return 0;
    unsigned char head[12];
    if (file.readAt(0, head, sizeof head) != sizeof head || std::memcmp(head, "RIFF", 4) != 0 ||
        std::memcmp(head + 8, "AVI ", 4) != 0)
        return 0;
    // The RIFF form may claim more than the file holds (a file cut short):
    // its headers come first, so the walk keeps to what is there.
    const int64_t end = std::min<int64_t>(8 + int64_t(le32(head + 4)), file.size());
    ChunkWalker top(file, 12, end);
    Chunk chunk;
    while (top.next(chunk)) {
        if (!isList(file, chunk, "hdrl"))
            continue;
        wide ms = 0;
        if (!firstVideoStreamMs(file, chunk, ms))
            return 0;
        const wide seconds = ms / 1000;
        return boundedSeconds(seconds > wide(INT32_MAX) ? INT32_MAX : int64_t(seconds), file.size(), floor_bps::generic);
    }
    return 0;
}

} // namespace resource
