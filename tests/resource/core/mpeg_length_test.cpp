// MPEG lengths of files as encoders and taggers write them: the tags
// around the audio, the frame counts of VBR files, the frame the dialog
// shows.
#include "audio_fixtures.h"
#include "media_fixtures.h"
#include "mpeg_info.h"

#include <gtest/gtest.h>

using namespace resource;
using namespace resource::fixtures;

namespace {

// A Layer III frame of MPEG-1 takes 144 x bit rate / sampling rate bytes, rounded down: 144 x
// 128000 / 44100 = 417.9, hence 417.
constexpr uint32_t k128k = 0xFFFB9064;  // MPEG-1 Layer III, 128 kbit/s, 44.1 kHz: 417 bytes
constexpr uint32_t k320k = 0xFFFBE064;  // the same at 320 kbit/s: 1044 bytes
// Half the samples a frame, so the factor is 72: 72 x 80000 / 22050 = 261.2, hence 261.
constexpr uint32_t kMpeg2 = 0xFFF39064; // MPEG-2 Layer III, 80 kbit/s, 22.05 kHz: 261 bytes

struct MpegCase {
    const char *what;
    QByteArray bytes;
    // Whole seconds, rounded down.
    int duration;
    int bitRate;      // of the frame the dialog shows
    int samplingRate;
};

// Frames, not bytes, make the time: 500 frames of 1152 samples at 44.1 kHz last 13.06 s whatever
// their bit rate. In the cases without a counting header, 500 small and 1500 large frames last 52
// s, where all their bytes at the first frame's 128 kbit/s would give 110 s.
TEST(MpegLength, KeepsToTheAudioAndItsFrameCounts)
{
    const QByteArray cbr = mpegFrames(k128k, 417, 1000); // 417,000 bytes: 26.06 s
    // The Xing count of 0x7FFFFFFF stands before 52,617 bytes, which last 13 s at 32 kbit/s. The
    // false header at byte 500 asks for a next frame at 1544, but the real ones start at 999 and
    // 1416, so nothing follows it. The tag in the last case claims 268,435,455 bytes of a file of
    // 4,180; its ten frames last 0.26 s.
    const std::vector<MpegCase> cases = {
        {"frames only", cbr, 26, 128, 44100},
        {"a cover in an ID3v2 tag is no audio", id3v2Tag(286000) + cbr, 26, 128, 44100},
        {"ID3v2.4 with its footer", id3v2Tag(5000, 4, true) + cbr, 26, 128, 44100},
        {"two tags in front", id3v2Tag(300) + id3v2Tag(700) + cbr, 26, 128, 44100},
        {"ID3v1, APE and Lyrics3 at the end are no audio",
         cbr + lyrics3Tag(QByteArray(20000, 'l')) + apeTag(50000) + id3Tag(Id3Fields{}), 26, 128, 44100},
        {"Xing frame count of a VBR file",
         id3v2Tag(1000) + xingFrame(k128k, 417, 500) + mpegFrames(k320k, 1044, 500), 13, 320, 44100},
        {"Info frame of a CBR file", xingFrame(k128k, 417, 1000) + cbr, 26, 128, 44100},
        {"a Xing count beyond what the bytes can hold is cut to them",
         xingFrame(k128k, 417, 0x7FFFFFFF) + mpegFrames(k320k, 1044, 50), 13, 320, 44100},
        {"a file cut short: the frames its bytes hold",
         xingFrame(k128k, 417, 8000, "Xing", 8000 * 1044) + mpegFrames(k320k, 1044, 2000), 52, 320, 44100},
        {"VBRI frame count", vbriFrame(k128k, 417, 500) + mpegFrames(k320k, 1044, 500), 13, 320, 44100},
        {"VBR with no header that counts: the frames are counted",
         mpegFrames(k128k, 417, 500) + mpegFrames(k320k, 1044, 1500), 52, 128, 44100},
        {"VBR counted past damage in the middle",
         mpegFrames(k128k, 417, 500) + QByteArray(3000, '\x11') + mpegFrames(k320k, 1044, 1500), 52, 128, 44100},
        {"audio after 300 KB of other bytes: those are no audio",
         id3v2Tag(100) + QByteArray(300000, '\x11') + cbr, 26, 128, 44100},
        {"a lone header in the first 256 KiB gives way to frames after them",
         headerBytes(k320k) + QByteArray(270000, '\x11') + cbr, 26, 128, 44100},
        {"MPEG-2 frames of 576 samples", mpegFrames(kMpeg2, 261, 2000), 52, 80, 22050},
        {"a false header in other data is passed over",
         QByteArray(500, '\x11') + headerBytes(k320k) + QByteArray(495, '\x11') + cbr, 26, 128, 44100},
        {"a tag that claims the whole file is no tag",
         QByteArray("ID3\x03\0\0\x7F\x7F\x7F\x7F", 10) + mpegFrames(k128k, 417, 10), 0, 128, 44100},
    };
    MediaFolder folder;
    // One object and one file name serve all the cases, so anything left over from the case before
    // would show in the next.
    mpeg_info_class mpeg;
    for (const MpegCase &c : cases) {
        // The fields checked below mean something only after an analysis that succeeded.
        ASSERT_TRUE(mpeg.analyse(folder.write("case.mp3", c.bytes).c_str())) << c.what;
        EXPECT_EQ(mpeg.duration, c.duration) << c.what;
        EXPECT_EQ(mpeg.bitRate, c.bitRate) << c.what;
        EXPECT_EQ(mpeg.samplingRate, c.samplingRate) << c.what;
        EXPECT_EQ(mpeg.layer, 3) << c.what;
        // The size is that of the whole file, with the tags that the duration leaves out.
        EXPECT_EQ(mpeg.fileSize, c.bytes.size()) << c.what;
    }
}

TEST(MpegLength, TrueFrameSizes)
{
    const std::tuple<uint32_t, int, int> cases[] = {
        {k128k, 417, 1152},
        {k128k | 0x200, 418, 1152}, // padding
        {kMpeg2, 261, 576},
        {0xFFFFE464, 448, 384},  // MPEG-1 Layer I, 448 kbit/s, 48 kHz: 112 slots of 4 bytes
        {0xFFFD9064, 522, 1152}, // Layer II, 160 kbit/s
    };
    for (const auto &[word, bytes, samples] : cases) {
        mpeg_header h;
        ASSERT_TRUE(decodeMpegHeader(word, 1000000, h)) << word;
        EXPECT_EQ(mpegFrameBytes(h), bytes) << std::hex << word;
        EXPECT_EQ(mpegSamplesPerFrame(h), samples) << std::hex << word;
    }
}

} // namespace
