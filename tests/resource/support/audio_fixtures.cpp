/*
 * Assembles small audio files and tags in memory, with the header fields a length is computed from
 * set by the caller and the sound replaced by filler or zeros. Integers go through byte-by-byte
 * helpers, so the result does not depend on the host's byte order. Larger pieces are built from
 * smaller ones: a codec packet goes into oggFile, which wraps it in pages through oggPage, and MP4
 * boxes nest by passing one box as the contents of another. Arguments are not checked, so a value
 * too wide for its field loses its upper bits. The one piece of state kept between calls is
 * oggPage's page counter.
 */
#include "audio_fixtures.h"

#include "media_fixtures.h"

namespace resource::fixtures {
namespace {

// Writes the low count bytes of value, highest first if big is set: bytesOf(34, 3, true) gives 00
// 00 22. count may be at most 8, since a longer shift of a 64-bit value is undefined.
QByteArray bytesOf(uint64_t value, int count, bool big)
{
    QByteArray b(count, '\0');
    for (int i = 0; i < count; ++i)
        b[big ? count - 1 - i : i] = char((value >> (8 * i)) & 0xFF);
    return b;
}

// 0x55 contains no 0xFF byte, so the filler cannot be taken for the start of an MPEG or ADTS
// frame.
QByteArray filler(int count) { return QByteArray(count, '\x55'); }

// Ogg's checksum takes the highest bit first, starts at 0 and has no final inversion, so zlib's
// CRC-32 gives another result. The page's own checksum field must be zero while this runs.
uint32_t oggCrc(const QByteArray &page)
{
    uint32_t crc = 0;
    for (const char c : page) {
        // The cast to uint8_t comes first because char may be signed; a byte from 0x80 up would
        // otherwise spread ones over the upper bits.
        crc ^= uint32_t(uint8_t(c)) << 24;
        for (int i = 0; i < 8; ++i)
            crc = crc & 0x80000000u ? crc << 1 ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

} // namespace

QByteArray be16(uint16_t v) { return bytesOf(v, 2, true); }
QByteArray be32(uint32_t v) { return bytesOf(v, 4, true); }
QByteArray be64(uint64_t v) { return bytesOf(v, 8, true); }
QByteArray le64(uint64_t v) { return bytesOf(v, 8, false); }

QByteArray id3v2Tag(int bodyBytes, int version, bool footer)
{
    // Seven bits to a byte, so that no size byte can look like a sync: 257 becomes 00 00 02 01.
    // Sizes have to stay below 2^28.
    auto syncsafe = [](int n) {
        QByteArray b(4, '\0');
        for (int i = 0; i < 4; ++i)
            b[i] = char((n >> (21 - 7 * i)) & 0x7F);
        return b;
    };
    const char flags = footer ? 0x10 : 0;
    // The size field counts the body alone. The whole tag is bodyBytes + 10, or bodyBytes + 20
    // with the footer.
    QByteArray tag = QByteArray("ID3") + char(version) + '\0' + flags + syncsafe(bodyBytes);
    // A body that an unguarded frame search would lock onto.
    QByteArray body(bodyBytes, '\0');
    // The false frame headers stand 97 bytes apart; in a body of 200 bytes they start at 0, 97 and
    // 194. The loop's bound keeps the last one inside the body, so the length does not change.
    for (int i = 0; i + 4 <= bodyBytes; i += 97)
        body.replace(i, 4, QByteArray::fromHex("FFFE4100"));
    tag += body;
    if (footer)
        tag += QByteArray("3DI") + char(version) + '\0' + flags + syncsafe(bodyBytes);
    return tag;
}

// Header and footer are 32 bytes each and differ only in their flags. The size field counts the
// items and the footer but not the header, so the tag is 32 bytes longer than it says.
QByteArray apeTag(int itemBytes)
{
    auto part = [&](uint32_t flags) {
        return QByteArray("APETAGEX") + le32(2000) + le32(uint32_t(itemBytes + 32)) + le32(1) + le32(flags) +
               QByteArray(8, '\0');
    };
    return part(0xA0000000u) + filler(itemBytes) + part(0x80000000u);
}

// A reader finds this tag from its end, through the six digits before LYRICS200. They count from
// LYRICSBEGIN up to themselves: 10 bytes of lyrics make a body of 11 + 3 + 5 + 10 = 29, written
// 000029.
QByteArray lyrics3Tag(const QByteArray &lyrics)
{
    const QByteArray body = QByteArray("LYRICSBEGIN") + "LYR" + QByteArray::number(lyrics.size()).rightJustified(5, '0') + lyrics;
    return body + QByteArray::number(body.size()).rightJustified(6, '0') + "LYRICS200";
}

QByteArray flacFile(uint32_t rate, uint64_t samples, int audioBytes)
{
    QByteArray info(34, '\0');
    // The rate is a 20-bit field over two and a half bytes: 44100 is 0x0AC44, so bytes 10 and 11
    // are 0A C4 and byte 12 begins with 4. The sample count has 36 bits, the top four in byte 13.
    info[10] = char(rate >> 12);
    info[11] = char(rate >> 4);
    info[12] = char((rate & 0x0F) << 4 | 0x02); // stereo, 16 bits
    info[13] = char(0xF0 | ((samples >> 32) & 0x0F));
    info.replace(14, 4, be32(uint32_t(samples)));
    return QByteArray("fLaC") + char(0x80) + bytesOf(34, 3, true) + info + filler(audioBytes);
}

QByteArray oggPage(uint8_t flags, uint64_t granule, uint32_t serial, const QByteArray &packet)
{
    QByteArray lacing;
    int left = int(packet.size());
    // A packet is cut into segments of 255, and a final value below 255 marks its end: 500 gives
    // 255, 245, and 255 gives 255, 0. The segment count is a single byte, so a packet may have at
    // most 65024 bytes.
    while (left >= 255) {
        lacing += char(0xFF);
        left -= 255;
    }
    lacing += char(left);
    // Runs on across files and is not reset, so two files built with the same arguments differ in
    // page numbers and checksums.
    static uint32_t sequence = 0;
    QByteArray page = QByteArray("OggS") + '\0' + char(flags) + le64(granule) + le32(serial) + le32(sequence++) +
                      le32(0) + char(lacing.size()) + lacing + packet;
    // The checksum covers the finished page with zeros in its own field at offset 22, so it has to
    // be filled in last.
    putLe32(page, 22, oggCrc(page));
    return page;
}

QByteArray oggFile(const QByteArray &firstPacket, uint64_t lastGranule, int fillerPages, uint32_t serial)
{
    QByteArray file = oggPage(0x02, 0, serial, firstPacket);
    // Spreads the granule positions evenly: a last granule of 300 with two filler pages gives 100,
    // 200 and then 300. Flag 0x02 marks the first page of the stream and 0x04 the last.
    for (int i = 0; i < fillerPages; ++i)
        file += oggPage(0, lastGranule / uint64_t(fillerPages + 1) * uint64_t(i + 1), serial, filler(3000));
    return file + oggPage(0x04, lastGranule, serial, filler(500));
}

QByteArray vorbisPacket(uint32_t rate)
{
    return QByteArray("\x01vorbis", 7) + le32(0) + char(2) + le32(rate) + le32(0) + le32(128000) + le32(0) +
           char(0xB8) + char(1);
}

// Opus granules count at 48 kHz whatever the input was. The 44100 here is only the input rate
// noted in the header, and a length computed from it would be wrong.
QByteArray opusPacket(uint16_t preSkip)
{
    return QByteArray("OpusHead") + char(1) + char(2) + le16(preSkip) + le32(44100) + le16(0) + char(0);
}

QByteArray speexPacket(uint32_t rate)
{
    QByteArray p = QByteArray("Speex   ") + QByteArray("1.2").leftJustified(20, '\0') + le32(1) + le32(80);
    return p + le32(rate) + QByteArray(40, '\0');
}

// The size includes the box's own 8 bytes of size and type. type must have at least four
// characters.
QByteArray mp4Box(const char *type, const QByteArray &contents)
{
    return be32(uint32_t(contents.size() + 8)) + QByteArray(type, 4) + contents;
}

QByteArray mp4File(uint32_t timescale, uint64_t duration, int version, int mdatBytes, bool moovFirst)
{
    // Version 1 has 64-bit times and duration, version 0 has 32-bit ones, which moves the
    // timescale from offset 12 to 20. A duration above 32 bits needs version 1.
    QByteArray mvhd = version == 1 ? QByteArray(1, '\x01') + QByteArray(3, '\0') + be64(0) + be64(0) +
                                         be32(timescale) + be64(duration)
                                   : QByteArray(4, '\0') + be32(0) + be32(0) + be32(timescale) +
                                         be32(uint32_t(duration));
    mvhd += QByteArray(80, '\0');
    // udta comes before mvhd, so a reader has to step over a box to reach the duration.
    const QByteArray moov = mp4Box("moov", mp4Box("udta", filler(40)) + mp4Box("mvhd", mvhd));
    const QByteArray ftyp = mp4Box("ftyp", QByteArray("M4A ") + be32(0) + "isomM4A ");
    const QByteArray mdat = mp4Box("mdat", filler(mdatBytes));
    return moovFirst ? ftyp + moov + mdat : ftyp + mdat + moov;
}

QByteArray asfFile(uint64_t play100ns, uint64_t prerollMs, int coverBytes)
{
    const QByteArray header = QByteArray::fromHex("3026B2758E66CF11A6D900AA0062CE6C");
    const QByteArray props = QByteArray::fromHex("A1DCAB8C47A9CF118EE400C00C205365");
    const QByteArray extended = QByteArray::fromHex("40A4D0D207E3D21197F000A0C95EA850");
    QByteArray objects;
    int count = 0;
    // The optional cover object goes ahead of the file properties, which pushes them further into
    // the header; the object count has to follow.
    if (coverBytes) {
        objects += extended + le64(uint64_t(coverBytes + 24)) + filler(coverBytes);
        ++count;
    }
    objects += props + le64(104) + QByteArray(16, '\0') + le64(0) + le64(0) + le64(0) + le64(play100ns) +
               le64(play100ns) + le64(prerollMs) + QByteArray(16, '\0');
    ++count;
    return header + le64(uint64_t(30 + objects.size())) + le32(uint32_t(count)) + char(1) + char(2) + objects +
           filler(512);
}

QByteArray adtsFile(int frames, int rateIndex, int frameBytes, int blocksPerFrame)
{
    QByteArray frame = filler(frameBytes);
    // The 13-bit frame length counts the 7 header bytes too and is spread over bytes 3 to 5: 200
    // leaves 0 in byte 3, 0x19 in byte 4 and 0 in the top bits of byte 5. Byte 6 stores the number
    // of blocks less one.
    frame[0] = char(0xFF);
    frame[1] = char(0xF1);
    frame[2] = char(0x40 | rateIndex << 2);
    frame[3] = char(0x80 | ((frameBytes >> 11) & 0x03));
    frame[4] = char((frameBytes >> 3) & 0xFF);
    frame[5] = char((frameBytes & 0x07) << 5 | 0x1F);
    frame[6] = char(0xFC | (blocksPerFrame - 1));
    return frame.repeated(frames);
}

QByteArray wavpackFile(uint64_t samples, int rateIndex, uint32_t customRate)
{
    QByteArray block(32, '\0');
    block.replace(0, 4, "wvpk");
    putLe16(block, 8, 0x410);
    block[11] = char((samples >> 32) & 0xFF);
    putLe32(block, 12, uint32_t(samples));
    putLe32(block, 24, uint32_t(rateIndex) << 23 | 0x02);
    if (rateIndex == 15)
        block += QByteArray(1, char(0x27)) + char(2) + le32(customRate);
    // Written after the optional rate entry, which lengthens the block: the size leaves out its
    // first 8 bytes, so it is 24 without the entry and 30 with it.
    putLe32(block, 4, uint32_t(block.size() - 8));
    return block + filler(128);
}

QByteArray apeFile(uint16_t version, uint32_t totalFrames, uint32_t finalFrameBlocks, uint32_t rate,
                   uint16_t compression)
{
    // From 3980 on, a 52-byte descriptor precedes a 24-byte header that states the blocks per
    // frame. The older header has no such field, so a reader has to derive it from version and
    // compression.
    if (version >= 3980) {
        QByteArray descriptor = QByteArray("MAC ") + le16(version) + le16(0) + le32(52) + le32(24);
        descriptor += QByteArray(52 - descriptor.size(), '\0');
        const QByteArray header = le16(compression) + le16(0) + le32(73728 * 4) + le32(finalFrameBlocks) +
                                  le32(totalFrames) + le16(16) + le16(2) + le32(rate);
        return descriptor + header + filler(64);
    }
    return QByteArray("MAC ") + le16(version) + le16(compression) + le16(0) + le16(2) + le32(rate) + le32(0) +
           le32(0) + le32(totalFrames) + le32(finalFrameBlocks) + filler(64);
}

QByteArray aiffFile(uint32_t frames, uint32_t rate, bool aifc, int chunksBefore)
{
    // The rate as an 80-bit extended float.
    int exponent = 16383 + 63;
    uint64_t mantissa = rate;
    // Shifts the rate up until bit 63 is set, lowering the exponent each time: 44100 takes 48
    // shifts and gives exponent 16398 and a mantissa starting AC44. A rate of 0 skips the loop,
    // which would otherwise never end.
    while (mantissa && !(mantissa & 0x8000000000000000ull)) {
        mantissa <<= 1;
        --exponent;
    }
    QByteArray comm = be16(2) + be32(frames) + be16(16) + be16(uint16_t(exponent)) + be64(mantissa);
    QByteArray body = QByteArray(aifc ? "AIFC" : "AIFF");
    for (int i = 0; i < chunksBefore; ++i)
        body += QByteArray("ANNO") + be32(3) + "abc" + '\0'; // odd: padded
    body += QByteArray("COMM") + be32(uint32_t(comm.size())) + comm;
    body += QByteArray("SSND") + be32(8 + 64) + QByteArray(8, '\0') + filler(64);
    return QByteArray("FORM") + be32(uint32_t(body.size())) + body;
}

QByteArray musepack7File(uint32_t frames, int rateIndex)
{
    return QByteArray("MP+") + char(0x17) + le32(frames) + le32(uint32_t(rateIndex) << 16) + filler(64);
}

QByteArray musepack8File(uint64_t samples, uint64_t silence, int rateIndex)
{
    // Seven bits to a byte, highest group first, with the top bit set on all but the last byte:
    // 300 becomes 82 2C.
    auto varint = [](uint64_t v) {
        QByteArray out(1, char(v & 0x7F));
        while (v >>= 7)
            out.prepend(char(0x80 | (v & 0x7F)));
        return out;
    };
    const QByteArray sh = QByteArray(4, '\0') + char(8) + varint(samples) + varint(silence) +
                          char(rateIndex << 5 | 1) + char(0);
    // A packet's size counts its two key letters and the size field itself, hence + 3. That relies
    // on the size fitting one byte, which holds below 128.
    return QByteArray("MPCK") + "SH" + varint(uint64_t(sh.size() + 3)) + sh + "AP" + varint(67) + filler(64);
}

QByteArray ttaFile(uint32_t samples, uint32_t rate)
{
    return QByteArray("TTA1") + le16(1) + le16(2) + le16(16) + le32(rate) + le32(samples) + le32(0) + filler(64);
}

QByteArray protrackerModule(int patterns)
{
    // 1084 is 20 bytes of title, 31 sample records of 30, the song length, one more byte, 128
    // orders and the 4-byte mark. The order table limits patterns to 128.
    QByteArray m(1084, '\0');
    m.replace(0, 4, "Test");
    for (int s = 0; s < 31; ++s)
        m[20 + s * 30 + 25] = 64; // volume
    m[950] = char(patterns);
    m[951] = 127;
    for (int p = 0; p < patterns; ++p)
        m[952 + p] = char(p);
    m.replace(1080, 4, "M.K.");
    return m + QByteArray(patterns * 64 * 4 * 4, '\0');
}

QByteArray mpegFrames(uint32_t word, int frameBytes, int count)
{
    QByteArray frame = headerBytes(word) + QByteArray(frameBytes - 4, '\0');
    return frame.repeated(count);
}

// The tag starts at 36, after 4 header bytes and the side information, so word has to be an MPEG-1
// stereo header and frameBytes at least 52. Without bytes the flags are 0x0D instead of 0x0F, and
// a reader must not take the next field for a byte count.
QByteArray xingFrame(uint32_t word, int frameBytes, uint32_t frames, const char *id, uint32_t bytes)
{
    QByteArray frame = headerBytes(word) + QByteArray(frameBytes - 4, '\0');
    // MPEG-1 stereo: 32 bytes of side information.
    frame.replace(36, 16, QByteArray(id, 4) + be32(bytes ? 0x0F : 0x0D) + be32(frames) + be32(bytes));
    return frame;
}

QByteArray vbriFrame(uint32_t word, int frameBytes, uint32_t frames)
{
    QByteArray frame = headerBytes(word) + QByteArray(frameBytes - 4, '\0');
    // VBRI stands 32 bytes after the frame header whatever the channel mode. Its frame count is at
    // offset 14 of the tag, after the byte count, which is left at 0.
    frame.replace(36, 18, QByteArray("VBRI") + be16(1) + be16(0) + be16(75) + be32(0) + be32(frames));
    return frame;
}

} // namespace resource::fixtures
