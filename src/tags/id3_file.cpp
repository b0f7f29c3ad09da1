/*
 * Reads the tags of a file and writes an ID3v1 tag over its last 128 bytes or after its end. Each
 * path is opened through openRegular, and the transfers here name their offset, so they do not
 * depend on the descriptor's file position. readTagFile merges the ID3v1 tag with the file's own
 * tag field by field. writeTagFd keeps the old state until the write has been flushed and checked,
 * and goes back to it on failure.
 */
#include "tags/id3_file.h"

#include "platform/native_path.h"
#include "tags/other_tags.h"
#include "tags/tag_fd.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvo {
namespace {


// Opens a regular file only: a FIFO or device in a playlist must neither
// block the window nor be written to.
int openRegular(const QByteArray &native, int flags, struct stat &st)
{
    if (native.isEmpty())
        return -1;
    int fd;
    do
        fd = ::open(native.constData(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    // Checked on the open descriptor, not the path, so the file tested is the one used even if the
    // path changes in between.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Moves size bytes at offset at with pread or pwrite, through short
// transfers and interruptions.
template <typename Buffer, typename Transfer>
bool transferAt(int fd, Buffer *data, size_t size, off_t at, Transfer transfer)
{
    while (size > 0) {
        const ssize_t n = transfer(fd, data, size, at);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero means the end of the file on a read; going on would loop for ever.
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
        at += n;
    }
    return true;
}

bool readAt(int fd, char *data, size_t size, off_t at)
{
    return transferAt(fd, data, size, at, ::pread);
}

bool writeAt(int fd, const char *data, size_t size, off_t at)
{
    return transferAt(fd, data, size, at, ::pwrite);
}

off_t currentSize(int fd)
{
    struct stat st;
    return ::fstat(fd, &st) == 0 ? st.st_size : off_t(-1);
}

} // namespace

QString shownTagText(const QString &id3v1, const QString &other, int width)
{
    // With width 4 and other "2024-05-01", an ID3v1 year "2024" equals the cut text, so the full
    // date is shown; an ID3v1 year "1999" differs and wins. An empty other text never replaces the
    // ID3v1 one.
    const QString slot = id3EditorText(other, width);
    return !slot.isEmpty() && trimTagText(id3v1) == slot ? other : id3v1;
}

TagReadStatus readTagFile(const QString &path, Id3Tag &tag, TagSources *sources)
{
    tag = Id3Tag::noTag();
    if (sources)
        *sources = TagSources();
    const QByteArray native = nativePath(path);
    struct stat st;
    TagFd fd(openRegular(native, O_RDONLY, st));
    if (!fd.valid())
        return TagReadStatus::Absent;
    Id3Tag id3v1;
    bool hasId3v1 = false;
    // A shorter file has no room for the tag and would give a negative offset.
    if (st.st_size >= kId3TagSize) {
        char data[kId3TagSize];
        if (!readAt(fd.get(), data, sizeof data, st.st_size - kId3TagSize))
            return TagReadStatus::Failed;
        hasId3v1 = decodeId3v1(data, id3v1);
        if (hasId3v1 && sources)
            sources->id3v1Track = id3v1Track(data);
    }
    const OtherTag other = readOtherTags(fd.get(), native.constData());
    if (sources) {
        sources->id3v1 = hasId3v1;
        sources->other = other.carried;
    }
    if (hasId3v1 && other.any) {
        // Starting from the ID3v1 record leaves the genre with it; only the five texts are
        // compared.
        tag = id3v1;
        tag.title = shownTagText(id3v1.title, other.tag.title, kId3TextWidth);
        tag.artist = shownTagText(id3v1.artist, other.tag.artist, kId3TextWidth);
        tag.album = shownTagText(id3v1.album, other.tag.album, kId3TextWidth);
        tag.year = shownTagText(id3v1.year, other.tag.year, kId3YearWidth);
        tag.comment = shownTagText(id3v1.comment, other.tag.comment, kId3TextWidth);
        return TagReadStatus::Found;
    }
    if (hasId3v1 || other.any) {
        tag = hasId3v1 ? id3v1 : other.tag;
        return TagReadStatus::Found;
    }
    return TagReadStatus::Absent;
}

TagWriteStatus writeTagFile(const QString &path, const QByteArray &tagBytes)
{
    if (tagBytes.size() != kId3TagSize)
        return TagWriteStatus::Failed;
    struct stat st;
    TagFd fd(openRegular(nativePath(path), O_RDWR, st));
    if (!fd.valid())
        return TagWriteStatus::CannotOpen;
    const TagWriteStatus status = writeTagFd(fd.get(), tagBytes);
    if (status == TagWriteStatus::Written && !fd.close())
        return TagWriteStatus::Failed;
    return status;
}

TagWriteStatus writeTagFd(int fd, const QByteArray &tagBytes)
{
    struct stat st;
    if (tagBytes.size() != kId3TagSize || ::fstat(fd, &st) != 0)
        return TagWriteStatus::Failed;

    // The old tag's bytes are kept so that a failed write can put them back.
    const off_t size = st.st_size;
    char original[kId3TagSize];
    bool hasTag = false;
    if (size >= kId3TagSize) {
        if (!readAt(fd, original, sizeof original, size - kId3TagSize))
            return TagWriteStatus::Failed;
        hasTag = std::equal(original, original + 3, "TAG");
    }
    // A file of 5000 bytes with a tag is written at 4872 and stays 5000 long; without one the tag
    // goes to 5000 and the length must become 5128.
    const off_t at = hasTag ? size - kId3TagSize : size;
    const off_t expected = hasTag ? size : size + kId3TagSize;

    // fsync comes before the verdict, since a delayed write error may show up only there, while
    // the old bytes are still at hand.
    const bool ok = writeAt(fd, tagBytes.constData(), size_t(kId3TagSize), at) &&
                    ::fsync(fd) == 0 && currentSize(fd) == expected;
    if (!ok) {
        // An overwritten tag needs its bytes back; an appended one is undone by cutting the file
        // to its old length.
        if (hasTag)
            writeAt(fd, original, sizeof original, at);
        else
            while (::ftruncate(fd, size) != 0 && errno == EINTR) {
            }
        ::fsync(fd);
        return TagWriteStatus::Failed;
    }
    return TagWriteStatus::Written;
}

} // namespace tarvo
