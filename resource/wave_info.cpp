#include "wave_info.h"

#include "length_bound.h"
#include "media_file.h"

#include <algorithm>
#include <cstring>

namespace resource {
namespace {

bool looksLikeChunkId(const unsigned char *id)
{
    for (int i = 0; i < 4; ++i)
        if (id[i] < 0x20 || id[i] > 0x7E)
            return false;
    return true;
}

// Reads chunk headers into id and size until one is named want; each other
// chunk is skipped with the pad byte that follows an odd size (but for
// writers that leave it out: where the byte after the chunk starts a chunk
// and the pad would not, none is skipped). The sample count of a "fact"
// chunk on the way is kept. False when the file ends first.
bool findChunk(sequential_reader &in, const char *want, char (&id)[4], uint32_t &size, uint32_t *factSamples = nullptr)
{
    // A file of empty chunks would otherwise be walked 8 bytes at a time to
    // its end; real files have a handful before their data.
    constexpr int kMaxChunks = 1024;
    for (int n = 0; n < kMaxChunks; ++n) {
        unsigned char header[8];
        if (!in.read(header, sizeof header))
            return false;
        std::memcpy(id, header, 4);
        size = le32(header + 4);
        if (std::memcmp(id, want, 4) == 0)
            return true;
        unsigned char fact[4];
        if (factSamples && std::memcmp(id, "fact", 4) == 0 && size >= 4 && in.peek(0, fact, 4))
            *factSamples = le32(fact);
        int64_t skip = int64_t(size);
        if (size & 1) {
            unsigned char padded[4], unpadded[4];
            const bool leftOut = in.peek(skip + 1, padded, 4) && !looksLikeChunkId(padded) &&
                                 in.peek(skip, unpadded, 4) && looksLikeChunkId(unpadded);
            skip += leftOut ? 0 : 1;
        }
        // Every turn moves on by at least the 8 header bytes, so a chain of
        // chunks always reaches the end of the file.
        if (!in.skip(skip))
            return false;
    }
    return false;
}

// Formats whose data is a whole number of samples at a fixed byte rate:
// PCM, IEEE float and the extensible form (with more than two channels or
// more than 16 bits, what sox and ffmpeg write).
bool constantRate(int16_t tag) { return tag == 1 || tag == 3 || tag == int16_t(0xFFFE); }

} // namespace

std::string wave_info_class::formatNameOf(int16_t tag)
{
    switch (tag) {
    case 1: return "PCM";
    case 2: return "Microsoft ADPCM";
    case 6: return "ITU G7.11 A-Law";
    case 7: return "ITU G7.11 u-Law";
    case 17: return "IMA ADPCM";
    case 20: return "ITU G.723 ADPCM";
    case 49: return "GSM 6.10";
    case 64: return "ITU G.721 ADPCM";
    case 80: return "MPEG";
    case -1: return "Experimental";
    default: return "Not Recogonized";
    }
}

void wave_info_class::analyse(const char *path)
{
    static_cast<wave_record &>(*this) = wave_record();
    media_file file;
    const media_file::open_result opened = file.open(path);
    if (opened == media_file::open_result::missing)
        return;
    this->path = path;
    if (opened != media_file::open_result::opened)
        return;
    sequential_reader in(file);

    unsigned char head[12];
    if (!in.read(head, sizeof head))
        return;
    std::memcpy(riffId, head, 4);
    riffSize = le32(head + 4);
    std::memcpy(formType, head + 8, 4);
    if (std::memcmp(riffId, "RIFF", 4) != 0 && std::memcmp(formType, "WAVE", 4) != 0)
        return;

    if (!findChunk(in, "fmt ", chunkId, formatChunkSize))
        return;
    unsigned char format[16];
    if (!in.read(format, sizeof format))
        return;
    formatTag = int16_t(le16(format));
    channels = le16(format + 2);
    samplesPerSecond = le32(format + 4);
    bytesPerSecond = le32(format + 8);
    blockAlign = le16(format + 12);
    bitsPerSample = le16(format + 14);
    // A format chunk shorter than its 16 fixed bytes cannot be skipped
    // backwards into: the file is malformed and the analysis ends here.
    if (formatChunkSize < 16 || !in.skip(int64_t(formatChunkSize) - 16))
        return;
    uint32_t factSamples = 0xFFFFFFFF;
    if (!findChunk(in, "data", dataChunkId, dataChunkSize, &factSamples))
        return;
    // The data chunk says how much audio there is (a cover or a list of
    // texts in the RIFF form is none). A writer that could not go back
    // leaves 0 or 0xFFFFFFFF there; the data then runs to the end.
    const int64_t remaining = std::max<int64_t>(file.size() - in.position(), 0);
    int64_t audio = dataChunkSize;
    if (audio == 0 || audio == 0xFFFFFFFF || audio > remaining)
        audio = remaining;
    // Compressed data (A-law, u-law, the ADPCM kinds, GSM, MPEG) says its
    // samples in the fact chunk; else its byte rate is a fixed one.
    int64_t seconds = 0;
    if (!constantRate(formatTag) && factSamples != 0 && factSamples != 0xFFFFFFFF && samplesPerSecond != 0)
        seconds = factSamples / samplesPerSecond;
    else if (bytesPerSecond != 0)
        seconds = audio / bytesPerSecond;
    duration = boundedSeconds(seconds, file.size(), floor_bps::generic);
}

} // namespace resource
