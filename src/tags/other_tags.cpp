#include "tags/other_tags.h"

#include <fileref.h>
#include <id3v1genres.h>
#include <tag.h>
#include <tiostream.h>

#include <algorithm>
#include <cerrno>
#include <climits>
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

bool readOtherTag(int fd, const char *name, Id3Tag &tag)
{
    ReadOnlyFdStream stream(fd, name);
    // The tag alone: audio properties would cost a walk through the audio.
    const TagLib::FileRef file(&stream, false);
    const TagLib::Tag *found = file.isNull() ? nullptr : file.tag();
    if (!found)
        return false;

    Id3Tag read{toQString(found->title()), toQString(found->artist()), toQString(found->album()),
                found->year() ? QString::number(found->year()) : QString(),
                toQString(found->comment()), id3GenreIndex(toQString(found->genre()))};
    const bool any = !read.title.isEmpty() || !read.artist.isEmpty() || !read.album.isEmpty() ||
                     !read.year.isEmpty() || !read.comment.isEmpty() || read.genre != kId3GenreNone;
    if (any)
        tag = read;
    return any;
}

} // namespace tarvo
