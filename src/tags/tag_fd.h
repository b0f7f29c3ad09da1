#pragma once

#include <unistd.h>

namespace tarvo {

// A file descriptor of the tag code, closed when the scope ends.
class TagFd {
public:
    explicit TagFd(int fd = -1) : m_fd(fd) {}
    ~TagFd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    TagFd(const TagFd &) = delete;
    TagFd &operator=(const TagFd &) = delete;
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

} // namespace tarvo
