#pragma once

#include "tags/id3_codec.h"

#include <QByteArray>
#include <QString>

namespace tarvo {

// Reading and writing the tag bytes at the end of a media file. No user
// interface: the tag classes decide what to report.

enum class TagReadStatus {
    Found,  // the file ends with an ID3v1 tag, or has none but another tag
    Absent, // no tag, or a file that cannot be opened
    Failed, // the file opened but could not be read
};

// Where the fields of a read came from.
struct TagSources {
    bool id3v1 = false; // the file ends with an ID3v1 tag
    bool other = false; // it carries its own tag too (readOtherTags)
    int id3v1Track = 0; // the ID3v1.1 track number, 0 for none
};

// Reads the ID3v1 tag in the last 128 bytes of the file and the file's own
// tag (readOtherTags), whose texts come in full. With both, a field shows the
// other tag's text where the ID3v1 text is that text as its slot holds it
// (cut to the slot, characters outside ISO-8859-1 as "?"), else the ID3v1
// text; with one, that one. Anything but Found leaves the no-tag record in
// tag.
TagReadStatus readTagFile(const QString &path, Id3Tag &tag, TagSources *sources = nullptr);

// The field rule above, for one text of a slot of width bytes.
QString shownTagText(const QString &id3v1, const QString &other, int width);

enum class TagWriteStatus {
    Written,
    CannotOpen, // missing, not a regular file or not writable: nothing changed
    Failed,     // an error while writing; the file's previous bytes are back
};

// Writes the 128 bytes of an encoded tag over the file's tag, or appends them
// when the file has none. No other byte of the file changes. The write is
// flushed to the disk and the file's length checked; on any failure the
// original tag bytes (or the original length) are restored.
TagWriteStatus writeTagFile(const QString &path, const QByteArray &tagBytes);
// The same on a file opened read-write (a regular file).
TagWriteStatus writeTagFd(int fd, const QByteArray &tagBytes);

} // namespace tarvo
