#pragma once

#include "tags/id3_codec.h"

namespace tarvo {

// What a file's own tag (not the ID3v1 tag) holds.
struct OtherTag {
    bool carried = false; // the file has such a tag, even one with none of the fields
    bool any = false;     // it holds at least one of the record's fields
    Id3Tag tag;           // the fields; empty texts and genre 255 where it has none
};

// The tags a file carries instead of, or beside, an ID3v1 tag, read through
// TagLib and never written here: ID3v2.2/2.3/2.4 and APE of MPEG audio (only
// where they lie: a leading ID3v2 tag by its header, an APE tag before the
// end; the audio is never scanned), ID3v2 and RIFF INFO of WAVE, the ID3 chunk
// of AIFF, MP4 items, Windows Media attributes, Vorbis comments of FLAC, Ogg
// Vorbis, Opus, Speex and Ogg FLAC, APE of WavPack, Monkey's Audio and
// Musepack, module titles. The format is picked by the name's extension.
//
// fd is an open regular file, read from with pread only; name is its path as
// encoded for the file system. Texts come in full (not cut to ID3v1 slots),
// the year as four digits, the genre as the ID3v1 genre index when its name
// is in the genre table (255 otherwise).
OtherTag readOtherTags(int fd, const char *name);

// readOtherTags for callers that only want the fields: true when any is
// there, which are then put into tag (otherwise tag is left alone).
bool readOtherTag(int fd, const char *name, Id3Tag &tag);

// The genre table's index of a genre name (letter case ignored; TagLib's
// spellings of the standard names count too), 255 for names not in it.
int id3GenreIndex(const QString &name);

} // namespace tarvo
