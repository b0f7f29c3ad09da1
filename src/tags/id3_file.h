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

// Reads the ID3v1 tag in the last 128 bytes of the file; a file without one
// is read for its other tags (readOtherTag), whose texts come in full.
// Anything but Found leaves the no-tag record in tag.
TagReadStatus readTagFile(const QString &path, Id3Tag &tag);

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

} // namespace tarvo
