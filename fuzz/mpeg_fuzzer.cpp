// The MPEG analyser: the buffered search must report the same record
// whatever the read sizes, and the tag as it stands. The first input byte
// picks the read sizes, so that short inputs cross many seams between reads.
#include "fuzz_file.h"
#include "length_bound.h"
#include "mpeg_info.h"

#include <cstring>

using namespace resource;

namespace {

struct Expected {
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

Expected referenceTag(const uint8_t *data, size_t size)
{
    Expected e;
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
    mpeg.setReadSizes(first, first + (data[0] >> 4) * 3);
    ++data;
    --size;

    const char *path = file.hold(data, size);
    FUZZ_CHECK(mpeg.analyse(path));
    // The reads' sizes change nothing: the whole record is what the
    // default reads give.
    static mpeg_info_class plain;
    FUZZ_CHECK(plain.analyse(path));
    FUZZ_CHECK(mpeg.fileSize == int32_t(size) && plain.fileSize == mpeg.fileSize);
    FUZZ_CHECK(mpeg.version == plain.version && mpeg.layer == plain.layer);
    FUZZ_CHECK(mpeg.bitRate == plain.bitRate && mpeg.samplingRate == plain.samplingRate);
    FUZZ_CHECK(mpeg.duration == plain.duration && mpeg.frameLength == plain.frameLength);
    FUZZ_CHECK(mpeg.channelMode == plain.channelMode && mpeg.protection == plain.protection);
    FUZZ_CHECK(mpeg.padding == plain.padding && mpeg.copyright == plain.copyright);
    FUZZ_CHECK(mpeg.original == plain.original);
    FUZZ_CHECK(mpeg.duration >= 0 && mpeg.duration <= longestSeconds(int64_t(size), floor_bps::mpeg));
    // A frame is a valid header or none at all.
    FUZZ_CHECK((mpeg.layer == 0) == (mpeg.samplingRate == 0) && (mpeg.layer == 0) == (mpeg.bitRate == 0));
    FUZZ_CHECK(mpeg.layer != 0 || mpeg.duration == 0);
    const Expected e = referenceTag(data, size);
    FUZZ_CHECK(mpeg.title == e.title && mpeg.artist == e.artist && mpeg.album == e.album);
    FUZZ_CHECK(mpeg.year == e.year && mpeg.comment == e.comment && mpeg.genre == e.genre);
    // the texts answer for every record
    (void)mpeg.versionText();
    (void)mpeg.channelModeText();
    (void)mpeg.genreName();
    return 0;
}
