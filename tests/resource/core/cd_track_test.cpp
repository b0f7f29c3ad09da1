/*
 * Checks the path from a track's file name to its length in seconds. cdTrackNumber takes the
 * number from the name, cd_track_class puts it to a cd_audio_device, and the milliseconds that
 * come back are cut to whole seconds. FakeDisc replaces the device as a whole, while FakeDrive
 * sits one level lower and answers the ioctl requests of linux_cdrom_device. Along both routes a
 * failure ends as a length of 0.
 */
#include "cd_track.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <linux/cdrom.h>
#include <map>

using namespace resource;

namespace {

TEST(CdTrackNumber, ComesFromTheFileNameLessExtensionAndFiveLetters)
{
    // What follows the five letters must be a complete 32-bit integer. A sign is taken but a
    // leading blank is not, and 2147483648 is refused because it is one above the largest value.
    // With a slash at the end the file name is empty, so there is no number.
    const std::pair<const char *, std::optional<int32_t>> cases[] = {
        {"/media/cdrom/Track07.cda", 7},
        {"Track07.cda", 7},
        {"/x.y/Track12.CDA", 12},
        {"/media/cdrom/Track1a.cda", std::nullopt},
        {"/media/cdrom/Track.cda", std::nullopt},
        {"/media/cdrom/Track", std::nullopt},
        {"Track 7.cda", std::nullopt},
        {"Track+7.cda", 7},
        {"Track-3.cda", -3},
        {"Track2147483647.cda", 2147483647},
        {"Track2147483648.cda", std::nullopt},
        {"Track99999999999999999999.cda", std::nullopt},
        {"Track07.cda/", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &[path, number] : cases)
        EXPECT_EQ(cdTrackNumber(path), number) << path;
    EXPECT_EQ(cdTrackNumber(nullptr), std::nullopt);
}

// The device is moved into cd_track_class, so the test can no longer reach it. It reports the
// requested track through a pointer to an int of the test, which must outlive the device.
class FakeDisc : public cd_audio_device {
public:
    explicit FakeDisc(std::map<int, uint32_t> tracks, int *asked) : m_tracks(std::move(tracks)), m_asked(asked) {}
    std::optional<uint32_t> trackLengthMs(int32_t track) override
    {
        *m_asked = track;
        auto it = m_tracks.find(track);
        return it == m_tracks.end() ? std::nullopt : std::optional<uint32_t>(it->second);
    }

private:
    std::map<int, uint32_t> m_tracks;
    int *m_asked;
};

TEST(CdTrackLength, AsksTheDeviceForTheNamedTrack)
{
    // No path here names track -100, so finding the value unchanged proves that the device was not
    // asked.
    int asked = -100;
    cd_track_class cd(std::make_unique<FakeDisc>(std::map<int, uint32_t>{{7, 245999}, {8, 999}}, &asked));
    // 245999 ms is cut to 245 s, not rounded to 246.
    EXPECT_EQ(cd.lengthOf("/media/cdrom/Track07.cda"), 245);
    EXPECT_EQ(asked, 7);
    EXPECT_EQ(cd.track, 7);
    EXPECT_EQ(cd.length, 245);
    EXPECT_EQ(cd.lengthOf("/media/cdrom/Track08.cda"), 0) << "under a second";
    EXPECT_EQ(cd.lengthOf("/media/cdrom/Track09.cda"), 0) << "no such track";
    asked = -100;
    EXPECT_EQ(cd.lengthOf("/media/cdrom/Track1a.cda"), 0);
    EXPECT_EQ(asked, -100) << "no number, no question";
    EXPECT_EQ(cd.track, 0);
}

TEST(CdTrackLength, IsZeroWithoutADevice)
{
    cd_track_class cd(std::make_unique<linux_cdrom_device>("/nonexistent/cdrom"));
    EXPECT_EQ(cd.lengthOf("Track01.cda"), 0);
    // /dev/null is a device, but no CD drive
    cd_track_class notADrive(std::make_unique<linux_cdrom_device>("/dev/null"));
    EXPECT_EQ(notADrive.lengthOf("Track01.cda"), 0);
}

// A drive that answers the CD-ROM ioctls from a table of contents: tracks 1
// to 3 start at 0 s, 200 s and 400 s, the lead-out at 545 s. Its status
// answer is whatever the case says; without a disc the reads fail.
struct FakeDrive {
    int status = CDS_DISC_OK;
    bool disc = true;

    // Follows the ioctl convention: 0 for success, or -1 with the reason in errno. The status
    // request is answered before the disc check, so a drive without a disc can still report its
    // state.
    int operator()(int, unsigned long request, void *arg) const
    {
        if (request == CDROM_DRIVE_STATUS)
            return status;
        if (!disc) {
            errno = ENOMEDIUM;
            return -1;
        }
        if (request == CDROMREADTOCHDR) {
            auto *header = static_cast<cdrom_tochdr *>(arg);
            header->cdth_trk0 = 1;
            header->cdth_trk1 = 3;
            return 0;
        }
        if (request == CDROMREADTOCENTRY) {
            auto *entry = static_cast<cdrom_tocentry *>(arg);
            // Addresses count frames, 75 to the second. Track 2 runs from frame 15000 to 30000,
            // which is 200 s, and track 3 from 30000 to the lead-out at 40875, which is 145 s.
            const std::map<int, int> starts = {{1, 0}, {2, 200 * 75}, {3, 400 * 75}, {CDROM_LEADOUT, 545 * 75}};
            const auto it = starts.find(entry->cdte_track);
            // The caller must ask for the LBA format, because the answer is written to the lba
            // member of the address union.
            if (it == starts.end() || entry->cdte_format != CDROM_LBA) {
                errno = EINVAL;
                return -1;
            }
            entry->cdte_addr.lba = it->second;
            return 0;
        }
        errno = ENOTTY;
        return -1;
    }
};

TEST(CdTrackLength, ComesFromTheTableOfContentsWhateverTheDriveStatus)
{
    // Drives that cannot tell their state still read the table.
    for (const int status : {CDS_DISC_OK, CDS_DRIVE_NOT_READY, CDS_NO_INFO}) {
        SCOPED_TRACE(status);
        // /dev/null can be opened on a machine without a drive, and FakeDrive then answers the
        // requests made on it.
        cd_track_class cd(std::make_unique<linux_cdrom_device>("/dev/null", FakeDrive{status}));
        EXPECT_EQ(cd.lengthOf("/media/cdrom/Track02.cda"), 200);
        EXPECT_EQ(cd.lengthOf("/media/cdrom/Track03.cda"), 145) << "the last track ends at the lead-out";
        EXPECT_EQ(cd.lengthOf("/media/cdrom/Track04.cda"), 0) << "no such track";
    }
    cd_track_class empty(std::make_unique<linux_cdrom_device>("/dev/null", FakeDrive{CDS_NO_DISC, false}));
    EXPECT_EQ(empty.lengthOf("/media/cdrom/Track02.cda"), 0);
}

} // namespace
