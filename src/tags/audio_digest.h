#pragma once

#include "tags/tag_types.h"

#include <QByteArray>

#include <optional>

namespace tarvo {

// A digest of what a tag save must never change: every byte of a media file
// that is not its tags, walked by the file's own layout, so that the digest
// of the edited copy equals the original's unless audio was lost or moved
// wrongly. Per format:
//   MPEG, WavPack, Monkey's Audio, Musepack, TTA: the bytes between a leading
//     ID3v2 tag and the trailing APE (and ID3v1) tag;
//   FLAC: every metadata block but comments, pictures and padding, and the
//     frames after them (STREAMINFO holds the length and the audio's MD5);
//   Ogg: every packet but the first stream's comment packet, and the pages'
//     granule positions (the decoded length);
//   MP4: the media data, and every atom of the movie but its user data, with
//     chunk offsets taken relative to the media data they point into;
//   Windows Media: everything after the header object;
//   WAVE and AIFF: every chunk but the tag chunks (ID3, RIFF INFO).
// fd is read with pread only, up to length bytes (the caller leaves out an
// ID3v1 tag it handles itself); with id3v1Possible a trailing ID3v1 tag is
// left out too. nullopt when the format has no such walk here (modules) or
// the file does not follow its layout.
std::optional<QByteArray> audioDigest(int fd, TagFormat format, long length, bool id3v1Possible);

} // namespace tarvo
