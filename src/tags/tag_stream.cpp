/*
 * Gives TagLib reads and writes at explicit offsets on one descriptor, with its own position and
 * cached length, so the descriptor's file offset plays no part. insert and removeBlock shift the
 * rest of the file through moveTail. The void calls report nothing to TagLib, so the caller must
 * ask error() after an edit.
 */
#include "tags/tag_stream.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tarvo {
namespace {

// Tags move audio of hundreds of megabytes when they grow at the start.
constexpr long kMoveChunk = 1L << 20;

} // namespace

CheckedFdStream::CheckedFdStream(int fd, const char *name) : m_fd(fd), m_name(name)
{
    struct stat st;
    // On failure the length stays 0 and m_error is set, so reads come back empty and writes are
    // refused.
    if (::fstat(fd, &st) == 0)
        m_length = long(st.st_size);
    else
        fail(errno);
}

void CheckedFdStream::fail(int error)
{
    // Later failures keep the first errno; an errno of 0 becomes EIO, since 0 means no failure.
    if (m_error == 0)
        m_error = error ? error : EIO;
}

bool CheckedFdStream::readAt(long offset, char *data, long size)
{
    long got = 0;
    while (got < size) {
        const ssize_t n = ::pread(m_fd, data + got, size_t(size - got), offset + got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            fail(errno);
            return false;
        }
        if (n == 0)
            break;
        got += n;
    }
    if (got < size) {
        fail(EIO); // the copy is shorter than its own length said
        return false;
    }
    return true;
}

bool CheckedFdStream::writeAt(long offset, const char *data, long size)
{
    if (m_error)
        return false;
    long done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(m_fd, data + done, size_t(size - done), offset + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            fail(n < 0 ? errno : EIO);
            return false;
        }
        done += n;
    }
    m_length = std::max(m_length, offset + size);
    return true;
}

TagLib::ByteVector CheckedFdStream::readBlock(unsigned long length)
{
    // Clamped before the buffer is allocated, so a huge length from a damaged file costs no more
    // than what is left; at or past the end the block is empty.
    const long left = m_position < m_length ? m_length - m_position : 0;
    const long size = long(std::min<unsigned long>(length, static_cast<unsigned long>(left)));
    TagLib::ByteVector data(static_cast<unsigned int>(size), '\0');
    if (size > 0 && !readAt(m_position, data.data(), size))
        return TagLib::ByteVector();
    m_position += size;
    return data;
}

void CheckedFdStream::writeBlock(const TagLib::ByteVector &data)
{
    if (writeAt(m_position, data.data(), long(data.size())))
        m_position += long(data.size());
}

bool CheckedFdStream::moveTail(long from, long to)
{
    const long count = m_length > from ? m_length - from : 0;
    if (count == 0 || from == to)
        return m_error == 0;
    std::vector<char> buffer(size_t(std::min(count, kMoveChunk)));
    // Growing, the tail moves from its end back, so nothing is overwritten
    // before it is read; shrinking, from its start on.
    for (long done = 0; done < count;) {
        const long size = std::min(count - done, long(buffer.size()));
        // With 2.5 MiB to move up, the blocks start 1.5, 0.5 and 0 MiB into the tail; moving down,
        // at 0, 1 and 2.
        const long at = to > from ? count - done - size : done;
        if (!readAt(from + at, buffer.data(), size) || !writeAt(to + at, buffer.data(), size))
            return false;
        done += size;
    }
    return true;
}

void CheckedFdStream::insert(const TagLib::ByteVector &data, unsigned long start, unsigned long replace)
{
    // After an earlier failure this EINVAL is dropped, because fail keeps the first errno.
    if (m_error || start > static_cast<unsigned long>(LONG_MAX) || replace > static_cast<unsigned long>(LONG_MAX))
        return fail(EINVAL);
    const long at = long(start);
    const long size = long(data.size());
    if (size <= long(replace)) {
        seek(at);
        writeBlock(data);
        if (size < long(replace))
            removeBlock(start + data.size(), replace - data.size());
        return;
    }
    // Putting 10 bytes over 4 at offset 100 moves the tail from 104 to 110 before the data fills
    // 100 to 109; written first, the data would destroy the tail's first 6 bytes.
    if (moveTail(at + long(replace), at + size))
        writeAt(at, data.data(), size);
    m_position = m_length;
}

void CheckedFdStream::removeBlock(unsigned long start, unsigned long length)
{
    // Bounding length by LONG_MAX - start keeps the sum below from overflowing.
    if (m_error || start > static_cast<unsigned long>(LONG_MAX) || length > static_cast<unsigned long>(LONG_MAX - start))
        return fail(EINVAL);
    const long from = long(start + length);
    const long kept = m_length > from ? m_length - from : 0;
    if (!moveTail(from, long(start)))
        return;
    // The cut comes after the move: removing 6 bytes at 104 from 1000 shifts 890 bytes down and
    // leaves 994.
    truncate(long(start) + kept);
    m_position = m_length;
}

void CheckedFdStream::truncate(long length)
{
    if (m_error)
        return;
    if (length < 0)
        return fail(EINVAL);
    int result;
    do
        result = ::ftruncate(m_fd, off_t(length));
    while (result != 0 && errno == EINTR);
    if (result != 0)
        return fail(errno);
    m_length = length;
}

void CheckedFdStream::seek(long offset, Position from)
{
    const long base = from == Beginning ? 0 : from == Current ? m_position : m_length;
    // Like a file: a seek before the start fails and leaves the position.
    if (offset >= 0 ? base <= LONG_MAX - offset : base + offset >= 0)
        m_position = base + offset;
}

} // namespace tarvo
