/*
 * Reads, opens, resolves and copies files through plain system calls, with each name turned into
 * bytes by nativePath. Opening goes through openNative, which also sets close-on-exec. Sources are
 * opened first and then checked with fstat on the descriptor, so the check and the reading concern
 * the same file even when the name is replaced in between.
 */
#include "platform/native_file.h"

#include "platform/native_path.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvo {
namespace {

// An empty path gives -1 without setting errno, so callers go by the result alone. mode counts
// only together with O_CREAT.
int openNative(const QString &path, int flags, mode_t mode = 0)
{
    const QByteArray native = nativePath(path);
    if (native.isEmpty())
        return -1;
    int fd;
    do
        fd = ::open(native.constData(), flags | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// A write may take fewer bytes than offered: if 4096 of 65536 go, the next round offers the
// remaining 61440 from where it stopped.
bool writeAll(int fd, const char *data, ssize_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

} // namespace

std::optional<QByteArray> readWholeFile(const QString &path)
{
    // Non-blocking open: a FIFO named in a playlist must not hang the window.
    const int fd = openNative(path, O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    QByteArray data;
    bool ok = ::fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode);
    // The size only saves regrowing the buffer. The loop reads to the end whatever it says, as a
    // file can grow meanwhile and files in /proc report 0.
    if (ok && S_ISREG(st.st_mode) && st.st_size > 0)
        data.reserve(qsizetype(st.st_size));
    char buffer[65536];
    while (ok) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // This ends the reading as a success: the caller gets what has come so far, perhaps
        // nothing.
        if (n < 0 && errno == EAGAIN)
            break; // nothing waiting in a FIFO
        if (n < 0)
            ok = false;
        if (n <= 0)
            break;
        data.append(buffer, n);
    }
    ::close(fd);
    if (!ok)
        return std::nullopt;
    return data;
}

std::unique_ptr<OpenedFile> OpenedFile::open(const QString &path)
{
    // Non-blocking open: a FIFO named in a playlist must not hang the window.
    const int fd = openNative(path, O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<OpenedFile>(new OpenedFile(fd, path, S_ISREG(st.st_mode) ? qint64(st.st_size) : 0));
}

OpenedFile::~OpenedFile() { ::close(m_fd); }

qint64 OpenedFile::read(char *buffer, qint64 capacity)
{
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, size_t(capacity));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN)
            return 0; // nothing waiting in a FIFO
        return n;
    }
}

QString canonicalPath(const QString &path)
{
    const QByteArray native = nativePath(path);
    if (native.isEmpty())
        return {};
    // With a null buffer realpath allocates the result, which must go back through free once it
    // has been converted.
    char *resolved = ::realpath(native.constData(), nullptr);
    if (!resolved)
        return {};
    const QString result = pathFromNative(resolved);
    ::free(resolved);
    return result;
}

bool copyFileNoReplace(const QString &from, const QString &to)
{
    const int in = openNative(from, O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (in < 0)
        return false;
    struct stat st {};
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        return false;
    }
    // O_EXCL makes the test for an existing file and the creation one step. A file that was there
    // before is therefore never written to, nor removed by the unlink below.
    const int out = openNative(to, O_WRONLY | O_CREAT | O_EXCL, st.st_mode & 07777);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = true;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            ok = false;
        if (n <= 0 || !(ok = writeAll(out, buffer, n)))
            break;
    }
    ::close(in);
    // Some file systems report a failed write only at close, so an error here also makes the copy
    // a failure.
    if (::close(out) != 0)
        ok = false;
    if (!ok)
        ::unlink(nativePath(to).constData());
    return ok;
}

} // namespace tarvo
