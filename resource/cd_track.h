#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace resource {

// The CD audio device whose table of contents gives track lengths.
class cd_audio_device {
public:
    virtual ~cd_audio_device() = default;
    // Length of the numbered track in milliseconds; nothing when there is no
    // device, no disc or no such track.
    virtual std::optional<uint32_t> trackLengthMs(int32_t track) = 0;
};

// How the device is asked: ioctl(2) on the open device, or a test's drive.
using cdrom_ioctl = std::function<int(int fd, unsigned long request, void *arg)>;

// The system's default CD device through the Linux CD-ROM ioctls: the track
// lengths come from the table of contents, whatever the drive says about
// its state (a drive may report "not ready" or "no information" and still
// read the table; without a disc the reads fail by themselves).
class linux_cdrom_device : public cd_audio_device {
public:
    explicit linux_cdrom_device(std::string devicePath = "/dev/cdrom", cdrom_ioctl control = {});
    std::optional<uint32_t> trackLengthMs(int32_t track) override;

private:
    std::string m_devicePath;
    cdrom_ioctl m_ioctl;
};

// The track number a CD track file name stands for ("Track07.cda" is 7):
// the file name less its last four and then its first five characters, read
// as a decimal whole number; nothing when it is not one.
std::optional<int32_t> cdTrackNumber(const char *path);

// The CD track reader: the track a path names and that track's length.
class cd_track_class {
public:
    explicit cd_track_class(std::unique_ptr<cd_audio_device> device =
                                std::make_unique<linux_cdrom_device>())
        : m_device(std::move(device))
    {
    }

    // Whole seconds; 0 when the name holds no track number or the device
    // cannot tell the track's length.
    int32_t lengthOf(const char *path);

    int32_t track = 0;
    int32_t length = 0;

private:
    std::unique_ptr<cd_audio_device> m_device;
};

} // namespace resource
