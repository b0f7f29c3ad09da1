/*
 * Picks a file's tag handling from its name: the extension, in capitals, selects a row of a table
 * built at compile time, and the row's format and flag answer the other questions.
 */
#include "tags/tag_types.h"

#include <cstring>

namespace tarvo {
namespace {

struct TypeRow {
    const char *extension;
    TagFormat format;
    bool original;
};

constexpr bool original = true;
constexpr bool added = false;

// Expands one row per TARVO_FILE_TYPE entry; the tags column must name a TagFormat enumerator and
// age must yield a bool, as the two constants above do.
constexpr TypeRow kTypes[] = {
#define TARVO_FILE_TYPE(extension, description, length, dialog, tags, mimeTypes, age)                 \
    {extension, TagFormat::tags, age},
#include "tarvo/file_types.def"
#undef TARVO_FILE_TYPE
};

// The match is case-sensitive, so ext must already be in capitals; null means an unlisted type.
const TypeRow *rowOf(const QByteArray &ext)
{
    for (const TypeRow &row : kTypes)
        if (ext == row.extension)
            return &row;
    return nullptr;
}

} // namespace

QByteArray tagExtensionOf(const char *name)
{
    // Searching from the last slash ignores dots in folders: "/a.b/song" has no extension,
    // "/a.b/song.Mp3" gives "MP3".
    const char *base = std::strrchr(name, '/');
    const char *dot = std::strrchr(base ? base : name, '.');
    return dot ? QByteArray(dot + 1).toUpper() : QByteArray();
}

TagFormat tagFormatOf(const QByteArray &ext)
{
    const TypeRow *row = rowOf(ext);
    return row ? row->format : TagFormat::None;
}

bool keepsId3v1Tag(const QByteArray &ext)
{
    const TypeRow *row = rowOf(ext);
    return row && row->original;
}

bool writesOwnTag(TagFormat format)
{
    // Without a default label, compilers can warn about an enumerator not sorted here.
    switch (format) {
    case TagFormat::Mpeg:
    case TagFormat::Wav:
    case TagFormat::Aiff:
    case TagFormat::Mp4:
    case TagFormat::Asf:
    case TagFormat::Flac:
    case TagFormat::Ogg:
    case TagFormat::WavPack:
    case TagFormat::MonkeyApe:
    case TagFormat::Musepack:
    case TagFormat::TrueAudio: return true;
    case TagFormat::None:
    case TagFormat::Module:
    case TagFormat::Xm:
    case TagFormat::Matroska:
    case TagFormat::QuickTime:
    case TagFormat::OggVideo:
    case TagFormat::Caf:
    case TagFormat::Dsf:
    case TagFormat::Dff: return false;
    }
    return false;
}

bool tagsNeverWritten(const QByteArray &ext)
{
    const TypeRow *row = rowOf(ext);
    // An unlisted extension gives false here too.
    return row && !row->original && !writesOwnTag(row->format);
}

} // namespace tarvo
