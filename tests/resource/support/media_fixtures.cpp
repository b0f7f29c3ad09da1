/*
 * Builds small MPEG, wave, module and AVI files in memory and writes them to a temporary folder.
 * The builders start from a filled array of fixed size and overwrite fields at their offsets, or
 * join chunks whose sizes are worked out from the data. RIFF, XM and S3M numbers go through the
 * little-endian writers, while MPEG header words are stored the other way round. Callers can pass
 * sizes and markers that don't match the contents, to make damaged files. MediaFolder then turns
 * the bytes into a path that the code under test can open.
 */
#include "media_fixtures.h"

#include <fstream>
#include <stdexcept>

namespace resource::fixtures {

// Overwrites in place, so the array must already reach past offset + 1. 0x0104 is stored as 04 01.
void putLe16(QByteArray &bytes, int offset, uint16_t value)
{
    bytes[offset] = char(value & 0xFF);
    bytes[offset + 1] = char(value >> 8);
}

void putLe32(QByteArray &bytes, int offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = char((value >> (8 * i)) & 0xFF);
}

QByteArray le16(uint16_t value)
{
    QByteArray b(2, '\0');
    putLe16(b, 0, value);
    return b;
}

QByteArray le32(uint32_t value)
{
    QByteArray b(4, '\0');
    putLe32(b, 0, value);
    return b;
}

// 0xFFFB9064 becomes FF FB 90 64, the order in which a frame header stands in a file; le32 would
// reverse it.
QByteArray headerBytes(uint32_t word)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char((word >> (24 - 8 * i)) & 0xFF);
    return b;
}

QByteArray mpegFile(uint32_t word, int size, int offset)
{
    QByteArray bytes(size, '\x55');
    // A header that doesn't fit whole is left out, and the result is filler alone. Without the
    // test, replace would make the file longer than size.
    if (offset + 4 <= size)
        bytes.replace(offset, 4, headerBytes(word));
    return bytes;
}

QByteArray id3Tag(const Id3Fields &f)
{
    QByteArray tag(128, '\0');
    tag.replace(0, 3, "TAG");
    auto put = [&tag](int offset, int width, const QByteArray &text) {
        // Replaces just as many bytes as the text has, so the tag keeps its 128 bytes. "Title"
        // overwrites 5 of the 30 bytes and leaves 25 NULs; replacing all 30 with it would pull the
        // later fields forward.
        tag.replace(offset, qMin(width, int(text.size())), text.left(width));
    };
    put(3, 30, f.title);
    put(33, 30, f.artist);
    put(63, 30, f.album);
    put(93, 4, f.year);
    put(97, 30, f.comment);
    tag[127] = char(f.genre);
    return tag;
}

// id must have at least four characters. A negative declaredSize writes the data's real size, any
// other value is written as it is, whatever the data holds. No pad byte is added after data of odd
// length.
QByteArray chunk(const char *id, const QByteArray &data, int64_t declaredSize)
{
    QByteArray c(id, 4);
    c += le32(uint32_t(declaredSize < 0 ? data.size() : declaredSize));
    c += data;
    return c;
}

QByteArray riffFile(const char *form, const std::vector<QByteArray> &chunks, int64_t riffSize)
{
    QByteArray body(form, 4);
    for (const QByteArray &c : chunks)
        body += c;
    QByteArray file("RIFF");
    // The size counts the form and the chunks but not the eight bytes before them: a wave with
    // 176400 bytes of sound gets 4 + 24 + 8 + 176400 = 176436.
    file += le32(uint32_t(riffSize < 0 ? body.size() : riffSize));
    file += body;
    return file;
}

// The fields make 16 bytes; extraBytes adds NULs that the chunk's size counts as well.
QByteArray fmtChunk(const WaveFormat &f, int extraBytes)
{
    QByteArray data = le16(uint16_t(f.formatTag)) + le16(f.channels) + le32(f.samplesPerSecond) +
                      le32(f.bytesPerSecond) + le16(f.blockAlign) + le16(f.bitsPerSample);
    data += QByteArray(extraBytes, '\0');
    return chunk("fmt ", data);
}

QByteArray waveFile(const WaveFormat &format, int dataBytes)
{
    return riffFile("WAVE", {fmtChunk(format), chunk("data", QByteArray(dataBytes, '\0'))});
}

QByteArray xmFile(const XmFields &f, int trailingBytes)
{
    // 60 bytes up to the header size field, plus the usual 276 from there on. Changing headerSize
    // changes the stored number, not the length of this array.
    QByteArray b(336, '\0');
    b.replace(0, 17, "Extended Module: ");
    b.replace(17, qMin(20, int(f.name.size())), f.name.left(20));
    b[37] = char(f.marker);
    b.replace(38, qMin(20, int(f.tracker.size())), f.tracker.left(20));
    putLe16(b, 58, f.version);
    putLe32(b, 60, f.headerSize);
    putLe16(b, 64, 1);  // song length
    putLe16(b, 68, f.channels);
    putLe16(b, 70, 1);  // patterns
    putLe16(b, 72, f.instruments);
    putLe16(b, 76, f.tempo);
    putLe16(b, 78, f.bpm);
    return b + QByteArray(trailingBytes, '\0');
}

QByteArray s3mFile(const S3mFields &f, int trailingBytes)
{
    QByteArray b(96, '\0');
    b.replace(0, qMin(28, int(f.name.size())), f.name.left(28));
    b[28] = char(f.marker);
    b[29] = char(f.type);
    putLe16(b, 32, 2); // orders
    putLe16(b, 34, f.instruments);
    putLe16(b, 36, 1); // patterns
    // scrm needs four bytes: replace takes four out, so a shorter text would shift all that
    // follows.
    b.replace(44, 4, f.scrm.left(4));
    b[48] = 64;
    b[49] = char(f.speed);
    b[50] = char(f.tempo);
    b[51] = char(0xB0);
    return b + QByteArray(trailingBytes, '\0');
}

QByteArray aviFile(const std::vector<AviStream> &streams, int moviBytes)
{
    QByteArray avih(56, '\0');
    putLe32(avih, 0, 40000);                        // microseconds per frame
    putLe32(avih, 24, uint32_t(streams.size()));    // streams
    // The list type is part of the LIST chunk's data, so it has to be joined before chunk() takes
    // the size.
    QByteArray hdrl = QByteArray("hdrl") + chunk("avih", avih);
    for (const AviStream &s : streams) {
        QByteArray strh(56, '\0');
        strh.replace(0, 4, s.type.left(4));
        putLe32(strh, 20, s.scale);
        putLe32(strh, 24, s.rate);
        // Play time is length * scale / rate: the defaults give 250 * 1 / 25 = 10 s.
        putLe32(strh, 32, s.length);
        QByteArray strl = QByteArray("strl") + chunk("strh", strh) + chunk("strf", QByteArray(40, '\0'));
        hdrl += chunk("LIST", strl);
    }
    return riffFile("AVI ", {chunk("LIST", hdrl), chunk("LIST", QByteArray("movi") + QByteArray(moviBytes, '\0'))});
}

MediaFolder::MediaFolder()
{
    if (!m_dir.isValid())
        throw std::runtime_error("no temporary folder");
}

std::string MediaFolder::path(const std::string &name) const
{
    // Only the folder goes through QString; the name is appended as raw bytes, which a conversion
    // could change.
    return (m_dir.path() + QLatin1Char('/')).toStdString() + name;
}

// An existing file of the same name is emptied first, so a test can reuse one name for several
// cases. The files go when the MediaFolder is destroyed.
std::string MediaFolder::write(const std::string &name, const QByteArray &bytes)
{
    // The name's bytes are used as they are: tests give names that are no
    // valid UTF-8 too.
    const std::string p = path(name);
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.constData(), bytes.size());
    // Flushing here brings out write errors before the path is handed on. A failed open is caught
    // too, since the stream stays in its failed state.
    if (!out.flush())
        throw std::runtime_error("cannot write " + p);
    return p;
}

} // namespace resource::fixtures
