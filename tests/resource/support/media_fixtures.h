#pragma once

// Small media files built byte by byte for the plug-in's tests, benchmarks
// and fuzzing seeds.
#include <QByteArray>
#include <QTemporaryDir>
#include <cstdint>
#include <string>
#include <vector>

namespace resource::fixtures {

// Little-endian writers.
void putLe16(QByteArray &bytes, int offset, uint16_t value);
void putLe32(QByteArray &bytes, int offset, uint32_t value);
QByteArray le16(uint16_t value);
QByteArray le32(uint32_t value);

// The four bytes of an MPEG header word, most significant first.
QByteArray headerBytes(uint32_t word);

// size bytes of filler (never 0xFF, so no header hides in it) with the
// header word at offset.
QByteArray mpegFile(uint32_t word, int size, int offset = 0);

struct Id3Fields {
    QByteArray title, artist, album, year, comment;
    uint8_t genre = 255;
};
// A 128-byte ID3v1 tag; each field is cut or NUL-padded to its slot.
QByteArray id3Tag(const Id3Fields &fields);

struct WaveFormat {
    int16_t formatTag = 1;
    uint16_t channels = 2;
    uint32_t samplesPerSecond = 44100;
    uint32_t bytesPerSecond = 176400;
    uint16_t blockAlign = 4;
    uint16_t bitsPerSample = 16;
};
// "RIFF" size "WAVE", the chunks given, in order; the RIFF size is the
// file's length less 8 unless riffSize says otherwise.
QByteArray riffFile(const char *form, const std::vector<QByteArray> &chunks, int64_t riffSize = -1);
QByteArray chunk(const char *id, const QByteArray &data, int64_t declaredSize = -1);
QByteArray fmtChunk(const WaveFormat &format, int extraBytes = 0);
QByteArray waveFile(const WaveFormat &format, int dataBytes);

struct XmFields {
    uint16_t version = 0x0104;
    uint16_t channels = 8;
    uint16_t instruments = 12;
    uint16_t tempo = 6;
    uint16_t bpm = 125;
    uint32_t headerSize = 276;
    QByteArray name = "My Module";
    QByteArray tracker = "FastTracker v2.00";
    uint8_t marker = 0x1A;
};
QByteArray xmFile(const XmFields &fields, int trailingBytes = 64);

struct S3mFields {
    QByteArray name = "Song Name";
    uint8_t marker = 0x1A;
    uint8_t type = 16;
    uint16_t instruments = 31;
    uint8_t speed = 6;
    uint8_t tempo = 125;
    QByteArray scrm = "SCRM";
};
QByteArray s3mFile(const S3mFields &fields, int trailingBytes = 64);

struct AviStream {
    QByteArray type = "vids";
    uint32_t scale = 1;
    uint32_t rate = 25;
    uint32_t length = 250;
};
// An AVI file: hdrl with avih and one strl per stream, then a movi list of
// moviBytes of frames (enough for the lengths of the tests: no file holds
// more play time than its bytes do).
QByteArray aviFile(const std::vector<AviStream> &streams, int moviBytes = 16384);

// A temporary folder whose files are written from bytes.
class MediaFolder {
public:
    MediaFolder();
    // Writes the file and answers its path as the program passes it.
    std::string write(const std::string &name, const QByteArray &bytes);
    std::string path(const std::string &name) const;

private:
    QTemporaryDir m_dir;
};

} // namespace resource::fixtures
