#pragma once

#include "tags/id3_codec.h"
#include "tags/tag_types.h"

#include <QStringList>

namespace TagLib {
class File;
class IOStream;
namespace ID3v2 {
class Tag;
}
} // namespace TagLib

namespace tarvo {

// What the editor's year box holds, as the tags take it.
struct YearEdit {
    enum Kind { Clear, Number, Text };
    Kind kind = Clear;
    unsigned number = 0;
    QString text;
};
YearEdit yearEdit(const QString &box);

struct EditOutcome {
    bool saved = false;
    // The tags that take only a number as the year, where a year that is
    // not one was therefore left as it was.
    QStringList yearNotWrittenTo;
};

// Sets the fields named in changed (TagField bits) in every tag the file
// carries and saves them, and only them: no tag is added beside them, none
// is stripped, an ID3v2 tag keeps its version, and a comment cleared or set
// is the one the editor shows (described comments stay). stream is the one
// file reads and writes through.
EditOutcome editAndSave(TagFormat format, TagLib::File &file, TagLib::IOStream &stream, const Id3Tag &tag,
                        int genreIndex, unsigned changed);

// The editor shows an ID3v2 tag's comment frame without a description (in
// any language); described ones (iTunes' "iTunNORM", "ID3v1 Comment", ...)
// are data of other programs. Drops them from a tag read into memory, so
// that no reader takes one for the comment.
void keepShownCommentOnly(TagLib::ID3v2::Tag &tag);

} // namespace tarvo
