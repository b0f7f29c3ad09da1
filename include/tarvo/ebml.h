/* The element headers of EBML, the layout of Matroska and WebM files, as
 * both the resource plug-in (lengths) and the program (tags) read them.
 * Pure functions over bytes. */
#ifndef TARVO_EBML_H
#define TARVO_EBML_H

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tarvo::ebml {

// Element identifiers (their length marker kept, as Matroska writes them).
inline constexpr uint32_t kHeader = 0x1A45DFA3, kSegment = 0x18538067, kInfo = 0x1549A966,
                          kTimecodeScale = 0x2AD7B1, kDuration = 0x4489, kCluster = 0x1F43B675,
                          kTimecode = 0xE7, kSimpleBlock = 0xA3, kBlockGroup = 0xA0, kBlock = 0xA1,
                          kBlockDuration = 0x9B, kTags = 0x1254C367, kTag = 0x7373, kTargets = 0x63C0,
                          kTargetTypeValue = 0x68CA, kSimpleTag = 0x67C8, kTagName = 0x45A3,
                          kTagString = 0x4487, kSeekHead = 0x114D9B74, kSeek = 0x4DBB, kSeekId = 0x53AB,
                          kSeekPosition = 0x53AC, kTagTrackUid = 0x63C5, kTitle = 0x7BA9;

struct Header {
    uint32_t id = 0;
    uint64_t size = 0;     // of the data
    bool unknownSize = false;
    size_t length = 0;     // bytes of the header itself; 0 when there is none
};

// The element header at p (n bytes there): an identifier of one to four
// bytes, a size of one to eight.
inline Header parseHeader(const unsigned char *p, size_t n)
{
    Header h;
    if (n < 2 || p[0] == 0)
        return h;
    size_t idBytes = 1;
    while (idBytes <= 4 && !(p[0] & (0x80 >> (idBytes - 1))))
        ++idBytes;
    if (idBytes > 4 || n < idBytes + 1)
        return h;
    for (size_t i = 0; i < idBytes; ++i)
        h.id = h.id << 8 | p[i];
    const unsigned char first = p[idBytes];
    if (first == 0)
        return h;
    size_t sizeBytes = 1;
    while (!(first & (0x80 >> (sizeBytes - 1))))
        ++sizeBytes;
    if (n < idBytes + sizeBytes)
        return h;
    uint64_t size = first & (0xFF >> sizeBytes);
    bool allOnes = size == (0xFFu >> sizeBytes);
    for (size_t i = 1; i < sizeBytes; ++i) {
        size = size << 8 | p[idBytes + i];
        allOnes = allOnes && p[idBytes + i] == 0xFF;
    }
    h.size = size;
    h.unknownSize = allOnes;
    h.length = idBytes + sizeBytes;
    return h;
}

// An unsigned integer element's value (big-endian, up to 8 bytes).
inline uint64_t unsignedValue(const unsigned char *p, size_t n)
{
    uint64_t v = 0;
    for (size_t i = 0; i < n && i < 8; ++i)
        v = v << 8 | p[i];
    return v;
}

// A float element's value (4 or 8 bytes); 0 for any other size.
inline double floatValue(const unsigned char *p, size_t n)
{
    if (n == 4) {
        const uint32_t bits = uint32_t(unsignedValue(p, 4));
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    if (n == 8) {
        const uint64_t bits = unsignedValue(p, 8);
        double d;
        std::memcpy(&d, &bits, 8);
        return d;
    }
    return 0;
}

// A variable-length number as a block's track number is written; the bytes
// it takes, 0 when there is none.
inline size_t vintLength(const unsigned char *p, size_t n)
{
    if (n == 0 || p[0] == 0)
        return 0;
    size_t bytes = 1;
    while (!(p[0] & (0x80 >> (bytes - 1))))
        ++bytes;
    return bytes <= n ? bytes : 0;
}

} // namespace tarvo::ebml

#endif
