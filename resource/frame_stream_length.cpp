// Raw streams of frames whose headers say nothing of the whole: AC-3 and
// E-AC-3, DTS and AMR. The frames are counted (each says its size and what
// it plays), on a budget past which the rest is estimated.
#include "audio_length.h"
#include "frame_count.h"
#include "length_bound.h"
#include "media_file.h"
#include "tag_spans.h"

#include <cstring>

namespace resource {
namespace {

// AC-3 bit rates (kbit/s) by frame size code / 2.
constexpr uint32_t kAc3Rates[19] = {32,  40,  48,  56,  64,  80,  96,  112, 128, 160,
                                    192, 224, 256, 320, 384, 448, 512, 576, 640};

void decodeAc3(const unsigned char *p, size_t, frame_info &frame)
{
    if (p[0] != 0x0B || p[1] != 0x77)
        return;
    const unsigned bsid = p[5] >> 3;
    const unsigned fscod = p[4] >> 6;
    if (bsid <= 10) {
        const unsigned code = p[4] & 0x3F;
        if (fscod == 3 || code >= 38)
            return;
        static constexpr uint32_t rates[3] = {48000, 44100, 32000};
        const uint32_t kbits = kAc3Rates[code / 2];
        // Words of 16 bits per 1536 samples; 44.1 kHz frames alternate by one word.
        const uint32_t words = fscod == 0 ? kbits * 2 : fscod == 2 ? kbits * 3 : kbits * 96000 / 44100 + (code & 1);
        frame.bytes = words * 2;
        frame.samples = 1536;
        frame.rate = rates[fscod];
    } else if (bsid <= 16) {
        // E-AC-3: the size in words, blocks of 256 samples. Dependent
        // substreams and those of other programmes play alongside the first.
        const unsigned type = p[2] >> 6;
        const unsigned substream = (p[2] >> 3) & 7;
        frame.bytes = ((size_t(p[2] & 7) << 8 | p[3]) + 1) * 2;
        static constexpr uint32_t rates[3] = {48000, 44100, 32000};
        static constexpr uint32_t halfRates[3] = {24000, 22050, 16000};
        static constexpr uint32_t blocks[4] = {1, 2, 3, 6};
        const unsigned code = (p[4] >> 4) & 3;
        if (fscod == 3 && code == 3)
            return;
        if (type == 1 || substream != 0)
            return void(frame.rate = 0); // counted through, no time of its own
        frame.rate = fscod == 3 ? halfRates[code] : rates[fscod];
        frame.samples = 256 * (fscod == 3 ? 6 : blocks[code]);
    }
}

void decodeDts(const unsigned char *p, size_t available, frame_info &frame)
{
    static constexpr uint32_t rates[16] = {0,     8000,  16000, 32000, 0,     0,     11025, 22050,
                                           44100, 0,     0,     12000, 24000, 48000, 0,     0};
    if (be32(p) == 0x7FFE8001) {
        const uint32_t blocks = ((p[4] & 0x01) << 6 | p[5] >> 2) + 1;
        const size_t size = (size_t(p[5] & 0x03) << 12 | size_t(p[6]) << 4 | p[7] >> 4) + 1;
        frame.rate = rates[(p[8] >> 2) & 0x0F];
        if (size < 96 || blocks < 6 || frame.rate == 0)
            return;
        frame.bytes = size;
        frame.samples = blocks * 32;
    } else if (be32(p) == 0x64582025) {
        // The extension substream of DTS-HD, after each core frame: passed over.
        // From byte 5: the index (2 bits), the size type (1), the header's
        // size and the frame's size less one, 8 and 16 bits or 12 and 20.
        if (available < 13)
            return;
        const bool wide = p[5] & 0x20;
        const uint64_t bits = be64(p + 5);
        const size_t size = size_t(wide ? (bits >> 29) & 0xFFFFF : (bits >> 37) & 0xFFFF) + 1;
        if (size >= 16)
            frame.bytes = size;
    }
}

void decodeAmr(const unsigned char *p, size_t, frame_info &frame, bool wide)
{
    // Bytes per frame (the table-of-contents byte included) by frame type;
    // every frame is 20 ms, a speechless one a single byte.
    static constexpr uint8_t narrow[16] = {13, 14, 16, 18, 20, 21, 27, 32, 6, 1, 1, 1, 1, 1, 1, 1};
    static constexpr uint8_t broad[16] = {18, 24, 33, 37, 41, 47, 51, 59, 61, 6, 1, 1, 1, 1, 1, 1};
    const unsigned type = (p[0] >> 3) & 0x0F;
    frame.bytes = wide ? broad[type] : narrow[type];
    frame.rate = wide ? 16000 : 8000;
    frame.samples = wide ? 320 : 160;
}

// The count over the audio between the tags, estimated past the budget.
template <typename Decode>
int32_t countedSeconds(const media_file &file, int64_t start, size_t minHeader, Decode decode, uint32_t floor)
{
    const int64_t end = std::max(trailingTagsStart(file), start);
    const frame_tally tally = countFrames(file, start, end, minHeader, decode);
    return boundedSeconds(secondsOf(tally.estimatedSamples(end), tally.rate), file.size(), floor);
}

} // namespace

int32_t ac3LengthSeconds(const media_file &file)
{
    return countedSeconds(file, leadingTagsEnd(file), 6, decodeAc3, floor_bps::generic);
}

int32_t dtsLengthSeconds(const media_file &file)
{
    return countedSeconds(file, leadingTagsEnd(file), 13, decodeDts, floor_bps::generic);
}

int32_t amrLengthSeconds(const media_file &file)
{
    unsigned char magic[9];
    const size_t got = file.readAt(0, magic, sizeof magic);
    const bool wide = got == 9 && std::memcmp(magic, "#!AMR-WB\n", 9) == 0;
    if (!wide && (got < 6 || std::memcmp(magic, "#!AMR\n", 6) != 0))
        return 0;
    auto decode = [wide](const unsigned char *p, size_t n, frame_info &frame) { decodeAmr(p, n, frame, wide); };
    return countedSeconds(file, wide ? 9 : 6, 1, decode, floor_bps::amr);
}

} // namespace resource
