#include "cd_track.h"

#include <gtest/gtest.h>

#include <map>

using namespace resource;

namespace {

TEST(CdTrackNumber, ComesFromTheFileNameLessExtensionAndFiveLetters)
{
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
    int asked = -100;
    cd_track_class cd(std::make_unique<FakeDisc>(std::map<int, uint32_t>{{7, 245999}, {8, 999}}, &asked));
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

} // namespace
