/*
 * Wraps a POSIX descriptor for positioned reads and layers a buffered cursor on top. open() must
 * succeed before readAt() gives any bytes; on a closed object it answers 0. Reads go through
 * pread, so the descriptor's own offset is never used and several readers can share one
 * media_file. sequential_reader borrows that file, which must outlive it, and refills its window
 * through readAt().
 */
#include "media_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace resource {

thread_local uint64_t media_file::s_bytesRead = 0;

media_file::~media_file() { close(); }

media_file::open_result media_file::open(const char *path)
{
    // A reused object drops its previous file first, so every failure below leaves it closed with
    // size 0.
    close();
    if (!path || !*path)
        return open_result::missing;
    // O_NONBLOCK: should the path name a pipe, opening it must not wait for
    // a writer. Opening first and asking about the file afterwards costs one
    // look-up of the path instead of two.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    struct stat st;
    if (fd < 0) {
        // stat needs no read permission on the file itself, so it can tell a forbidden file from
        // an absent one.
        const bool exists = ::stat(path, &st) == 0 && S_ISREG(st.st_mode);
        return exists ? open_result::unreadable : open_result::missing;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return open_result::missing;
    }
    m_fd = fd;
    m_size = st.st_size;
    return open_result::opened;
}

void media_file::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // Resetting the descriptor lets open() and the destructor call this again without closing a
    // number twice.
    m_fd = -1;
    m_size = 0;
}

size_t media_file::readAt(int64_t offset, void *buffer, size_t count) const
{
    if (m_fd < 0 || offset < 0)
        return 0;
    auto *out = static_cast<unsigned char *>(buffer);
    size_t done = 0;
    while (done < count) {
        ssize_t n = ::pread(m_fd, out + done, count - done, off_t(offset) + off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += size_t(n);
    }
    // Window refills count in full here, even if the caller uses only a few of the bytes.
    s_bytesRead += done;
    return done;
}

std::string fixedText(const unsigned char *field, size_t width)
{
    const void *nul = std::memchr(field, 0, width);
    const size_t length = nul ? size_t(static_cast<const unsigned char *>(nul) - field) : width;
    return std::string(reinterpret_cast<const char *>(field), length);
}

int32_t clampToInt32(int64_t value)
{
    return int32_t(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                       std::numeric_limits<int32_t>::max()));
}

bool sequential_reader::read(void *buffer, size_t count)
{
    if (count > windowSize)
        return false;
    auto *out = static_cast<unsigned char *>(buffer);
    const int64_t windowEnd = m_windowStart + int64_t(m_windowLength);
    // A request straddling the window's end reloads from the cursor: at 4090 with a window of 0 to
    // 4096, 8 bytes would end at 4098.
    if (m_pos < m_windowStart || m_pos + int64_t(count) > windowEnd) {
        m_windowStart = m_pos;
        m_windowLength = m_file.readAt(m_pos, m_window, windowSize);
    }
    const size_t offset = size_t(m_pos - m_windowStart);
    const size_t available = m_windowLength > offset ? m_windowLength - offset : 0;
    const size_t got = std::min(count, available);
    std::memcpy(out, m_window + offset, got);
    m_pos += int64_t(got);
    return got == count;
}

bool sequential_reader::skip(int64_t count)
{
    // Offsets stay far below the limit of off_t for any size a chunk header
    // can name; the checks only keep arithmetic defined.
    constexpr int64_t limit = std::numeric_limits<int64_t>::max() / 2;
    if (count > limit || count < -limit)
        return false;
    const int64_t target = m_pos + count;
    if (target < 0 || target > limit)
        return false;
    // Only the cursor moves; the window stays, so a short skip inside it costs no read.
    m_pos = target;
    return true;
}

} // namespace resource
