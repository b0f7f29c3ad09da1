/*
 * Builds small AVI files in memory, writes each to a folder and compares aviLengthSeconds with the
 * seconds worked out by hand. The length is that of the first video stream, length x scale / rate,
 * cut to whole seconds and held to what the file's bytes can last. Files with no usable video
 * stream give 0, as do paths that cannot be read.
 */
#include "length_bound.h"
#include "media_fixtures.h"
#include "video_length.h"

#include <gtest/gtest.h>

using namespace resource;
using namespace resource::fixtures;

namespace {

// Sets just the four fields the length depends on and leaves the others at their defaults.
AviStream stream(const char *type, uint32_t scale, uint32_t rate, uint32_t length)
{
    AviStream s;
    s.type = type;
    s.scale = scale;
    s.rate = rate;
    s.length = length;
    return s;
}

TEST(AviLength, TakesTheFirstVideoStream)
{
    QByteArray truncated = aviFile({stream("vids", 1, 25, 250)}, 0);
    truncated.chop(12); // the movi list
    QByteArray hugeRiff = aviFile({stream("vids", 1, 25, 250)});
    // Bytes 4 to 7 hold the RIFF size. It may overstate the file, since the stream headers are
    // still all there: 10 s.
    putLe32(hugeRiff, 4, 0xFFFFFFF0); // a file cut short after its headers
    QByteArray bigChunk = aviFile({stream("vids", 1, 25, 250)});
    // The first list starts at byte 12, so its size stands at 16. Unlike the RIFF size, this one
    // makes the answer 0.
    putLe32(bigChunk, 16, 0xFFFFFFF0); // hdrl claims more than the file holds
    // 1799 x 1001 / 30000 is 60.03 and gives 60; 249 / 25 is 9.96 and gives 9. The huge product
    // comes near 2^64, beyond a signed 64-bit number. Its bound uses the size of a file with other
    // numbers in the same fields, which is as long.
    const struct {
        const char *what;
        QByteArray bytes;
        int seconds;
    } cases[] = {
        {"250 frames at 25/s", aviFile({stream("vids", 1, 25, 250)}), 10},
        {"NTSC: 1001/30000 scale, 1799 frames", aviFile({stream("vids", 1001, 30000, 1799)}), 60},
        {"sound stream first", aviFile({stream("auds", 1, 44100, 44100 * 99), stream("vids", 1, 10, 50)}), 5},
        {"second video stream ignored", aviFile({stream("vids", 1, 10, 70), stream("vids", 1, 10, 5000)}), 7},
        {"truncated to whole seconds", aviFile({stream("vids", 1, 25, 249)}), 9},
        {"rate 0", aviFile({stream("vids", 1, 0, 250)}), 0},
        {"no video stream", aviFile({stream("auds", 1, 44100, 441000)}), 0},
        {"huge length x scale: what the bytes hold", aviFile({stream("vids", 0xFFFFFFFF, 1, 0xFFFFFFFF)}),
         longestSeconds(aviFile({stream("vids", 1, 1, 1)}).size(), floor_bps::generic)},
        {"movi cut away: headers hold no play time", truncated, 0},
        {"RIFF size beyond the file", hugeRiff, 10},
        {"header list beyond the file", bigChunk, 0},
        {"wave file", waveFile(WaveFormat{}, 100), 0},
        {"twelve bytes", QByteArray("RIFF\x04\0\0\0AVI ", 12), 0},
        {"empty", QByteArray(), 0},
    };
    MediaFolder folder;
    for (const auto &c : cases)
        EXPECT_EQ(aviLengthSeconds(folder.write("clip.avi", c.bytes).c_str()), c.seconds) << c.what;
    // Paths with no file behind them, and a null pointer, give 0 just as an unreadable file does.
    EXPECT_EQ(aviLengthSeconds(folder.path("gone.avi").c_str()), 0);
    EXPECT_EQ(aviLengthSeconds(folder.path("").c_str()), 0);
    EXPECT_EQ(aviLengthSeconds(nullptr), 0);
}

} // namespace
