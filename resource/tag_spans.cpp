#include "tag_spans.h"

#include "media_file.h"

#include <cstring>

namespace resource {
namespace {

int64_t syncsafe(const unsigned char *p)
{
    if ((p[0] | p[1] | p[2] | p[3]) & 0x80)
        return -1;
    return int64_t(p[0]) << 21 | int64_t(p[1]) << 14 | int64_t(p[2]) << 7 | p[3];
}

// The APE tag whose footer ends at end, or 0.
int64_t apeSpanEndingAt(const media_file &file, int64_t end)
{
    unsigned char footer[32];
    if (end < 32 || file.readAt(end - 32, footer, 32) != 32 || std::memcmp(footer, "APETAGEX", 8) != 0)
        return 0;
    // The size counts the items and the footer; a header, when flagged, comes on top.
    int64_t span = int64_t(le32(footer + 12)) + ((le32(footer + 20) & 0x80000000u) ? 32 : 0);
    return span >= 32 && span <= end ? span : 0;
}

// The Lyrics3 tag (version 2 by its size field, version 1 by its start
// mark) that ends at end, or 0.
int64_t lyricsSpanEndingAt(const media_file &file, int64_t end)
{
    unsigned char tail[15];
    if (end < 15 || file.readAt(end - 15, tail, 15) != 15)
        return 0;
    if (std::memcmp(tail + 6, "LYRICS200", 9) == 0) {
        int64_t size = 0;
        for (int i = 0; i < 6; ++i) {
            if (tail[i] < '0' || tail[i] > '9')
                return 0;
            size = size * 10 + (tail[i] - '0');
        }
        return size + 15 <= end ? size + 15 : 0;
    }
    if (std::memcmp(tail + 6, "LYRICSEND", 9) != 0)
        return 0;
    // Version 1 holds at most 5100 bytes of lyrics after its 11-byte start.
    constexpr int64_t window = 5100 + 11 + 9;
    const int64_t from = end > window ? end - window : 0;
    unsigned char block[window];
    const size_t got = file.readAt(from, block, size_t(end - from));
    for (size_t i = 0; i + 11 <= got; ++i)
        if (std::memcmp(block + i, "LYRICSBEGIN", 11) == 0)
            return end - (from + int64_t(i));
    return 0;
}

} // namespace

int64_t id3v2SpanAt(const media_file &file, int64_t offset)
{
    unsigned char head[10];
    if (file.readAt(offset, head, 10) != 10 || std::memcmp(head, "ID3", 3) != 0 || head[3] == 0xFF ||
        head[4] == 0xFF)
        return 0;
    const int64_t body = syncsafe(head + 6);
    if (body < 0)
        return 0;
    // Version 4 may end with a 10-byte footer, flagged in the header.
    return 10 + body + ((head[3] >= 4 && (head[5] & 0x10)) ? 10 : 0);
}

int64_t leadingTagsEnd(const media_file &file)
{
    int64_t at = 0;
    // A handful of stacked tags at most; a file of tags only ends the walk.
    for (int i = 0; i < 8 && at < file.size(); ++i) {
        const int64_t span = id3v2SpanAt(file, at);
        if (span == 0)
            break;
        at += span;
    }
    return std::min(at, file.size());
}

int64_t trailingTagsStart(const media_file &file)
{
    int64_t end = file.size();
    unsigned char mark[3];
    if (end >= 128 && file.readAt(end - 128, mark, 3) == 3 && std::memcmp(mark, "TAG", 3) == 0)
        end -= 128;
    // APE and Lyrics3 are each found before or after the other.
    for (int i = 0; i < 2; ++i) {
        if (const int64_t ape = apeSpanEndingAt(file, end))
            end -= ape;
        else if (const int64_t lyrics = lyricsSpanEndingAt(file, end))
            end -= lyrics;
        else
            break;
    }
    return end;
}

} // namespace resource
