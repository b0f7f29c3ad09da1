#include "tags/other_tags.h"

#include <id3v1genres.h>
#include <id3v2framefactory.h>
#include <itfile.h>
#include <modfile.h>
#include <mp4file.h>
#include <mpegfile.h>
#include <s3mfile.h>
#include <tag.h>
#include <tiostream.h>
#include <tpropertymap.h>
#include <wavfile.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvo {
namespace {

// TagLib's view of a file the reader has already opened: read-only, so
// TagLib can never write (its own file stream opens for writing when it may,
// and a close after writing wakes every watcher of the folder), and bound to
// the descriptor that was checked to be a regular file.
class ReadOnlyFdStream : public TagLib::IOStream {
public:
    ReadOnlyFdStream(int fd, const char *name) : m_fd(fd), m_name(name)
    {
        struct stat st;
        m_length = ::fstat(fd, &st) == 0 ? long(st.st_size) : 0;
    }

    TagLib::FileName name() const override { return m_name; }

    TagLib::ByteVector readBlock(unsigned long length) override
    {
        // A corrupt size field must not make TagLib allocate past the file.
        const unsigned long left =
            m_position < m_length ? static_cast<unsigned long>(m_length - m_position) : 0;
        const unsigned long size = std::min({length, left, static_cast<unsigned long>(UINT_MAX)});
        TagLib::ByteVector data(static_cast<unsigned int>(size), '\0');
        unsigned int got = 0;
        while (got < data.size()) {
            const ssize_t n = ::pread(m_fd, data.data() + got, data.size() - got, m_position + got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += static_cast<unsigned int>(n);
        }
        data.resize(got);
        m_position += long(got);
        return data;
    }

    void writeBlock(const TagLib::ByteVector &) override {}
    void insert(const TagLib::ByteVector &, unsigned long, unsigned long) override {}
    void removeBlock(unsigned long, unsigned long) override {}
    void truncate(long) override {}
    bool readOnly() const override { return true; }
    bool isOpen() const override { return true; }

    void seek(long offset, Position from) override
    {
        const long base = from == Beginning ? 0 : from == Current ? m_position : m_length;
        // Like a file: a seek before the start fails and leaves the position.
        if (offset >= 0 ? base <= LONG_MAX - offset : base + offset >= 0)
            m_position = base + offset;
    }

    long tell() const override { return m_position; }
    long length() override { return m_length; }

private:
    int m_fd;
    const char *m_name;
    long m_length = 0;
    long m_position = 0;
};

QString toQString(const TagLib::String &text)
{
    return QString::fromStdString(text.to8Bit(true));
}

// A field from the common tag interface or, where that leaves it empty, from
// the file's property map: a WAVE file's RIFF INFO, ffmpeg's comment (an
// ID3v2 user text) and eyeD3's release year reach only the latter.
class Fields {
public:
    Fields(const TagLib::File &file, const TagLib::Tag &tag) : m_file(file), m_tag(tag) {}

    QString text(TagLib::String (TagLib::Tag::*field)() const, const char *key)
    {
        const TagLib::String direct = (m_tag.*field)();
        return direct.isEmpty() ? property(key) : toQString(direct);
    }

    QString year()
    {
        if (m_tag.year())
            return QString::number(m_tag.year());
        for (const char *key : {"DATE", "RELEASEDATE", "ORIGINALDATE"}) {
            // Dates are "yyyy", "yyyy-mm-dd" or "yyyy-mm-ddThh:mm".
            const QString date = property(key).trimmed();
            if (date.size() >= 4 && std::all_of(date.begin(), date.begin() + 4, [](QChar c) { return c.isDigit(); }))
                return date.left(4);
        }
        return QString();
    }

private:
    QString property(const char *key)
    {
        if (!m_properties)
            m_properties = m_file.properties();
        const auto found = m_properties->find(key);
        return found == m_properties->end() || found->second.isEmpty() ? QString()
                                                                       : toQString(found->second.front());
    }

    const TagLib::File &m_file;
    const TagLib::Tag &m_tag;
    std::optional<TagLib::PropertyMap> m_properties;
};

} // namespace

int id3GenreIndex(const QString &name)
{
    const QString wanted = name.trimmed();
    if (wanted.isEmpty())
        return kId3GenreNone;
    const QStringList &names = id3GenreNames();
    for (int i = 0; i < names.size(); ++i)
        if (names.at(i).compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    // TagLib spells a few standard names otherwise ("Alternative Rock",
    // "Psychedelic"); the numbers are the same.
    const int index = TagLib::ID3v1::genreIndex(TagLib::String(wanted.toStdString(), TagLib::String::UTF8));
    return index >= 0 && index < kId3GenreCount ? index : kId3GenreNone;
}

namespace {

// The name's extension in capitals, empty when it has none.
QByteArray extensionOf(const char *name)
{
    const char *base = std::strrchr(name, '/');
    const char *dot = std::strrchr(base ? base : name, '.');
    return dot ? QByteArray(dot + 1).toUpper() : QByteArray();
}

// TagLib's reader for the media types the program lists, by the name's
// extension. Nothing is guessed from the content, and Windows Media files are
// left out: TagLib's ASF reader spends seconds on a crafted file of a few
// hundred bytes, and the panel reads on every click and hover.
std::unique_ptr<TagLib::File> openByType(TagLib::IOStream *stream, const QByteArray &ext)
{
    // The tag alone: audio properties would cost a walk through the audio.
    constexpr bool noProperties = false;
    if (ext == "MP3" || ext == "MP2" || ext == "MP1" || ext == "AAC")
        return std::make_unique<TagLib::MPEG::File>(stream, TagLib::ID3v2::FrameFactory::instance(),
                                                    noProperties);
    if (ext == "WAV")
        return std::make_unique<TagLib::RIFF::WAV::File>(stream, noProperties);
    if (ext == "MP4")
        return std::make_unique<TagLib::MP4::File>(stream, noProperties);
    if (ext == "IT")
        return std::make_unique<TagLib::IT::File>(stream, noProperties);
    if (ext == "MOD")
        return std::make_unique<TagLib::Mod::File>(stream, noProperties);
    if (ext == "S3M")
        return std::make_unique<TagLib::S3M::File>(stream, noProperties);
    return nullptr;
}

// An XM module's title, from its header. TagLib's XM reader also walks every
// instrument and sample to join their names into a comment, and a header of
// a hundred bytes can declare 65,535 samples of no bytes each: a second's
// work on every click and hover.
bool readXmTitle(TagLib::IOStream &stream, Id3Tag &tag)
{
    constexpr int kMagicSize = 17, kTitleSize = 20;
    stream.seek(0);
    const TagLib::ByteVector header = stream.readBlock(kMagicSize + kTitleSize);
    if (header.size() != kMagicSize + kTitleSize)
        return false;
    // As TagLib reads it: the magic, or zeros from trackers that leave it out.
    const QByteArray magic(header.data(), kMagicSize);
    if (magic != "Extended Module: " && magic != QByteArray(kMagicSize, '\0'))
        return false;
    QByteArray title(header.data() + kMagicSize, kTitleSize);
    title.truncate(title.indexOf('\0') < 0 ? kTitleSize : title.indexOf('\0'));
    if (title.isEmpty())
        return false;
    tag = Id3Tag{QString::fromLatin1(title.replace('\xFF', ' ')), "", "", "", "", kId3GenreNone};
    return true;
}

} // namespace

bool readOtherTag(int fd, const char *name, Id3Tag &tag)
{
    ReadOnlyFdStream stream(fd, name);
    const QByteArray ext = extensionOf(name);
    if (ext == "XM")
        return readXmTitle(stream, tag);
    const std::unique_ptr<TagLib::File> file = openByType(&stream, ext);
    const TagLib::Tag *found = file && file->isValid() ? file->tag() : nullptr;
    if (!found)
        return false;

    Fields fields(*file, *found);
    Id3Tag read;
    read.title = fields.text(&TagLib::Tag::title, "TITLE");
    read.artist = fields.text(&TagLib::Tag::artist, "ARTIST");
    read.album = fields.text(&TagLib::Tag::album, "ALBUM");
    read.year = fields.year();
    read.comment = fields.text(&TagLib::Tag::comment, "COMMENT");
    read.genre = id3GenreIndex(fields.text(&TagLib::Tag::genre, "GENRE"));
    const bool any = !read.title.isEmpty() || !read.artist.isEmpty() || !read.album.isEmpty() ||
                     !read.year.isEmpty() || !read.comment.isEmpty() || read.genre != kId3GenreNone;
    if (any)
        tag = read;
    return any;
}

} // namespace tarvo
