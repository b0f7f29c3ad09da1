#pragma once

// The containers of downloads, video and the rest of today's media, built
// byte by byte: the headers the length readers look at, filler for the rest.
#include <QByteArray>
#include <cstdint>
#include <vector>

namespace resource::fixtures {

// An EBML element (a size of eight bytes, or unknown).
QByteArray ebmlElement(uint32_t id, const QByteArray &data, bool unknownSize = false);
QByteArray ebmlUnsigned(uint32_t id, uint64_t value);
QByteArray ebmlFloat(uint32_t id, double value);

struct MatroskaCluster {
    uint64_t timecode = 0;
    std::vector<int16_t> blocks; // their timecodes relative to the cluster's
    int blockBytes = 400;
};
// EBML header, a segment with its information (a duration in timecodes
// unless negative, the timecode scale) and the clusters given, or the
// clusters then the tags when tags is not empty.
QByteArray matroskaFile(double duration, uint64_t scale, const std::vector<MatroskaCluster> &clusters,
                        bool unknownSegmentSize = false, const QByteArray &tags = {}, const char *docType = "matroska");
// The tags element of simple tags, name then value, at the album level.
QByteArray matroskaTags(const std::vector<std::pair<QByteArray, QByteArray>> &simpleTags);

// A Core Audio file: desc (rate, bytes and frames per packet), pakt when
// validFrames is not negative, an info chunk when given, then data.
QByteArray cafFile(double rate, uint32_t bytesPerPacket, uint32_t framesPerPacket, int dataBytes,
                   int64_t validFrames = -1, const std::vector<std::pair<QByteArray, QByteArray>> &info = {},
                   bool dataToTheEnd = false);

// count frames of AC-3 at 48 kHz (frame size code code), of DTS (512
// samples of the rate index, frameBytes each), of AMR (narrow or wide band,
// the frame type given).
QByteArray ac3Frames(int count, int code = 8);
QByteArray eac3Frames(int count, int words = 384);
QByteArray dtsFrames(int count, int frameBytes = 2048, int rateIndex = 13);
QByteArray amrFile(int frames, int type = 7, bool wide = false);

// A DSD stream file of samples per channel at rate, dataBytes of sound, an
// ID3v2 tag at its end when given.
QByteArray dsfFile(uint32_t rate, uint64_t samples, int dataBytes, const QByteArray &id3 = {});
// A DSDIFF file of plain DSD sound (dsdBytes), or of DST frames when
// dstFrames is set; chunks after the sound when given.
QByteArray dffFile(uint32_t rate, uint16_t channels, int dsdBytes, uint32_t dstFrames = 0,
                   const QByteArray &after = {});

// A transport stream of one audio stream: a packet that opens a PES packet
// every step ticks of the 90 kHz clock from firstPts, packetsPer packets
// apart; M2TS puts four bytes before each packet.
QByteArray transportStream(int64_t firstPts, int64_t step, int openings, int packetsPer = 4, bool m2ts = false);

// A standard MIDI file of the tracks' event bytes (delta times included).
QByteArray midiFile(uint16_t format, uint16_t division, const std::vector<QByteArray> &tracks);
// Event bytes: a delta time and a tempo change, a note, the track's end.
QByteArray midiTempo(uint32_t delta, uint32_t microsPerQuarter);
QByteArray midiNote(uint32_t delta, bool on = true);
QByteArray midiEnd(uint32_t delta);

} // namespace resource::fixtures
