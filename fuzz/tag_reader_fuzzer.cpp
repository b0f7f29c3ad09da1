// The program's tag reader: the ID3v1 tag at the end of a file and whatever
// TagLib reads of the file's own tag. The first input byte picks the file
// name's extension (TagLib picks the format by it), the rest is the file.
// Beside an ID3v1 tag a field reads as its bytes say or as the other tag's
// text of which it is the copy; any other tag must give a record the panel
// and the editor can use, and what the editor shows of it must be what
// saving writes. The save's walk of the audio outside the tags runs over the
// same bytes, and gives the same digest twice.
#include "fuzz_file.h"
#include "tags/audio_digest.h"
#include "tags/id3_codec.h"
#include "tags/id3_file.h"
#include "tags/tag_types.h"

#include <QFile>

#include <cstring>
#include <fcntl.h>
#include <string>
#include <vector>

using namespace tarvo;

namespace {

// The media types the program lists, and a name without an extension.
const char *const kExtensions[] = {"mp3", "mp2", "mp1", "aac", "mp4", "wma", "wav", "it",  "mod",  "xm",
                                   "s3m", "mid", "vqf", "avi", "cda", "m3u", "pls", "",    "flac", "ogg",
                                   "oga", "opus", "spx", "m4a", "m4b", "wv",  "ape", "mpc", "aiff", "aif",
                                   "tta", "asf", "mka", "webm", "mkv", "mov", "m4v", "m4r", "3gp", "ogv",
                                   "aifc", "caf", "ac3", "dts", "amr", "dsf", "dff", "ts", "m2ts"};
constexpr size_t kExtensionCount = sizeof kExtensions / sizeof *kExtensions;

// One link per extension to the in-memory file, in a folder of its own.
class NamedLinks {
public:
    explicit NamedLinks(const char *target)
    {
        char folder[] = "/tmp/tarvo-fuzz-tags-XXXXXX";
        if (!::mkdtemp(folder))
            std::abort();
        m_folder = folder;
        for (const char *ext : kExtensions) {
            std::string link = m_folder + "/input";
            if (*ext)
                link += std::string(".") + ext;
            if (::symlink(target, link.c_str()) != 0)
                std::abort();
            m_links.push_back(QString::fromStdString(link));
        }
    }

    ~NamedLinks()
    {
        for (const QString &link : m_links)
            ::unlink(QFile::encodeName(link).constData());
        ::rmdir(m_folder.c_str());
    }

    const QString &link(size_t index) const { return m_links[index]; }

private:
    std::string m_folder;
    std::vector<QString> m_links;
};

// What the editor shows must survive the save: encoding the shown text into
// its slot and reading it back gives the same text.
void checkEditorText(const QString &text, int width)
{
    const QString shown = id3EditorText(text, width);
    FUZZ_CHECK(shown.size() <= width);
    const QByteArray slot = encodeId3Text(shown, width);
    FUZZ_CHECK(trimTagText(QString::fromLatin1(slot)) == shown);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static FuzzFile file;
    static NamedLinks links(file.hold(nullptr, 0));
    if (size < 1)
        return 0;
    const QString &path = links.link(data[0] % kExtensionCount);
    ++data;
    --size;
    file.hold(data, size);

    Id3Tag tag;
    const TagReadStatus status = readTagFile(path, tag);
    FUZZ_CHECK(status != TagReadStatus::Failed);

    if (size >= kId3TagSize && std::memcmp(data + size - kId3TagSize, "TAG", 3) == 0) {
        // An ID3v1 field reads as its bytes say, or as the full text it is
        // the copy of.
        Id3Tag v1;
        FUZZ_CHECK(decodeId3v1(reinterpret_cast<const char *>(data + size - kId3TagSize), v1));
        FUZZ_CHECK(status == TagReadStatus::Found && tag.genre == v1.genre);
        const std::pair<QString Id3Tag::*, int> fields[] = {{&Id3Tag::title, kId3TextWidth},
                                                            {&Id3Tag::artist, kId3TextWidth},
                                                            {&Id3Tag::album, kId3TextWidth},
                                                            {&Id3Tag::year, kId3YearWidth},
                                                            {&Id3Tag::comment, kId3TextWidth}};
        for (const auto &[field, width] : fields)
            FUZZ_CHECK(tag.*field == v1.*field || trimTagText(v1.*field) == id3EditorText(tag.*field, width));
    } else if (status == TagReadStatus::Absent) {
        FUZZ_CHECK(tag == Id3Tag::noTag());
    } else {
        FUZZ_CHECK(tag.genre == kId3GenreNone || (tag.genre >= 0 && tag.genre < kId3GenreCount));
        FUZZ_CHECK(!(tag == Id3Tag::noTag()));
    }
    for (const QString *text : {&tag.title, &tag.artist, &tag.album, &tag.comment})
        checkEditorText(*text, kId3TextWidth);
    checkEditorText(tag.year, kId3YearWidth);

    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    FUZZ_CHECK(fd >= 0);
    const TagFormat format = tagFormatOf(tagExtensionOf(native.constData()));
    const std::optional<QByteArray> digest = audioDigest(fd, format, long(size), true);
    FUZZ_CHECK(digest == audioDigest(fd, format, long(size), true));
    ::close(fd);
    return 0;
}
