#include "tags/id3_file.h"

#include "tags/other_tags.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvo {
namespace {

// Closes the descriptor when the scope ends.
class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    // Closes now; false when the close reported an error.
    bool close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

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

TagReadStatus readTagFile(const QString &path, Id3Tag &tag)
{
    tag = Id3Tag::noTag();
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    Fd fd(openRegular(native, O_RDONLY, st));
    if (!fd.valid())
        return TagReadStatus::Absent;
    if (st.st_size >= kId3TagSize) {
        char data[kId3TagSize];
        if (!readAt(fd.get(), data, sizeof data, st.st_size - kId3TagSize))
            return TagReadStatus::Failed;
        if (decodeId3v1(data, tag))
            return TagReadStatus::Found;
    }
    // Most files of today carry no ID3v1 tag but another one.
    return readOtherTag(fd.get(), native.constData(), tag) ? TagReadStatus::Found
                                                          : TagReadStatus::Absent;
}

TagWriteStatus writeTagFile(const QString &path, const QByteArray &tagBytes)
{
    if (tagBytes.size() != kId3TagSize)
        return TagWriteStatus::Failed;
    struct stat st;
    Fd fd(openRegular(QFile::encodeName(path), O_RDWR, st));
    if (!fd.valid())
        return TagWriteStatus::CannotOpen;

    // The old tag's bytes are kept so that a failed write can put them back.
    const off_t size = st.st_size;
    char original[kId3TagSize];
    bool hasTag = false;
    if (size >= kId3TagSize) {
        if (!readAt(fd.get(), original, sizeof original, size - kId3TagSize))
            return TagWriteStatus::Failed;
        hasTag = std::equal(original, original + 3, "TAG");
    }
    const off_t at = hasTag ? size - kId3TagSize : size;
    const off_t expected = hasTag ? size : size + kId3TagSize;

    const bool ok = writeAt(fd.get(), tagBytes.constData(), size_t(kId3TagSize), at) &&
                    ::fsync(fd.get()) == 0 && currentSize(fd.get()) == expected;
    if (!ok) {
        if (hasTag)
            writeAt(fd.get(), original, sizeof original, at);
        else
            while (::ftruncate(fd.get(), size) != 0 && errno == EINTR) {
            }
        ::fsync(fd.get());
        return TagWriteStatus::Failed;
    }
    return fd.close() ? TagWriteStatus::Written : TagWriteStatus::Failed;
}

} // namespace tarvo
