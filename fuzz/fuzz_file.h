#pragma once

// The analysers read files by path; the fuzzers hand them each input as an
// in-memory file reached through /proc/self/fd, so the real reading code
// runs without touching the disk.
#include "fuzz_check.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

class FuzzFile {
public:
    FuzzFile()
    {
        m_fd = ::memfd_create("tarvo-fuzz", MFD_CLOEXEC);
        if (m_fd < 0) {
            std::perror("memfd_create");
            std::abort();
        }
        m_path = "/proc/self/fd/" + std::to_string(m_fd);
    }

    // Replaces the file's contents; answers its path.
    const char *hold(const uint8_t *data, size_t size)
    {
        if (::ftruncate(m_fd, 0) != 0 || (size && ::pwrite(m_fd, data, size, 0) != ssize_t(size)))
            std::abort();
        return m_path.c_str();
    }

private:
    int m_fd = -1;
    std::string m_path;
};
