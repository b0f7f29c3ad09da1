/*
 * Builds container and raw-stream files in memory whose lengths are known from the arguments.
 * Nested formats are put together from the inside out, since each size field needs its finished
 * contents: EBML elements, DFF chunks and MIDI events each have a small helper that the file
 * builder joins. The raw streams make one frame and repeat it, so their length is the frame count
 * times the frame's duration. No state is kept between calls and arguments are not checked, so the
 * ranges of tables and bit fields are the caller's concern.
 */
#include "container_fixtures.h"

#include "audio_fixtures.h"
#include "media_fixtures.h"

#include <cstring>

namespace resource::fixtures {
namespace {

// An EBML id carries its own length marker, so it is written as it stands without leading zero
// bytes: 0x4286 becomes 42 86. An id of 0 still gives one byte.
QByteArray idBytes(uint32_t id)
{
    QByteArray b;
    for (int shift = 24; shift >= 0; shift -= 8)
        if ((id >> shift) || !b.isEmpty() || shift == 0)
            b += char((id >> shift) & 0xFF);
    return b;
}

// MIDI's variable-length number, seven bits to a byte with the top bit set on all but the last:
// 200 becomes 81 48.
QByteArray vlq(uint32_t value)
{
    QByteArray b(1, char(value & 0x7F));
    while (value >>= 7)
        b.prepend(char(0x80 | (value & 0x7F)));
    return b;
}

} // namespace

QByteArray ebmlElement(uint32_t id, const QByteArray &data, bool unknownSize)
{
    // The leading 01 announces an eight-byte size, leaving 56 bits for the value, so the top byte
    // of be64 is dropped. All value bits set means an unknown size; the data still follows, and a
    // reader has to find its end from the elements inside.
    QByteArray size = unknownSize ? QByteArray("\x01\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 8)
                                  : QByteArray(1, '\x01') + be64(uint64_t(data.size())).mid(1);
    return idBytes(id) + size + data;
}

QByteArray ebmlUnsigned(uint32_t id, uint64_t value) { return ebmlElement(id, be64(value)); }

QByteArray ebmlFloat(uint32_t id, double value)
{
    uint64_t bits;
    // Copies the double's bit pattern, not its value, so that be64 can write it highest byte
    // first.
    std::memcpy(&bits, &value, 8);
    return ebmlElement(id, be64(bits));
}

QByteArray matroskaFile(double duration, uint64_t scale, const std::vector<MatroskaCluster> &clusters,
                        bool unknownSegmentSize, const QByteArray &tags, const char *docType)
{
    const QByteArray header = ebmlElement(0x1A45DFA3, ebmlUnsigned(0x4286, 1) + ebmlElement(0x4282, docType));
    QByteArray info = ebmlUnsigned(0x2AD7B1, scale) + ebmlElement(0x4D80, "fixtures");
    // Durations count in units of scale nanoseconds, so with a scale of 1000000 they are
    // milliseconds. A negative duration leaves the element out, and the length can then come only
    // from the clusters.
    if (duration >= 0)
        info += ebmlFloat(0x4489, duration);
    QByteArray segment = ebmlElement(0x1549A966, info) + ebmlElement(0x1654AE6B, QByteArray(40, '\0'));
    for (const MatroskaCluster &c : clusters) {
        QByteArray body = ebmlUnsigned(0xE7, c.timecode);
        // Each block is track number, signed 16-bit time and flags before its data. The time is
        // relative to the cluster: timecode 5000 with a block at -20 means 4980.
        for (const int16_t t : c.blocks)
            body += ebmlElement(0xA3, QByteArray("\x81", 1) + be16(uint16_t(t)) + QByteArray("\x80", 1) +
                                          QByteArray(c.blockBytes, '\x55'));
        // unknownSegmentSize applies to each cluster as well as to the segment around them.
        segment += ebmlElement(0x1F43B675, body, unknownSegmentSize);
    }
    segment += tags;
    return header + ebmlElement(0x18538067, segment, unknownSegmentSize);
}

// Puts all pairs into a single tag in the order given, keeping duplicates, for matroskaFile to
// append after its clusters.
QByteArray matroskaTags(const std::vector<std::pair<QByteArray, QByteArray>> &simpleTags)
{
    QByteArray tag = ebmlElement(0x63C0, ebmlUnsigned(0x68CA, 50));
    for (const auto &[name, value] : simpleTags)
        tag += ebmlElement(0x67C8, ebmlElement(0x45A3, name) + ebmlElement(0x4487, value));
    return ebmlElement(0x1254C367, ebmlElement(0x7373, tag));
}

QByteArray cafFile(double rate, uint32_t bytesPerPacket, uint32_t framesPerPacket, int dataBytes, int64_t validFrames,
                   const std::vector<std::pair<QByteArray, QByteArray>> &info, bool dataToTheEnd)
{
    uint64_t bits;
    std::memcpy(&bits, &rate, 8);
    // bytesPerPacket of 0 means packets of varying size and selects AAC; the data size then no
    // longer tells the length, and the count in pakt has to.
    const QByteArray desc = be64(bits) + QByteArray(bytesPerPacket ? "lpcm" : "aac ", 4) + be32(0) +
                            be32(bytesPerPacket) + be32(framesPerPacket) + be32(2) + be32(16);
    QByteArray file = QByteArray("caff\0\1\0\0", 8) + "desc" + be64(32) + desc;
    if (!info.empty()) {
        QByteArray body = be32(uint32_t(info.size()));
        for (const auto &[key, value] : info)
            body += key + '\0' + value + '\0';
        file += "info" + be64(uint64_t(body.size())) + body;
    }
    // A negative validFrames leaves the packet table out. Its size is 24 bytes of fixed fields and
    // 4 of table.
    if (validFrames >= 0)
        file += "pakt" + be64(24 + 4) + be64(uint64_t(dataBytes / 100)) + be64(uint64_t(validFrames)) + be32(2112) +
                be32(0) + QByteArray(4, '\x01');
    // The data size includes the 4-byte edit count ahead of the audio. All bits set stands for
    // data running to the end of the file, so this chunk has to come last.
    file += "data" + (dataToTheEnd ? be64(~0ull) : be64(uint64_t(dataBytes) + 4)) + be32(0) + QByteArray(dataBytes, '\x55');
    return file;
}

QByteArray ac3Frames(int count, int code)
{
    static const int kbits[] = {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 448, 512, 576, 640};
    QByteArray frame("\x0B\x77\0\0", 4);
    frame += char(code & 0x3F); // 48 kHz
    frame += char(8 << 3);      // bsid 8
    // Codes go in pairs for each bit rate, hence code / 2, and may run from 0 to 37. At 48 kHz a
    // frame lasts 32 ms, so its bytes are kbit/s times 4: code 20 is 192 kbit/s and 768 bytes. Six
    // bytes are already written.
    frame += QByteArray(kbits[code / 2] * 4 - 6, '\x55');
    return frame.repeated(count);
}

QByteArray eac3Frames(int count, int words)
{
    QByteArray frame;
    frame += "\x0B\x77";
    // The size field holds the number of 16-bit words less one in 11 bits, so words may be at most
    // 2048, and at least 3 to hold the header.
    frame += char(((words - 1) >> 8) & 7); // independent, substream 0
    frame += char((words - 1) & 0xFF);
    frame += char(0x30);    // 48 kHz, six blocks
    frame += char(16 << 3); // bsid 16
    frame += QByteArray(words * 2 - 6, '\x55');
    return frame.repeated(count);
}

QByteArray dtsFrames(int count, int frameBytes, int rateIndex)
{
    // Block count and frame size are both stored less one. The 14-bit size is split over three
    // bytes: 1006 is stored as 0x3ED, giving 0 in the low bits of byte 5, 3E in byte 6 and D in
    // the top half of byte 7.
    const uint32_t blocks = 16 - 1, size = uint32_t(frameBytes - 1);
    QByteArray frame = be32(0x7FFE8001);
    frame += char(0x80 | 0x7C | (blocks >> 6));
    frame += char(((blocks & 0x3F) << 2) | (size >> 12));
    frame += char((size >> 4) & 0xFF);
    frame += char(((size & 0x0F) << 4) | 0x02);
    frame += char((rateIndex & 0x0F) << 2);
    frame += QByteArray(frameBytes - 9, '\x55');
    return frame.repeated(count);
}

QByteArray amrFile(int frames, int type, bool wide)
{
    static const int narrow[16] = {13, 14, 16, 18, 20, 21, 27, 32, 6, 1, 1, 1, 1, 1, 1, 1};
    static const int broad[16] = {18, 24, 33, 37, 41, 47, 51, 59, 61, 6, 1, 1, 1, 1, 1, 1};
    // The tables give whole frame sizes including the type byte, hence the - 1 below. type indexes
    // 16 entries and must stay within 0 to 15; a frame stands for 20 ms.
    const int bytes = wide ? broad[type] : narrow[type];
    const QByteArray frame = QByteArray(1, char(type << 3 | 0x04)) + QByteArray(bytes - 1, '\x55');
    return QByteArray(wide ? "#!AMR-WB\n" : "#!AMR\n") + frame.repeated(frames);
}

QByteArray dsfFile(uint32_t rate, uint64_t samples, int dataBytes, const QByteArray &id3)
{
    // The three chunk headers take 28, 52 and 12 bytes, so 8192 data bytes without a tag make
    // 8284. Chunk sizes here include their own headers, and the tag's offset is 0 if there is
    // none.
    const uint64_t total = 28 + 52 + 12 + uint64_t(dataBytes) + uint64_t(id3.size());
    QByteArray file = "DSD " + le64(28) + le64(total) + le64(id3.isEmpty() ? 0 : total - uint64_t(id3.size()));
    file += "fmt " + le64(52) + le32(1) + le32(0) + le32(2) + le32(2) + le32(rate) + le32(1) + le64(samples) +
            le32(4096) + le32(0);
    file += "data" + le64(12 + uint64_t(dataBytes)) + QByteArray(dataBytes, '\x69');
    return file + id3;
}

QByteArray dffFile(uint32_t rate, uint16_t channels, int dsdBytes, uint32_t dstFrames, const QByteArray &after)
{
    // Unlike DSF, the size leaves out the 12 header bytes. It also leaves out the zero that pads
    // odd data, which a reader has to skip by itself.
    auto chunk64 = [](const char *id, const QByteArray &data) {
        QByteArray c = QByteArray(id, 4) + be64(uint64_t(data.size())) + data;
        return data.size() % 2 ? c + '\0' : c;
    };
    QByteArray ids;
    for (int c = 0; c < channels; ++c)
        ids += c == 0 ? "SLFT" : c == 1 ? "SRGT" : "C   ";
    const QByteArray prop = QByteArray("SND ") + chunk64("FS  ", be32(rate)) + chunk64("CHNL", be16(channels) + ids) +
                            chunk64("CMPR", QByteArray(dstFrames ? "DST " : "DSD ") + QByteArray("\x0E" "not compressed\0", 16));
    QByteArray body = QByteArray("DSD ") + chunk64("FVER", be32(0x01050000)) + chunk64("PROP", prop);
    // A nonzero dstFrames switches to the compressed form, where the length comes from the frame
    // count at 75 a second, so 150 frames are 2 seconds. Otherwise it follows from dsdBytes,
    // channels and rate.
    if (dstFrames)
        body += chunk64("DST ", chunk64("FRTE", be32(dstFrames) + be16(75)) + chunk64("DSTF", QByteArray(dsdBytes, '\x69')));
    else
        body += chunk64("DSD ", QByteArray(dsdBytes, '\x69'));
    body += after;
    return "FRM8" + be64(uint64_t(body.size())) + body;
}

QByteArray transportStream(int64_t firstPts, int64_t step, int openings, int packetsPer, bool m2ts)
{
    const uint16_t pid = 0x101;
    QByteArray stream;
    auto packet = [&](bool start, int64_t pts) {
        QByteArray p;
        p += char(0x47);
        p += char((start ? 0x40 : 0) | (pid >> 8));
        p += char(pid & 0xFF);
        p += char(0x10);
        if (start) {
            p += QByteArray("\0\0\1\xC0\0\0\x80\x80\x05", 9);
            // The 33-bit time is split 3, 15 and 15 with a marker bit after each part: 90000, one
            // second at 90 kHz, becomes 21 00 05 BF 21.
            p += char(0x21 | ((pts >> 29) & 0x0E));
            p += char((pts >> 22) & 0xFF);
            p += char(((pts >> 14) & 0xFE) | 1);
            p += char((pts >> 7) & 0xFF);
            p += char(((pts << 1) & 0xFE) | 1);
        }
        // Fills the packet to 188 bytes; the m2ts form puts 4 more in front, making 192.
        p += QByteArray(188 - p.size(), '\x55');
        stream += (m2ts ? QByteArray(4, '\0') : QByteArray()) + p;
    };
    for (int i = 0; i < openings; ++i) {
        // The mask wraps the time at 33 bits as a real stream does, so a firstPts just below 2^33
        // makes the later times start again near 0.
        packet(true, (firstPts + step * i) & ((int64_t(1) << 33) - 1));
        // Counts from 1 because the opening packet is one of packetsPer. The others carry no time.
        for (int k = 1; k < packetsPer; ++k)
            packet(false, 0);
    }
    return stream;
}

QByteArray midiFile(uint16_t format, uint16_t division, const std::vector<QByteArray> &tracks)
{
    QByteArray file = QByteArray("MThd") + be32(6) + be16(format) + be16(uint16_t(tracks.size())) + be16(division);
    for (const QByteArray &t : tracks)
        file += QByteArray("MTrk") + be32(uint32_t(t.size())) + t;
    return file;
}

QByteArray midiTempo(uint32_t delta, uint32_t microsPerQuarter)
{
    // The tempo is a three-byte number, so the top byte of be32 is dropped: 500000, which is 120
    // BPM, becomes 07 A1 20.
    return vlq(delta) + QByteArray("\xFF\x51\x03", 3) + be32(microsPerQuarter).mid(1);
}

QByteArray midiNote(uint32_t delta, bool on) { return vlq(delta) + QByteArray(on ? "\x90\x3C\x40" : "\x80\x3C\x00", 3); }

// delta still counts towards the track's length, so silence after the last note can be put here.
// The explicit 3 keeps the closing zero byte, at which a plain C string would stop.
QByteArray midiEnd(uint32_t delta) { return vlq(delta) + QByteArray("\xFF\x2F\x00", 3); }

} // namespace resource::fixtures
