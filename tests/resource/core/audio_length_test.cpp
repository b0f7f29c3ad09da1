// The length readers of today's containers, each by a table of files built
// byte by byte, and all of them through the plug-in's type table.
#include "audio_fixtures.h"
#include "audio_length.h"
#include "dispatch.h"
#include "length_cases.h"
#include "length_bound.h"
#include "media_file.h"
#include "media_fixtures.h"
#include "tag_spans.h"

#include <gtest/gtest.h>

using namespace resource;
using namespace resource::fixtures;

namespace {

// Audio bytes after the headers, as many as the seconds take at the floor:
// no file holds more play time than its bytes do.
QByteArray roomFor(const QByteArray &headers, int seconds, uint32_t floor)
{
    return headers + QByteArray(int(int64_t(seconds) * floor / 8) + 1, '\0');
}

TEST(LosslessLengths, ComeFromTheStreamHeaders)
{
    expectLengths({
        {"a.flac", roomFor(flacFile(44100, 44100ull * 200 + 5), 200, floor_bps::flac), 200},
        {"b.flac", id3v2Tag(3000) + flacFile(96000, 96000ull * 61), 61},
        {"c.flac", roomFor(flacFile(192000, 192000ull * 30000), 30000, floor_bps::flac), 30000}, // 36-bit sample count
        {"d.flac", flacFile(44100, 0), 0},                      // the encoder did not know
        {"e.flac", flacFile(0, 1000), 0},
        {"f.flac", flacFile(44100, 44100ull * 9).left(20), 0}, // cut inside the stream information
        {"g.flac", QByteArray("fLaC") + char(4) + QByteArray(40, '\0'), 0}, // no stream information first
        {"a.wv", roomFor(wavpackFile(44100ull * 185, 9), 185, floor_bps::wavpack), 185},
        {"b.wv", wavpackFile(48000ull * 3, 10), 3},
        {"c.wv", wavpackFile(22000ull * 7, 15, 22000), 7}, // a rate outside the table
        {"d.wv", wavpackFile(0xFFFFFFFFull, 9), 0},        // written to a stream
        {"e.wv", roomFor(wavpackFile(44100ull * 200000, 9), 200000, floor_bps::wavpack), 200000}, // beyond 32 bits of samples
        {"a.ape", apeFile(3990, 10, 1000, 44100), int((9ull * 73728 * 4 + 1000) / 44100)},
        {"b.ape", apeFile(3970, 4, 500, 44100), int((3ull * 73728 * 4 + 500) / 44100)},
        {"c.ape", apeFile(3920, 40, 500, 44100), int((39ull * 73728 + 500) / 44100)},
        {"d.ape", apeFile(3800, 40, 500, 44100, 4000), int((39ull * 73728 + 500) / 44100)},
        {"e.ape", apeFile(3800, 40, 500, 44100), int((39ull * 9216 + 500) / 44100)},
        {"f.ape", apeFile(3990, 0, 0, 44100), 0},
        {"a.tta", roomFor(ttaFile(44100 * 95, 44100), 95, floor_bps::generic), 95},
        {"b.tta", roomFor(id3v2Tag(100) + ttaFile(48000 * 2, 48000), 2, floor_bps::generic), 2},
        {"a.mpc", musepack7File(44100 * 10 / 1152 + 1, 0), 10},
        {"b.mpc", musepack8File(48000 * 20 + 500, 500, 1), 20},
        {"c.mpc", musepack8File(100, 500, 0), 0},
        {"a.aiff", roomFor(aiffFile(44100 * 42, 44100), 42, floor_bps::generic), 42},
        {"b.aif", roomFor(aiffFile(48000 * 5, 48000, true, 3), 5, floor_bps::generic), 5}, // AIFF-C, odd chunks before
        {"c.aiff", aiffFile(44100 * 42, 0), 0},
        {"d.aiff", QByteArray("FORM\0\0\0\4AIFF", 12), 0},
    });
}

TEST(OggLengths, ComeFromTheLastPagesPosition)
{
    expectLengths({
        {"a.ogg", oggFile(vorbisPacket(44100), 44100ull * 217), 217},
        {"b.opus", oggFile(opusPacket(312), 48000ull * 60 + 312), 60},
        {"c.opus", oggFile(opusPacket(3840), 48000ull * 2), 1}, // the pre-skip is not heard
        {"d.opus", oggFile(opusPacket(3840), 100), 0},
        {"e.spx", oggFile(speexPacket(32000), 32000ull * 9), 9},
        {"f.oga", oggFile(vorbisPacket(48000), 48000ull * 3, 40), 3}, // last page beyond the first window
        {"g.ogg", oggFile(vorbisPacket(44100), 44100ull * 5) + QByteArray(100000, '\0'), 5}, // junk after the last page
        {"h.ogg", oggFile(vorbisPacket(44100), 44100ull * 5).chopped(100), 3}, // the last page cut: the one before
        {"i.ogg", oggFile(QByteArray("\x01theora", 7) + QByteArray(40, '\0'), 1000), 0},
        {"j.ogg", oggFile(vorbisPacket(44100), 44100ull * 5, 2, 7) + oggPage(4, 44100ull * 99, 8, "x"), 5},
        {"k.ogg", QByteArray("OggS"), 0},
    });
}

TEST(Mp4AndAsfLengths, ComeFromTheirMovieAndFileHeaders)
{
    expectLengths({
        {"a.m4a", roomFor(mp4File(44100, 44100ull * 241), 241, floor_bps::mp4), 241},
        {"b.m4b", roomFor(mp4File(1000, 1000ull * 36000, 1), 36000, floor_bps::mp4), 36000}, // version 1: 64-bit fields
        {"c.mp4", mp4File(600, 600 * 12, 0, 256, true), 12},
        {"d.m4a", mp4File(0, 1000), 0},
        {"e.m4a", mp4File(44100, 44100ull * 241).chopped(20), 0}, // the movie header cut short
        {"f.m4a", mp4Box("ftyp", "M4A ") + be32(1) + "mdat" + be64(1ull << 40), 0}, // mdat beyond the file
        {"g.aac", mp4File(44100, 44100ull * 8), 8}, // an MP4 file under an .aac name
        {"a.wma", roomFor(asfFile(10000000ull * 183 + 30000000, 3000), 183, floor_bps::generic), 183},
        {"b.wma", asfFile(10000000ull * 60, 0, 300000), 60}, // a cover before the file properties
        {"c.wma", asfFile(1000, 3000), 0},
        {"d.wma", asfFile(10000000ull * 60, 0).left(60), 0},
    });
}

TEST(AdtsLength, CountsTheFrames)
{
    expectLengths({
        {"a.aac", adtsFile(44100 * 12 / 1024, 4), 11}, // 516 frames of 1024 samples at 44.1 kHz
        {"b.aac", adtsFile(48000 * 30 / 2048 + 1, 3, 300, 2), 30},
        {"c.aac", id3v2Tag(5000) + adtsFile(2000, 4) + id3Tag(Id3Fields{}), 46},
        {"d.aac", adtsFile(2000, 4) + QByteArray(50000, '\0'), 46}, // the count stops at what is no frame
        {"e.aac", adtsFile(2000, 13), 0},                           // a reserved rate
        {"f.aac", QByteArray(10000, '\0'), 0},
    });
}

TEST(ModuleLengths, ArePlayTimesAsLibopenmptGivesThem)
{
    expectLengths({
        {"a.mod", protrackerModule(1), 7}, // 64 rows at speed 6, 125 BPM: 7.68 s
        {"b.mod", protrackerModule(4), 30},
        {"c.mod", protrackerModule(4).left(500), 0},
        {"d.it", protrackerModule(2), 15}, // libopenmpt tells a module by its bytes
        {"e.xm", QByteArray(4000, '\0'), 0},
    });
}

TEST(TrailingTags, AreNoAudio)
{
    // Each span as taggers write them, in either order.
    const QByteArray audio(100000, '\x55');
    const std::pair<QByteArray, int64_t> cases[] = {
        {audio, 100000},
        {audio + id3Tag(Id3Fields{}), 100000},
        {audio + apeTag(20000), 100000},
        {audio + apeTag(20000) + id3Tag(Id3Fields{}), 100000},
        {audio + lyrics3Tag("la la") + id3Tag(Id3Fields{}), 100000},
        {audio + lyrics3Tag("la la") + apeTag(100) + id3Tag(Id3Fields{}), 100000},
        {audio + QByteArray("APETAGEX") + QByteArray(24, '\xFF'), 100032}, // a size beyond the file
    };
    MediaFolder folder;
    for (const auto &[bytes, end] : cases) {
        media_file file;
        ASSERT_EQ(file.open(folder.write("t.mp3", bytes).c_str()), media_file::open_result::opened);
        EXPECT_EQ(trailingTagsStart(file), end) << bytes.size();
    }
}

} // namespace
