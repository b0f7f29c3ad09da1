#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace resource {

// Read-only access to a media file for the analysers. Every read answers how
// many bytes it really got, so a file that shrinks while it is read simply
// ends early; nothing here allocates.
class media_file {
public:
    media_file() = default;
    ~media_file();
    media_file(const media_file &) = delete;
    media_file &operator=(const media_file &) = delete;

    enum class open_result {
        missing,    // no regular file at the path
        unreadable, // a regular file that cannot be opened: it reads as empty
        opened,
    };

    // Opens the path for reading. Only regular files count (symbolic links
    // followed): folders, devices, sockets and pipes are no file, as reading
    // a pipe or a terminal could block the caller for ever.
    open_result open(const char *path);
    void close();
    bool isOpen() const { return m_fd >= 0; }

    // Size when opened; 0 for a file that could not be opened.
    int64_t size() const { return m_size; }

    // Reads up to count bytes at offset; answers the number of bytes read
    // (short at the end of the file, 0 on any error).
    size_t readAt(int64_t offset, void *buffer, size_t count) const;

    // Bytes read by every file of this thread so far: what a length costs,
    // told without a clock.
    static uint64_t bytesReadInThread() { return s_bytesRead; }

private:
    int m_fd = -1;
    int64_t m_size = 0;
    static thread_local uint64_t s_bytesRead;
};

// Sequential reading with a cursor, as the chunk walkers need: reads are
// served from a small window of the file so that a header walk costs one
// system call in the common case.
class sequential_reader {
public:
    explicit sequential_reader(const media_file &file) : m_file(file) {}

    // Reads exactly count bytes (count <= window size) or fails; the cursor
    // moves by what was read either way.
    bool read(void *buffer, size_t count);
    // Moves the cursor; fails when the new position would lie before the
    // start of the file or beyond what a file offset can hold.
    bool skip(int64_t count);
    int64_t position() const { return m_pos; }
    // Reads count bytes at an offset from the cursor, leaving it where it is.
    bool peek(int64_t ahead, void *buffer, size_t count) const
    {
        return m_pos + ahead >= 0 && m_file.readAt(m_pos + ahead, buffer, count) == count;
    }

    static constexpr size_t windowSize = 4096;

private:
    const media_file &m_file;
    int64_t m_pos = 0;
    int64_t m_windowStart = 0;
    size_t m_windowLength = 0;
    unsigned char m_window[windowSize];
};

// A fixed-width text field: its bytes up to the first NUL, if any.
std::string fixedText(const unsigned char *field, size_t width);

// Sizes and durations are 32-bit in the records; larger values stop at the
// largest one rather than wrapping round to negative numbers.
int32_t clampToInt32(int64_t value);

// Little-endian fields of the RIFF and tracker formats.
inline uint16_t le16(const unsigned char *p) { return uint16_t(p[0] | p[1] << 8); }
inline uint32_t le32(const unsigned char *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint64_t le64(const unsigned char *p) { return le32(p) | uint64_t(le32(p + 4)) << 32; }

// Big-endian fields of the ISO, IFF and MPEG formats.
inline uint16_t be16(const unsigned char *p) { return uint16_t(p[0] << 8 | p[1]); }
inline uint32_t be32(const unsigned char *p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
inline uint64_t be64(const unsigned char *p) { return uint64_t(be32(p)) << 32 | be32(p + 4); }

// Whole seconds of a sample count at a rate, truncated; 0 without a rate.
inline int32_t secondsOf(uint64_t samples, uint64_t rate)
{
    return rate ? clampToInt32(int64_t(std::min<uint64_t>(samples / rate, INT32_MAX))) : 0;
}

} // namespace resource
