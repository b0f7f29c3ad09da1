#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace resource {

class media_file;

// What the analysis of one MPEG audio file found. Texts are the file's bytes
// (the tag in ISO-8859-1, the path as given).
struct TMPEG_DATA {
    int32_t duration = 0;      // whole seconds; 0 when no frame was found
    int32_t fileSize = 0;      // the whole file, in bytes
    int32_t version = 0;       // 1 MPEG-1, 2 MPEG-2, 3 MPEG-2.5, 0 none
    int32_t layer = 0;         // 1..3, 0 none
    int32_t samplingRate = 0;  // Hz
    int32_t bitRate = 0;       // kbit/s
    uint8_t channelMode = 0;   // 0 stereo, 1 joint, 2 dual, 3 single
    uint8_t copyright = 0;
    uint8_t original = 0;
    uint8_t protection = 0;    // the bit as stored
    uint8_t padding = 0;
    int32_t frameLength = 0;   // bytes, estimated
    std::string path;
    std::string title, artist, album;
    std::string year;
    std::string comment;
    int32_t genre = -1;        // the tag's genre byte; -1 without a tag
    std::vector<std::string> genreNames; // filled once, index 0..110
};

// The header fields of one 32-bit header word.
struct mpeg_header {
    int32_t version = 0, layer = 0, samplingRate = 0, bitRate = 0;
    uint8_t channelMode = 0, copyright = 0, original = 0, protection = 0, padding = 0;
    int32_t duration = 0, frameLength = 0;
};

// Decodes a header word (first file byte most significant) for a file of the
// given size; true when it is a valid header.
bool decodeMpegHeader(uint32_t word, int64_t fileSize, mpeg_header &out);

// Offset of the first 4-byte window of data that decodes to a valid header,
// or -1. Only the header's own bytes decide, so a caller may scan a file
// piecewise as long as windows spanning two pieces are also tried.
int64_t findMpegHeader(const unsigned char *data, size_t length);

// The true length of a header's frame in bytes, and the samples it holds.
int32_t mpegFrameBytes(const mpeg_header &header);
int32_t mpegSamplesPerFrame(const mpeg_header &header);

// The 111 names of the ID3v1 genre table.
const std::array<const char *, 111> &id3GenreTable();

class mpeg_info_class : public TMPEG_DATA {
public:
    // Fills the record from the file at path; false, with the record empty,
    // when there is no file there.
    bool analyse(const char *path);

    void fillGenreNames();

    std::string layerText() const;
    std::string versionText() const;
    std::string channelModeText() const;
    std::string copyrightText() const { return flagText(copyright); }
    std::string originalText() const { return flagText(original); }
    // Empty without a tag and for genre bytes the table has no name for.
    std::string genreName() const;

    // How much of the file one read asks for: the first read is small (the
    // header is usually at the start), later ones grow up to the maximum.
    // Tests and fuzzers shrink them to exercise the seams between reads.
    void setReadSizes(size_t first, size_t maximum);

private:
    static std::string flagText(uint8_t flag) { return flag ? "Yes" : "No"; }
    void clear();
    // The first valid header at or after from and before end, or -1.
    int64_t searchFrame(const media_file &file, int64_t from, int64_t end, uint32_t &word);
    int64_t findFirstFrame(const media_file &file, int64_t start, int64_t audioEnd, int64_t size,
                           mpeg_header &out);
    // The frame and byte counts of a Xing, Info or VBRI header in the
    // frame: frames -1 without one, bytes 0 where it does not say.
    struct vbr_count {
        int64_t frames = -1;
        int64_t bytes = 0;
    };
    static vbr_count vbrFrameCount(const media_file &file, int64_t at, const mpeg_header &header);
    // The count as far as the file bears it out.
    static int64_t honestFrameCount(const vbr_count &vbr, const mpeg_header &header, int64_t audioBytes);
    void readTag(const media_file &file, int64_t size);

    size_t m_firstRead = 4096;
    size_t m_maxRead = 1 << 20;
    std::vector<unsigned char> m_buffer;
};

} // namespace resource
