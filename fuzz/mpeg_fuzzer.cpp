// The MPEG analyser against a window-by-window reference: the buffered
// search must examine the same offsets and report the same header, whatever
// the read sizes. The first input byte picks the read sizes, so that short
// inputs cross many seams between reads.
#include "fuzz_file.h"
#include "mpeg_info.h"

#include <cstring>

using namespace resource;

namespace {

// Each input is read twice, by the analyser through an in-memory file and by reference() straight
// from the bytes, and the header and tag fields must agree. The frame flag decides whether header
// fields are compared with the decoded header or with zero. Since reference() calls
// decodeMpegHeader itself, the checks cover the search and the tag, not the decoding of a header
// word.
struct Expected {
    mpeg_header header;
    bool frame = false;
    std::string title, artist, album, year, comment;
    int32_t genre = -1;
};

std::string slot(const uint8_t *p, size_t width)
{
    size_t n = 0;
    while (n < width && p[n])
        ++n;
    return std::string(reinterpret_cast<const char *>(p), n);
}

Expected reference(const uint8_t *data, size_t size)
{
    Expected e;
    if (size <= 5)
        return e;
    for (size_t p = 0; p + 4 <= size; ++p) {
        const uint32_t word = uint32_t(data[p]) << 24 | uint32_t(data[p + 1]) << 16 |
                              uint32_t(data[p + 2]) << 8 | data[p + 3];
        mpeg_header h;
        if (!decodeMpegHeader(word, int64_t(size), h))
            continue;
        // With a frameLength of 417, at least 418 bytes must remain from p, or 416 when protection
        // is 1.
        if (int64_t(size) - int64_t(p) - h.frameLength + 2 * h.protection >= 1) {
            e.header = h;
            e.frame = true;
        }
        // The first word that decodes ends the search even if its frame fails the length test; no
        // later offset is tried.
        break;
    }
    // The tag is read whether or not a frame was found; without one, genre stays -1.
    if (size >= 128 && std::memcmp(data + size - 128, "TAG", 3) == 0) {
        const uint8_t *t = data + size - 128;
        e.title = slot(t + 3, 30);
        e.artist = slot(t + 33, 30);
        e.album = slot(t + 63, 30);
        e.year = slot(t + 93, 4);
        e.comment = slot(t + 97, 30);
        e.genre = t[127];
    }
    return e;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static FuzzFile file;
    static mpeg_info_class mpeg;
    if (size < 1)
        return 0;
    const size_t first = 1 + data[0] % 16;
    // A first byte of 0x25 gives sizes 6 and 12; the second is never below the first.
    mpeg.setReadSizes(first, first + (data[0] >> 4) * 3);
    ++data;
    --size;

    // Must succeed even for an empty file or one without a frame.
    FUZZ_CHECK(mpeg.analyse(file.hold(data, size)));
    const Expected e = reference(data, size);
    FUZZ_CHECK(mpeg.fileSize == int32_t(size));
    FUZZ_CHECK(mpeg.version == (e.frame ? e.header.version : 0));
    FUZZ_CHECK(mpeg.layer == (e.frame ? e.header.layer : 0));
    FUZZ_CHECK(mpeg.bitRate == (e.frame ? e.header.bitRate : 0));
    FUZZ_CHECK(mpeg.samplingRate == (e.frame ? e.header.samplingRate : 0));
    FUZZ_CHECK(mpeg.duration == (e.frame ? e.header.duration : 0));
    FUZZ_CHECK(mpeg.frameLength == (e.frame ? e.header.frameLength : 0));
    FUZZ_CHECK(mpeg.channelMode == (e.frame ? e.header.channelMode : 0));
    FUZZ_CHECK(mpeg.protection == (e.frame ? e.header.protection : 0));
    FUZZ_CHECK(mpeg.padding == (e.frame ? e.header.padding : 0));
    FUZZ_CHECK(mpeg.copyright == (e.frame ? e.header.copyright : 0));
    FUZZ_CHECK(mpeg.original == (e.frame ? e.header.original : 0));
    FUZZ_CHECK(mpeg.duration >= 0);
    FUZZ_CHECK(mpeg.title == e.title && mpeg.artist == e.artist && mpeg.album == e.album);
    FUZZ_CHECK(mpeg.year == e.year && mpeg.comment == e.comment && mpeg.genre == e.genre);
    // the texts answer for every record
    (void)mpeg.versionText();
    (void)mpeg.channelModeText();
    (void)mpeg.genreName();
    return 0;
}
