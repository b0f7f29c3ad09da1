#pragma once

#include "tags/id3_codec.h"

namespace tarvo {

// The tags today's files carry instead of an ID3v1 tag, read through TagLib
// and never written: ID3v2.2/2.3/2.4 and APE in MPEG audio (.mp3, .mp2,
// .mp1, .aac), ID3v2 and RIFF INFO in WAVE, MP4 items, module titles (.it,
// .mod, .s3m; an .xm module's title is read from its header alone). Other
// types, Windows Media among them, give nothing.
//
// fd is an open regular file, read from with pread only; name is its path as
// encoded for the file system, from whose extension TagLib picks the format.
// True when the file holds a tag with any of the record's fields: texts in
// full (not cut to ID3v1 slots), the year as digits, the genre as the
// ID3v1 genre index when its name is in the genre table (255 otherwise).
// False leaves tag alone.
bool readOtherTag(int fd, const char *name, Id3Tag &tag);

// The genre table's index of a genre name (letter case ignored; TagLib's
// spellings of the standard names count too), 255 for names not in it.
int id3GenreIndex(const QString &name);

} // namespace tarvo
