#pragma once

#include "tags/id3_codec.h"
#include "tags/id3_file.h"

#include <QString>

namespace tarvo {

// The fields of a tag edit.
enum TagField : unsigned {
    kTagTitle = 1,
    kTagArtist = 2,
    kTagAlbum = 4,
    kTagYear = 8,
    kTagComment = 16,
    kTagGenre = 32,
    kTagAllFields = 63,
};

// Saves an edit of a file's tags. Files of the types that keep an ID3v1 tag
// (keepsId3v1Tag) get it written from tag and genreIndex (-1 meaning none)
// as writeTagFile does; the file's own tag (the ID3v2 or APE tag of MPEG
// audio, ID3v2 and RIFF INFO of WAVE, MP4 items, Windows Media attributes,
// Vorbis comments, ...) gets the fields named in changed, in full, and keeps
// all the rest: the fields not named, pictures, other frames and the audio.
// Files of the other types get their own tag only.
//
// Where the file's own tag is written, a copy beside the file is edited,
// synced and renamed over it with the file's mode and owner, so a failure
// (a full disk, a read-only or immutable file) leaves the file as it was.
// A file whose only tag is ID3v1 is written in place (writeTagFile).
TagWriteStatus saveTagEdit(const QString &path, const Id3Tag &tag, int genreIndex, unsigned changed);

} // namespace tarvo
