#pragma once

// Tags built byte by byte, as other ID3v1, ID3v2 and APE writers lay them
// out.
#include "playlist_entries.h"
#include "tags/id3_codec.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringEncoder>
#include <ostream>

namespace tarvo {
inline void PrintTo(const Id3Tag &t, std::ostream *os)
{
    *os << "{" << t.title.toStdString() << "|" << t.artist.toStdString() << "|"
        << t.album.toStdString() << "|" << t.year.toStdString() << "|"
        << t.comment.toStdString() << "|" << t.genre << "}";
}
} // namespace tarvo

namespace tarvo::testing {

// content, then fill up to width (zero bytes or blanks, as writers differ).
inline QByteArray slot(const QByteArray &content, int width, char fill = '\0')
{
    QByteArray out = content.left(width);
    out.append(QByteArray(width - out.size(), fill));
    return out;
}

struct RawTag {
    QByteArray title, artist, album, year, comment;
    unsigned char genre = 255;
    char fill = '\0';

    QByteArray bytes() const
    {
        return QByteArray("TAG") + slot(title, 30, fill) + slot(artist, 30, fill) +
               slot(album, 30, fill) + slot(year, 4, fill) + slot(comment, 30, fill) +
               QByteArray(1, char(genre));
    }
};

// Stand-in audio: an MPEG frame header followed by filler bytes.
inline QByteArray audioBytes(int size)
{
    QByteArray audio(size, '\x55');
    const char header[4] = {'\xFF', '\xFB', '\x90', '\x00'};
    for (int i = 0; i < 4 && i < size; ++i)
        audio[i] = header[i];
    return audio;
}

// Real MPEG audio as taggers expect it: frames of MPEG-1 layer III, 32 kbit/s,
// 44.1 kHz, mono (104 bytes each), silent.
inline QByteArray mpegFrames(int count)
{
    QByteArray frame(104, '\0');
    const char header[4] = {'\xFF', '\xFB', '\x10', '\xC4'};
    for (int i = 0; i < 4; ++i)
        frame[i] = header[i];
    return frame.repeated(count);
}

// ID3v2 sizes: four bytes of seven bits.
inline QByteArray syncSafe(quint32 n)
{
    const char bytes[4] = {char(n >> 21 & 0x7F), char(n >> 14 & 0x7F), char(n >> 7 & 0x7F), char(n & 0x7F)};
    return QByteArray(bytes, 4);
}

inline QByteArray bigEndian(quint32 n, int bytes)
{
    QByteArray out;
    for (int i = bytes - 1; i >= 0; --i)
        out.append(char(n >> (8 * i) & 0xFF));
    return out;
}

inline QByteArray littleEndian(quint32 n, int bytes = 4)
{
    QByteArray out;
    for (int i = 0; i < bytes; ++i)
        out.append(char(n >> (8 * i) & 0xFF));
    return out;
}

// ID3v2 text encodings as the encoding byte names them.
enum class Id3v2Text : char { Latin1 = 0, Utf16 = 1, Utf16BE = 2, Utf8 = 3 };

inline QByteArray id3v2String(Id3v2Text encoding, const QString &text)
{
    switch (encoding) {
    case Id3v2Text::Latin1: return text.toLatin1();
    case Id3v2Text::Utf16: {
        QStringEncoder encode(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        return encode(text);
    }
    case Id3v2Text::Utf16BE: {
        QStringEncoder encode(QStringEncoder::Utf16BE);
        return encode(text);
    }
    case Id3v2Text::Utf8: return text.toUtf8();
    }
    return {};
}

// One frame of an ID3v2.2 (3-letter ids), 2.3 or 2.4 tag.
inline QByteArray id3v2Frame(int version, const QByteArray &id, const QByteArray &data)
{
    if (version == 2)
        return id + bigEndian(quint32(data.size()), 3) + data;
    const QByteArray size = version == 4 ? syncSafe(quint32(data.size())) : bigEndian(quint32(data.size()), 4);
    return id + size + QByteArray(2, '\0') + data;
}

inline QByteArray id3v2TextFrame(int version, const QByteArray &id, Id3v2Text encoding, const QString &text)
{
    return id3v2Frame(version, id, QByteArray(1, char(encoding)) + id3v2String(encoding, text));
}

// A comment frame (COMM, COM in 2.2) with an empty description.
inline QByteArray id3v2Comment(int version, Id3v2Text encoding, const QString &text)
{
    const bool wide = encoding == Id3v2Text::Utf16 || encoding == Id3v2Text::Utf16BE;
    const QByteArray description = id3v2String(encoding, QString()) + QByteArray(wide ? 2 : 1, '\0');
    return id3v2Frame(version, version == 2 ? "COM" : "COMM",
                      QByteArray(1, char(encoding)) + "eng" + description + id3v2String(encoding, text));
}

// The whole tag, frames then padding, as it stands at the start of a file.
inline QByteArray id3v2Tag(int version, const QList<QByteArray> &frames, int padding = 64)
{
    QByteArray body;
    for (const QByteArray &frame : frames)
        body += frame;
    body += QByteArray(padding, '\0');
    return QByteArray("ID3") + char(version) + '\0' + '\0' + syncSafe(quint32(body.size())) + body;
}

// An APEv2 tag (items and footer, no header), as it stands at the end of a
// file; values are UTF-8 texts.
inline QByteArray apeTag(const QList<std::pair<QByteArray, QString>> &items)
{
    const auto le = [](quint32 n) { return littleEndian(n); };
    QByteArray body;
    for (const auto &[key, value] : items) {
        const QByteArray utf8 = value.toUtf8();
        body += le(quint32(utf8.size())) + le(0) + key + '\0' + utf8;
    }
    return body + "APETAGEX" + le(2000) + le(quint32(body.size() + 32)) +
           le(quint32(items.size())) + le(0) + QByteArray(8, '\0');
}

// An XM module: its header, no patterns, and one instrument per sample count
// whose sample headers are declared 0 bytes long (TagLib takes them so).
inline QByteArray xmModule(const QByteArray &title, const QList<int> &sampleCounts)
{
    QByteArray out = "Extended Module: " + slot(title, 20) + '\x1A' + slot("FastTracker v2.00", 20, ' ') +
                     littleEndian(0x0104, 2) + littleEndian(20); // version, header size
    for (quint32 field : {1U, 0U, 4U, 0U, quint32(sampleCounts.size()), 0U, 6U, 125U})
        out += littleEndian(field, 2); // length, restart, channels, patterns, instruments, flags, tempo, BPM
    for (int samples : sampleCounts)
        out += littleEndian(33) + slot("Instrument", 22) + '\0' + littleEndian(quint32(samples), 2) + littleEndian(0);
    return out;
}

} // namespace tarvo::testing
