#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace tarvo {

// Bounded reading of a file for the tag readers that TagLib has none of:
// pread on a descriptor, and past a budget of bytes every read is empty, so
// a crafted file ends every walk.
class TagBytes {
public:
    TagBytes(int fd, int64_t size) : m_fd(fd), m_size(size) {}

    int64_t size() const { return m_size; }
    // Up to count bytes at offset; how many were read.
    size_t readAt(int64_t offset, void *buffer, size_t count);
    // Exactly count bytes at offset, or false.
    bool readExactly(int64_t offset, void *buffer, size_t count) { return readAt(offset, buffer, count) == count; }

private:
    int m_fd;
    int64_t m_size;
    int64_t m_spent = 0;
};

// The texts of a container's own tag, as their writers name them.
struct ContainerTexts {
    bool carried = false; // the file has such a tag
    QString title, artist, album, date, comment, genre;
};

// Matroska and WebM: the simple tags of the segment's tags that apply to
// the whole file (none of one track, chapter or attachment).
ContainerTexts readMatroskaTexts(TagBytes &file);

// Core Audio Format: the information chunk's keys and values.
ContainerTexts readCafTexts(TagBytes &file);

// QuickTime and 3GPP: the user data texts of the movie ("©nam", ... and
// "titl", "perf", ...).
ContainerTexts readQuickTimeTexts(TagBytes &file);

// DSDIFF: the edited master information's title and artist.
ContainerTexts readDffTexts(TagBytes &file);

// Where the ID3v2 tag of a DSD stream file (the header points at it) or of
// DSDIFF (an "ID3 " chunk) starts; -1 without one.
int64_t dsfId3Offset(TagBytes &file);
int64_t dffId3Offset(TagBytes &file);

// The comment packet of the first stream of an Ogg file that has one
// (Vorbis, Theora, Opus), without its magic; empty without one.
QByteArray oggCommentPacket(TagBytes &file);

} // namespace tarvo
