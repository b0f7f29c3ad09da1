#pragma once

#include <cstdint>

namespace resource {

class media_file;

// Bytes taken by an ID3v2 tag that starts at offset (header, body and
// footer), or 0 when none starts there. Tags may follow one another; the
// caller asks again at the end of each.
int64_t id3v2SpanAt(const media_file &file, int64_t offset);

// Where the tags at the start of a file end: every ID3v2 tag skipped, as
// some taggers write a new one in front of an old one. Never beyond size.
int64_t leadingTagsEnd(const media_file &file);

// Where the audio ends: the file size less the ID3v1, APE and Lyrics3 tags
// at the end, in the orders taggers write them.
int64_t trailingTagsStart(const media_file &file);

} // namespace resource
