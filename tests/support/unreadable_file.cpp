/*
 * Clears the file's read permission and, for root, two capabilities of the calling thread, then
 * tries to open the file to see whether that was enough. The destructor must run on the same
 * thread, since capabilities belong to a thread.
 */
#include "unreadable_file.h"

#include <QFile>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tarvo::testing {
namespace {

constexpr unsigned kOverrides = 1u << CAP_DAC_OVERRIDE | 1u << CAP_DAC_READ_SEARCH;

// Sets or clears the two permission overrides in this thread's effective set.
bool setOverrides(bool on)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    // The permitted set is left alone, which is what allows the bits to be raised again later.
    if (on)
        data[0].effective |= kOverrides & data[0].permitted;
    else
        data[0].effective &= ~kOverrides;
    return ::syscall(SYS_capset, &header, data) == 0;
}

} // namespace

UnreadableFile::UnreadableFile(const QString &path) : m_path(QFile::encodeName(path))
{
    ::chmod(m_path.constData(), S_IWUSR);
    if (::geteuid() == 0)
        m_capabilitiesDropped = setOverrides(false);
    // The real open decides, whatever chmod and capset returned.
    const int fd = ::open(m_path.constData(), O_RDONLY | O_CLOEXEC);
    m_unreadable = fd < 0;
    if (fd >= 0)
        ::close(fd);
}

UnreadableFile::~UnreadableFile()
{
    if (m_capabilitiesDropped)
        setOverrides(true);
    ::chmod(m_path.constData(), S_IRUSR | S_IWUSR);
}

} // namespace tarvo::testing
