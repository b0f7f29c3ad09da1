#include "mpeg_info.h"

#include "length_bound.h"
#include "frame_count.h"
#include "media_file.h"
#include "mpeg_count.h"
#include "tag_spans.h"

#include <algorithm>
#include <cstring>

namespace resource {
namespace {

// How far past the tags the first frame is looked for as the format says
// (the first header that fits); past it only a frame the next one bears out
// counts, and the bytes before it are no audio.
constexpr int64_t kFirstSearchSpan = 256 << 10;

// Sampling rates by version code (1..3) and bits 11-10.
constexpr int32_t kSamplingRates[4][4] = {
    {0, 0, 0, 0},
    {44100, 48000, 32000, 0}, // MPEG-1
    {22050, 24000, 16000, 0}, // MPEG-2
    {11025, 12000, 8000, 0},  // MPEG-2.5
};

// Bit rates in kbit/s by table and bits 15-12; indices 0 and 15 are 0.
constexpr int32_t kBitRates[5][16] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0}, // MPEG-1 Layer I
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},    // MPEG-1 Layer II
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},     // MPEG-1 Layer III
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},    // MPEG-2/2.5 Layer I
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},         // MPEG-2/2.5 Layers II, III
};

int bitRateTable(int32_t version, int32_t layer)
{
    if (version == 1)
        return layer - 1;
    return layer == 1 ? 3 : 4;
}

// Whether the second and third header bytes can belong to a valid header:
// sync completed, version not reserved, layer not reserved; bit-rate index
// neither free nor forbidden, sampling-rate index not reserved. With a
// version and a layer that are not reserved, every bit-rate index 1..14 has
// a rate, so these two bytes and a leading 0xFF decide validity exactly as
// the full decoding does.
struct ByteTables {
    bool second[256];
    bool third[256];
    constexpr ByteTables() : second(), third()
    {
        for (int b = 0; b < 256; ++b) {
            // 0xFB passes: its top three bits are set, the version bits are 3 and the layer bits
            // 1. 0xEB fails because its version bits are 1.
            second[b] = (b & 0xE0) == 0xE0 && ((b >> 3) & 3) != 1 && ((b >> 1) & 3) != 0;
            const int rate = b >> 4;
            third[b] = rate != 0 && rate != 15 && ((b >> 2) & 3) != 3;
        }
    }
};
constexpr ByteTables kByteTables;

// An entry's position is the genre byte of the tag, so entries must not be reordered. A slot left
// unfilled would be a null pointer, from which fillGenreNames cannot make a string.
const std::array<const char *, 111> kGenres = {
    "Blues", "Classic Rock", "Country", "Dance", "Disco", "Funk", "Grunge", "Hip-Hop", "Jazz",
    "Metal", "New Age", "Oldies", "Other", "Pop", "R&B", "Rap", "Reggae", "Rock", "Techno",
    "Industrial", "Alternative", "Ska", "Death Metal", "Pranks", "Soundtrack", "Euro-Techno",
    "Ambient", "Trip-Hop", "Vocal", "Jazz Funk", "Fusion", "Trance", "Classical", "Instrumental",
    "Acid", "House", "Game", "Sound Clip", "Gospel", "Noise", "Alt.Rock", "Bass", "Soul", "Punk",
    "Space", "Meditative", "Instrumental Pop", "Instrumental Rock", "Ethnic", "Gothic",
    "Darkwave", "Techno-Industrial", "Electronic", "Pop-Folk", "Eurodance", "Dream",
    "Southern Rock", "Comedy", "Cult", "Gangsta", "Top 40", "Christian Rap", "Pop/Funk",
    "Jungle", "Native American", "Cabaret", "New Wave", "Psychadelic", "Rave", "Showtunes",
    "Trailer", "Lo-Fi", "Tribal", "Acid Punk", "Acid Jazz", "Polka", "Retro", "Musical",
    "Rock & Roll", "Hard Rock", "Folk", "Folk/Rock", "National Folk", "Swing", "Fusion", "Bebob",
    "Latin", "Revival", "Celtic", "Bluegrass", "Avantgarde", "Gothic Rock", "Progressive Rock",
    "Psychedelic Rock", "Symphonic Rock", "Slow Rock", "Big Band", "Chorus", "Easy Listening",
    "Acoustic", "Humour", "Speech", "Chanson", "Opera", "Chamber Music", "Sonata", "Symphony",
    "Booty Bass", "Primus", "Porn Groove", "Satire",
};

} // namespace

const std::array<const char *, 111> &id3GenreTable() { return kGenres; }

// Expects the first file byte in bits 31-24. 0xFFFB9000 decodes to version 1, layer 3, 128 kbit/s
// and 44100 Hz. When the answer is false, out still holds whatever was decoded up to then.
bool decodeMpegHeader(uint32_t h, int64_t fileSize, mpeg_header &out)
{
    out = mpeg_header();
    if ((h & 0xFFE00000u) != 0xFFE00000u)
        return false;
    switch ((h >> 19) & 3) {
    case 0: out.version = 3; break;
    case 1: return false; // reserved
    case 2: out.version = 2; break;
    default: out.version = 1; break;
    }
    out.layer = 4 - int32_t((h >> 17) & 3);
    if (out.layer == 4)
        out.layer = 0;
    out.samplingRate = kSamplingRates[out.version][(h >> 10) & 3];
    out.protection = uint8_t((h >> 16) & 1);
    out.copyright = uint8_t((h >> 3) & 1);
    out.original = uint8_t((h >> 2) & 1);
    out.channelMode = uint8_t((h >> 6) & 3);
    out.padding = uint8_t((h >> 9) & 1);
    if (out.layer > 0)
        out.bitRate = kBitRates[bitRateTable(out.version, out.layer)][(h >> 12) & 15];
    // The whole file is taken to play at this one bit rate: 4,000,000 bytes at 128 kbit/s give
    // 32,000,000 / 128,000 = 250 seconds. Fractions are dropped.
    if (out.bitRate > 0 && fileSize > 0)
        out.duration = clampToInt32(fileSize * 8 / (int64_t(out.bitRate) * 1000));
    if (out.samplingRate > 0)
        out.frameLength = 144000 * out.bitRate / out.samplingRate + out.padding;
    return fileSize >= 6 && out.version > 0 && out.layer > 0 && out.bitRate > 0 &&
           out.samplingRate > 0;
}

int64_t findMpegHeader(const unsigned char *data, size_t length)
{
    if (length < 4)
        return -1;
    // The last index with four bytes left. The length check above keeps this unsigned subtraction
    // from wrapping, and the bound keeps i + 1 and i + 2, and the caller's fourth byte, inside the
    // data.
    const size_t lastStart = length - 4;
    size_t i = 0;
    while (i <= lastStart) {
        const void *hit = std::memchr(data + i, 0xFF, lastStart + 1 - i);
        if (!hit)
            return -1;
        i = size_t(static_cast<const unsigned char *>(hit) - data);
        if (kByteTables.second[data[i + 1]] && kByteTables.third[data[i + 2]])
            return int64_t(i);
        // Moves on by one byte only, since the next byte may be the real start: in FF FF FB 90 00
        // the header is found at index 1.
        ++i;
    }
    return -1;
}

void mpeg_info_class::clear()
{
    // The assignment below resets the whole base record, so the names are moved out and back to
    // spare another fillGenreNames.
    std::vector<std::string> names = std::move(genreNames);
    static_cast<TMPEG_DATA &>(*this) = TMPEG_DATA();
    genreNames = std::move(names);
}

void mpeg_info_class::setReadSizes(size_t first, size_t maximum)
{
    // A first size of 0 would keep searchFrame asking for zero bytes without ever advancing. The
    // maximum is raised to at least the first size.
    m_firstRead = std::max<size_t>(first, 1);
    m_maxRead = std::max(maximum, m_firstRead);
}

int32_t mpegFrameBytes(const mpeg_header &h)
{
    if (h.samplingRate <= 0 || h.bitRate <= 0)
        return 0;
    const int64_t rate = int64_t(h.bitRate) * 1000;
    if (h.layer == 1)
        return int32_t((12 * rate / h.samplingRate + h.padding) * 4);
    const int64_t perFrame = (h.layer == 3 && h.version != 1) ? 72 : 144;
    return int32_t(perFrame * rate / h.samplingRate + h.padding);
}

int32_t mpegSamplesPerFrame(const mpeg_header &h)
{
    if (h.layer == 1)
        return 384;
    return (h.layer == 3 && h.version != 1) ? 576 : 1152;
}

bool mpeg_info_class::analyse(const char *path)
{
    clear();
    media_file file;
    if (file.open(path) == media_file::open_result::missing)
        return false;
    this->path = path; // a file that cannot be opened reads as empty
    const int64_t size = file.size();
    fileSize = clampToInt32(size);
    if (size <= 5)
        return true;

    // The audio lies between the tags: a frame search inside an ID3v2 tag
    // would lock onto a cover's bytes or the FF FE of UTF-16 texts.
    int64_t start = leadingTagsEnd(file);
    if (start >= size)
        start = 0; // a tag that claims the whole file is no tag
    const int64_t audioEnd = std::max(trailingTagsStart(file), start);

    mpeg_header header;
    const int64_t at = findFirstFrame(file, start, audioEnd, size, header);
    if (at >= 0) {
        const mpeg_header frame = header;
        const vbr_count vbr = vbrFrameCount(file, at, frame);
        mpeg_header shown = frame;
        if (vbr.frames >= 0) {
            // The information frame carries no audio; the dialog shows the
            // frame after it where there is one.
            unsigned char bytes[4];
            mpeg_header following;
            if (file.readAt(at + mpegFrameBytes(frame), bytes, 4) == 4 &&
                decodeMpegHeader(be32(bytes), size, following))
                shown = following;
            // A download cut short holds fewer frames than its header
            // counts: those that are there are counted.
            const int64_t audioBytes = audioEnd - at;
            const uint64_t samples = vbr.bytes > audioBytes
                                         ? countMpegSamples(file, at + mpegFrameBytes(frame), audioEnd, frame)
                                         : uint64_t(honestFrameCount(vbr, frame, audioBytes)) *
                                               uint64_t(mpegSamplesPerFrame(frame));
            duration = secondsOf(samples, uint64_t(frame.samplingRate));
        } else if (mpegBitRateVaries(file, at, audioEnd, frame)) {
            // Variable bit rate with no header that counts the frames.
            duration = secondsOf(countMpegSamples(file, at, audioEnd, frame), uint64_t(frame.samplingRate));
        } else {
            // Bytes far beyond the tag before the first frame are no audio.
            const int64_t from = at - start > kFirstSearchSpan ? at : start;
            duration = clampToInt32((audioEnd - from) * 8 / (int64_t(frame.bitRate) * 1000));
        }
        duration = boundedSeconds(duration, size, floor_bps::mpeg);
        version = shown.version;
        layer = shown.layer;
        samplingRate = shown.samplingRate;
        bitRate = shown.bitRate;
        channelMode = shown.channelMode;
        copyright = shown.copyright;
        original = shown.original;
        protection = shown.protection;
        padding = shown.padding;
        frameLength = shown.frameLength;
    }
    readTag(file, size);
    return true;
}

int64_t mpeg_info_class::findFirstFrame(const media_file &file, int64_t start, int64_t audioEnd,
                                        int64_t size, mpeg_header &out)
{
    // A header whose frame is followed by another header of the same stream
    // is a real frame; the first fitting one stands in when none is. The
    // search keeps to the start of the audio, so a file without frames is
    // not read to its end.
    constexpr int kCandidates = 256;
    const int64_t searchEnd = std::min(size, start + kFirstSearchSpan);
    int64_t fallback = -1;
    mpeg_header fallbackHeader;
    int64_t from = start;
    for (int tries = 0; tries < kCandidates; ++tries) {
        uint32_t word = 0;
        const int64_t at = searchFrame(file, from, searchEnd, word);
        if (at < 0)
            break;
        from = at + 1;
        mpeg_header h;
        if (!decodeMpegHeader(word, size, h) || size - at - h.frameLength + 2 * h.protection < 1)
            continue;
        if (fallback < 0) {
            fallback = at;
            fallbackHeader = h;
        }
        const int64_t next = at + mpegFrameBytes(h);
        unsigned char bytes[4];
        if (next + 4 > audioEnd || file.readAt(next, bytes, 4) != 4) {
            if (at == fallback) {
                out = h; // the only frame before the end: nothing to check it by
                return at;
            }
            continue;
        }
        mpeg_header n;
        if (decodeMpegHeader(be32(bytes), size, n) && n.version == h.version && n.layer == h.layer &&
            n.samplingRate == h.samplingRate) {
            out = h;
            return at;
        }
    }
    if (searchEnd < audioEnd) {
        // No frame borne out by the next one so far: audio after other
        // bytes is looked for on, within the budget of a count.
        const int64_t longEnd = std::min(audioEnd, searchEnd + kCountBudgetBytes);
        for (int64_t from2 = from; from2 < longEnd;) {
            uint32_t word = 0;
            const int64_t at = searchFrame(file, from2, longEnd, word);
            if (at < 0)
                break;
            mpeg_header h;
            if (decodeMpegHeader(word, size, h) && nextFramePair(file, at, at + 1, audioEnd, h) == at) {
                out = h;
                return at;
            }
            from2 = at + 1;
        }
    }
    out = fallbackHeader;
    return fallback;
}

mpeg_info_class::vbr_count mpeg_info_class::vbrFrameCount(const media_file &file, int64_t at,
                                                          const mpeg_header &h)
{
    unsigned char frame[64];
    const size_t got = file.readAt(at, frame, sizeof frame);
    // Xing and Info follow the side information; VBRI sits 32 bytes in.
    const size_t side = h.version == 1 ? (h.channelMode == 3 ? 17 : 32) : (h.channelMode == 3 ? 9 : 17);
    const size_t xing = 4 + side + (h.protection == 0 ? 2 : 0);
    for (const size_t pos : {xing, size_t(4 + side)}) {
        if (got < pos + 16 ||
            (std::memcmp(frame + pos, "Xing", 4) != 0 && std::memcmp(frame + pos, "Info", 4) != 0))
            continue;
        const uint32_t flags = be32(frame + pos + 4);
        if (!(flags & 1))
            return {};
        // The byte count, when flagged, follows the frame count.
        return {be32(frame + pos + 8), (flags & 2) ? int64_t(be32(frame + pos + 12)) : 0};
    }
    if (got >= 36 + 18 && std::memcmp(frame + 36, "VBRI", 4) == 0)
        return {be32(frame + 36 + 14), be32(frame + 36 + 10)};
    return {};
}

int64_t mpeg_info_class::honestFrameCount(const vbr_count &vbr, const mpeg_header &h, int64_t audioBytes)
{
    int64_t frames = vbr.frames;
    // A file cut short holds the part of its frames that its bytes do.
    if (vbr.bytes > audioBytes && audioBytes > 0)
        frames = int64_t((unsigned __int128)(frames) * uint64_t(audioBytes) / uint64_t(vbr.bytes));
    // No more frames than fit at the lowest bit rate: a count beyond that lies.
    mpeg_header smallest = h;
    smallest.bitRate = kBitRates[bitRateTable(h.version, h.layer)][1];
    smallest.padding = 0;
    const int64_t fewestBytes = std::max<int64_t>(mpegFrameBytes(smallest), 1);
    return std::min(frames, audioBytes / fewestBytes + 1);
}

int64_t mpeg_info_class::searchFrame(const media_file &file, int64_t from, int64_t end, uint32_t &word)
{
    // Windows that span two reads are kept by carrying the last three bytes
    // of each piece over to the next.
    constexpr size_t carry = 3;
    size_t want = m_firstRead;
    int64_t base = from; // file offset of m_buffer[0]
    size_t have = 0;
    for (;;) {
        const int64_t readPos = base + int64_t(have);
        if (readPos >= end)
            return -1;
        const size_t count = size_t(std::min<int64_t>(int64_t(want), end - readPos));
        if (m_buffer.size() < have + count)
            m_buffer.resize(have + count);
        const size_t got = file.readAt(readPos, m_buffer.data() + have, count);
        have += got;
        const int64_t hit = findMpegHeader(m_buffer.data(), have);
        if (hit >= 0) {
            const unsigned char *p = m_buffer.data() + hit;
            word = be32(p);
            return base + hit;
        }
        if (got < count)
            return -1; // the file ended early (it shrank, or a read failed)
        const size_t keep = std::min(have, carry);
        std::memmove(m_buffer.data(), m_buffer.data() + have - keep, keep);
        base += int64_t(have - keep);
        have = keep;
        want = std::min(want * 4, m_maxRead);
    }
}

void mpeg_info_class::readTag(const media_file &file, int64_t size)
{
    // A shorter file has no room for the tag, and the offset below would be negative.
    if (size < 128)
        return;
    unsigned char tag[128];
    if (file.readAt(size - 128, tag, sizeof tag) != sizeof tag)
        return;
    if (std::memcmp(tag, "TAG", 3) != 0)
        return;
    // The fields lie back to back after the 3-byte mark, ending with the genre at 127. fixedText
    // stops at a NUL, so padding with spaces stays in the text.
    title = fixedText(tag + 3, 30);
    artist = fixedText(tag + 33, 30);
    album = fixedText(tag + 63, 30);
    year = fixedText(tag + 93, 4);
    comment = fixedText(tag + 97, 30);
    genre = tag[127];
}

void mpeg_info_class::fillGenreNames()
{
    genreNames.assign(kGenres.begin(), kGenres.end());
}

std::string mpeg_info_class::layerText() const { return std::to_string(layer); }

std::string mpeg_info_class::versionText() const
{
    static const char *const names[] = {"Unknown", "1.0", "2.0", "2.5"};
    return version >= 0 && version <= 3 ? names[version] : names[0];
}

std::string mpeg_info_class::channelModeText() const
{
    static const char *const names[] = {"Stereo", "Joint Stereo", "Dual Channel", "Single Channel"};
    return channelMode <= 3 ? names[channelMode] : "Unknown";
}

std::string mpeg_info_class::genreName() const
{
    // The genre byte can be up to 255 but the built-in table ends at 110, so larger values give an
    // empty name.
    if (genre < 0 || size_t(genre) >= genreNames.size())
        return {};
    return genreNames[size_t(genre)];
}

} // namespace resource
