/*
 * Checks how a path alone decides which reader is asked for a play time. upperExtension cuts the
 * extension from the file name, kindOf sorts such an extension with its dot into a media kind, and
 * mediaDuration goes from the path to whole seconds. Whatever cannot be dispatched or read, a null
 * path included, ends as 0 or an empty string.
 */
#include "dispatch.h"
#include "media_fixtures.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace resource;
using namespace resource::fixtures;

namespace {

TEST(UpperExtension, TakesTheFileNamesLastDot)
{
    // The dot belongs to the result, so a name ending in one gives "." and a name without one
    // gives "". Only ASCII letters are raised; the UTF-8 bytes of an accented letter stay as they
    // are.
    const std::pair<const char *, const char *> cases[] = {
        {"/music/song.mp3", ".MP3"},
        {"/music/song.Mp3", ".MP3"},
        {"/music/a.b.wav", ".WAV"},
        {"/music.d/song", ""},
        {"/music/.hidden", ".HIDDEN"},
        {"/music/song.", "."},
        {"song.xm", ".XM"},
        {"/music/\xc3\xa9t\xc3\xa9.\xc3\xa9mp3", ".\xc3\xa9MP3"},
        {"", ""},
    };
    for (const auto &[path, ext] : cases)
        EXPECT_EQ(upperExtension(path), ext) << path;
    EXPECT_EQ(upperExtension(nullptr), "");
}

TEST(MediaDuration, DispatchesByExtension)
{
    MediaFolder folder;
    // 128 kbit/s is 16,000 bytes a second, so 4,000,000 bytes last 250 s.
    const QByteArray mp3 = mpegFile(0xFFFB9064, 4000000);
    const QByteArray wav = waveFile(WaveFormat{}, 176400 * 3);
    AviStream video;
    // The same MPEG bytes give 250 s under MP1, MP2 and MP3 but 0 as .mpa, as .ogg and with no
    // extension. The last name is not valid UTF-8 and must reach the file system byte for byte.
    const std::pair<std::string, int> cases[] = {
        {folder.write("a.mp3", mp3), 250},
        {folder.write("b.MP2", mp3), 250},
        {folder.write("c.mp1", mp3), 250},
        {folder.write("d.mpa", mp3), 0},
        {folder.write("e.wav", wav), 3},
        {folder.write("f.avi", aviFile({video})), 10},
        {folder.write("g.xm", xmFile(XmFields{})), 7}, // one order of an empty 64-row pattern
        {folder.write("h.s3m", s3mFile(S3mFields{})), 0}, // a header without orders plays nothing
        {folder.write("i.ogg", mp3), 0},
        {folder.write("mp3", mp3), 0},
        {folder.path("Track1a.cda"), 0},
        {folder.path("missing.mp3"), 0},
        {folder.write("\xff\xfe name.mp3", mp3), 250},
    };
    for (const auto &[path, seconds] : cases)
        EXPECT_EQ(mediaDuration(path.c_str()), seconds) << path;
    EXPECT_EQ(mediaDuration(nullptr), 0);
}

TEST(MediaDuration, FindsNoExtensionInAFolderName)
{
    MediaFolder folder;
    const QByteArray mp3 = mpegFile(0xFFFB9064, 4000000);
    // The folder has to exist before the song can be written into it.
    ASSERT_EQ(::mkdir(folder.path("album.mp3").c_str(), 0700), 0);
    const std::string path = folder.write("album.mp3/song", mp3);
    EXPECT_EQ(mediaDuration(path.c_str()), 0);
    EXPECT_EQ(mediaDuration(folder.path("album.mp3").c_str()), 0) << "a folder is no file";
}

TEST(MediaKind, MatchesTheWholeExtension)
{
    // The dot is part of the match, and a longer extension that merely begins with a known one is
    // another kind.
    EXPECT_EQ(kindOf(".MP3"), media_kind::mpeg);
    EXPECT_EQ(kindOf(".MP3X"), media_kind::other);
    EXPECT_EQ(kindOf("MP3"), media_kind::other);
    EXPECT_EQ(kindOf(".S3M"), media_kind::module);
    EXPECT_EQ(kindOf(".CDA"), media_kind::cd_track);
    EXPECT_EQ(kindOf(""), media_kind::other);
}

} // namespace
