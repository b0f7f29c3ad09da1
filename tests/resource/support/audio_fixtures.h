#pragma once

// Today's containers built byte by byte: only the headers the length
// readers look at, the audio itself left as filler.
#include <QByteArray>
#include <cstdint>

namespace resource::fixtures {

QByteArray be16(uint16_t value);
QByteArray be32(uint32_t value);
QByteArray be64(uint64_t value);
QByteArray le64(uint64_t value);

// An ID3v2 tag of body bytes (a cover's worth, say); version 4 with the
// footer flag writes the 10-byte footer too.
QByteArray id3v2Tag(int bodyBytes, int version = 3, bool footer = false);
// An APEv2 tag with header and footer; a Lyrics3 v2 tag.
QByteArray apeTag(int itemBytes);
QByteArray lyrics3Tag(const QByteArray &lyrics);

QByteArray flacFile(uint32_t rate, uint64_t samples, int audioBytes = 64);
// One Ogg page: the flags, granule position and serial given.
QByteArray oggPage(uint8_t flags, uint64_t granule, uint32_t serial, const QByteArray &packet);
// First page with the codec's packet, filler pages, a last page at granule.
QByteArray oggFile(const QByteArray &firstPacket, uint64_t lastGranule, int fillerPages = 2,
                   uint32_t serial = 0x1234);
QByteArray vorbisPacket(uint32_t rate);
QByteArray opusPacket(uint16_t preSkip);
QByteArray speexPacket(uint32_t rate);
QByteArray mp4Box(const char *type, const QByteArray &contents);
// ftyp, an mdat of mdatBytes, moov with mvhd (version 0 or 1).
QByteArray mp4File(uint32_t timescale, uint64_t duration, int version = 0, int mdatBytes = 256,
                   bool moovFirst = false);
QByteArray asfFile(uint64_t play100ns, uint64_t prerollMs, int coverBytes = 0);
// frames ADTS frames of frameBytes each at the rate's index.
QByteArray adtsFile(int frames, int rateIndex = 4, int frameBytes = 200, int blocksPerFrame = 1);
QByteArray wavpackFile(uint64_t samples, int rateIndex, uint32_t customRate = 0);
QByteArray apeFile(uint16_t version, uint32_t totalFrames, uint32_t finalFrameBlocks, uint32_t rate,
                   uint16_t compression = 2000);
QByteArray aiffFile(uint32_t frames, uint32_t rate, bool aifc = false, int chunksBefore = 0);
QByteArray musepack7File(uint32_t frames, int rateIndex);
QByteArray musepack8File(uint64_t samples, uint64_t silence, int rateIndex);
QByteArray ttaFile(uint32_t samples, uint32_t rate);
// A four-channel ProTracker module: patterns of 64 empty rows played in
// order at speed 6, 125 BPM (7.68 s each).
QByteArray protrackerModule(int patterns);

// The MPEG frame given by its header, frameBytes long, with a Xing/Info
// (or VBRI) header that counts frames.
// A byte count of 0 leaves its flag off.
QByteArray xingFrame(uint32_t word, int frameBytes, uint32_t frames, const char *id = "Xing", uint32_t bytes = 0);
QByteArray vbriFrame(uint32_t word, int frameBytes, uint32_t frames);
// count frames of one header word, each frameBytes long.
QByteArray mpegFrames(uint32_t word, int frameBytes, int count);

} // namespace resource::fixtures
