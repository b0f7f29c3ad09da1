/*
 * Turns a CD track file name into that track's length in whole seconds. lengthOf takes the number
 * out of the name with cdTrackNumber and passes it to the device, which opens the drive afresh on
 * each call and subtracts the track's start from the next start in the table of contents. Failures
 * travel up as empty optionals and become 0 only in lengthOf.
 */
#include "cd_track.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/cdrom.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace resource {
namespace {

// Closes the drive on every return path; copying is deleted because two owners would close the
// same descriptor twice.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

std::optional<int> startLba(const cdrom_ioctl &control, int fd, int track)
{
    cdrom_tocentry entry;
    std::memset(&entry, 0, sizeof entry);
    entry.cdte_track = uint8_t(track);
    // LBA gives the start as one frame count, so two starts can simply be subtracted.
    entry.cdte_format = CDROM_LBA;
    if (control(fd, CDROMREADTOCENTRY, &entry) != 0)
        return std::nullopt;
    return entry.cdte_addr.lba;
}

} // namespace

linux_cdrom_device::linux_cdrom_device(std::string devicePath, cdrom_ioctl control)
    : m_devicePath(std::move(devicePath)), m_ioctl(std::move(control))
{
    // Calling an empty std::function would throw, so the system call stands in for it.
    if (!m_ioctl)
        m_ioctl = [](int fd, unsigned long request, void *arg) { return ::ioctl(fd, request, arg); };
}

std::optional<uint32_t> linux_cdrom_device::trackLengthMs(int32_t track)
{
    // O_NONBLOCK lets the device open without a disc in the drive.
    Descriptor fd(::open(m_devicePath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0)
        return std::nullopt;
    cdrom_tochdr header;
    if (m_ioctl(fd.get(), CDROMREADTOCHDR, &header) != 0)
        return std::nullopt;
    // This check also keeps the number within the single byte that startLba narrows it to.
    if (track < header.cdth_trk0 || track > header.cdth_trk1)
        return std::nullopt;
    // A track lasts until the next one starts; the last one until the
    // lead-out.
    const std::optional<int> start = startLba(m_ioctl, fd.get(), track);
    // 13500 frames between the two starts give 13500 * 1000 / 75 = 180000 ms; the product is taken
    // in 64 bits because long tracks would overflow 32.
    const std::optional<int> end =
        startLba(m_ioctl, fd.get(), track == header.cdth_trk1 ? CDROM_LEADOUT : track + 1);
    if (!start || !end || *end < *start)
        return std::nullopt;
    // 75 frames a second.
    return uint32_t(int64_t(*end - *start) * 1000 / CD_FRAMES);
}

std::optional<int32_t> cdTrackNumber(const char *path)
{
    if (!path)
        return std::nullopt;
    const char *slash = std::strrchr(path, '/');
    std::string name = slash ? slash + 1 : path;
    // At least one character must remain between the five cut in front and the four cut behind:
    // "Track07.cda" has 11, which leaves "07".
    if (name.size() <= 4 + 5)
        return std::nullopt;
    name = name.substr(5, name.size() - 4 - 5);
    // Decimal digits with an optional sign; anything else is no number.
    size_t i = 0;
    bool negative = false;
    if (name[0] == '+' || name[0] == '-') {
        negative = name[0] == '-';
        i = 1;
    }
    if (i == name.size())
        return std::nullopt;
    int64_t value = 0;
    for (; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9')
            return std::nullopt;
        value = value * 10 + (name[i] - '0');
        // Stops long digit runs before they can overflow; the one extra value lets -2147483648
        // through, while its positive twin is refused below.
        if (value > int64_t(INT32_MAX) + 1)
            return std::nullopt;
    }
    value = negative ? -value : value;
    if (value > INT32_MAX)
        return std::nullopt;
    return int32_t(value);
}

int32_t cd_track_class::lengthOf(const char *path)
{
    // Cleared first so that a failed call doesn't leave the previous track's values behind.
    track = 0;
    length = 0;
    const std::optional<int32_t> number = cdTrackNumber(path);
    if (!number)
        return 0;
    track = *number;
    const std::optional<uint32_t> ms = m_device ? m_device->trackLengthMs(track) : std::nullopt;
    length = ms ? int32_t(*ms / 1000) : 0;
    return length;
}

} // namespace resource
