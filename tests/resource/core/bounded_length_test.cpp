// Lengths are asked for on every click, so none may read a file to its
// end: on 4 GB sparse files, of zeros or a type's own headers with zeros
// behind them, every reader of the type table reads a few megabytes at most.
#include "audio_fixtures.h"
#include "container_fixtures.h"
#include "dispatch.h"
#include "length_bound.h"
#include "media_file.h"
#include "media_fixtures.h"
#include "tables.h"

#include <gtest/gtest.h>

#include <map>
#include <unistd.h>

using namespace resource;
using namespace resource::fixtures;

namespace {

// The start of a file of each type, as its writer would begin it.
QByteArray headerOf(const std::string &type)
{
    // Left at its defaults, this is the 44.1 kHz 16-bit stereo format; the WAV entry pairs it with
    // a data chunk that claims 0xFFFFFFF0 bytes and holds none.
    WaveFormat pcm;
    // Built on the first call and kept, since the test asks once for each type. The keys are
    // extensions without the dot, spelled as the type table has them. Entries cut with left() end
    // inside their headers, so once the file is stretched a reader that follows the sizes there
    // runs on into zeros.
    static const std::map<std::string, QByteArray> starts = {
        {"AAC", adtsFile(50)},
        {"MP1", mpegFrames(0xFFFF9064, 384, 20)},
        {"MP2", mpegFrames(0xFFFD9064, 522, 20)},
        {"MP3", id3v2Tag(3000) + mpegFrames(0xFFFB9064, 417, 20)},
        {"MP4", mp4File(600, 6000).left(40)},
        {"WMA", asfFile(10000000, 0).left(40)},
        {"WAV", riffFile("WAVE", {fmtChunk(pcm), chunk("data", "", 0xFFFFFFF0)})},
        {"IT", protrackerModule(2)},
        {"MOD", protrackerModule(2)},
        {"XM", xmFile(XmFields{})},
        {"S3M", s3mFile(S3mFields{})},
        {"AVI", aviFile({AviStream{}})},
        {"FLAC", flacFile(44100, 0)},
        {"OGG", oggPage(2, 0, 1, vorbisPacket(44100))},
        {"OGA", oggPage(2, 0, 1, vorbisPacket(44100))},
        {"OPUS", oggPage(2, 0, 1, opusPacket(312))},
        {"M4A", mp4File(600, 6000).left(40)},
        {"M4B", mp4File(600, 6000).left(40)},
        {"WV", wavpackFile(0xFFFFFFFF, 9)},
        {"APE", apeFile(3990, 0, 0, 44100)},
        {"AIFF", aiffFile(0, 44100).left(30)},
        {"AIF", aiffFile(0, 44100).left(30)},
        {"MPC", musepack8File(0, 0, 0).left(6)},
        {"TTA", ttaFile(0xFFFFFFFF, 44100)},
        {"SPX", oggPage(2, 0, 1, speexPacket(32000))},
        {"MID", midiFile(0, 96, {midiNote(0) + midiEnd(960)})},
        {"MKA", matroskaFile(-1, 1000000, {{0, {0, 20}}}, true)},
        {"WEBM", matroskaFile(-1, 1000000, {{0, {0, 20}}}, true)},
        {"MKV", matroskaFile(-1, 1000000, {{0, {0, 20}}}, true)},
        {"MOV", mp4File(600, 6000).left(40)},
        {"M4V", mp4File(600, 6000).left(40)},
        {"M4R", mp4File(600, 6000).left(40)},
        {"3GP", mp4File(600, 6000).left(40)},
        {"OGV", oggPage(2, 0, 1, vorbisPacket(44100))},
        {"AIFC", aiffFile(0, 44100, true).left(30)},
        {"CAF", cafFile(44100, 4, 1, 1000, -1, {}, true)},
        {"AC3", ac3Frames(20)},
        {"DTS", dtsFrames(20)},
        {"AMR", amrFile(20)},
        {"DSF", dsfFile(2822400, 0, 1000)},
        {"DFF", dffFile(2822400, 2, 1000)},
        {"TS", transportStream(0, 45000, 10)},
        {"M2TS", transportStream(0, 45000, 10, 4, true)},
    };
    const auto it = starts.find(type);
    // A type without an entry gives an empty array, which the test reports by name. A new row with
    // a length reader therefore needs a header in this map.
    return it == starts.end() ? QByteArray() : it->second;
}

TEST(BoundedLength, ReadsLittleOfAHugeFile)
{
    // 4,294,967,296 bytes. The cast comes before the shift because 4 << 30 does not fit a 32-bit
    // int.
    constexpr off_t kHuge = off_t(4) << 30;
    // 16,777,216 bytes, 1/256 of the file: room for a search at both ends, far too little for a
    // walk through the whole.
    constexpr uint64_t kBudget = 16u << 20;
    MediaFolder folder;
    for (const FileTypeRow &row : fileTypeTable()) {
        // Rows without a length reader have nothing to measure.
        if (!row.length || std::string(row.extension) == "CDA")
            continue;
        // Zeros alone test the search for a first header; a real header gets the reader past that
        // search and into the walk behind it.
        for (const bool zeros : {true, false}) {
            const std::string what = std::string(row.extension) + (zeros ? " of zeros" : " with its headers");
            const QByteArray start = zeros ? QByteArray() : headerOf(row.extension);
            // Only the pass with headers can fail here, as the pass of zeros starts empty on
            // purpose.
            ASSERT_TRUE(zeros || !start.isEmpty()) << what << ": no header given";
            const std::string path = folder.write(std::string("huge.") + row.extension, start);
            // truncate() lengthens the file here: the new part reads as zeros and, where the file
            // system keeps holes, takes no disk space.
            ASSERT_EQ(::truncate(path.c_str(), kHuge), 0) << what;
            // Taken just before the call and subtracted after it, so that reads for earlier types
            // do not count against this one's budget.
            const uint64_t before = media_file::bytesReadInThread();
            const int seconds = mediaDuration(path.c_str());
            EXPECT_LE(media_file::bytesReadInThread() - before, kBudget) << what;
            // What length such a file has is not the point; 0 is fine, and only a negative one, as
            // from an overflow, fails.
            EXPECT_GE(seconds, 0) << what;
            ::unlink(path.c_str());
        }
    }
}

// Headers that claim more than their bytes can hold give what the bytes
// hold at the format's floor, and never the 32-bit limit.
TEST(BoundedLength, LyingHeadersGiveWhatTheBytesHold)
{
    // At one byte a second the 50,000 data bytes of k.wav would last 50,000 s. At a floor of 2
    // kbit/s, which is 250 bytes a second, they last about 200 s, and that is the answer wanted.
    WaveFormat trickle;
    trickle.bytesPerSecond = 1;
    QByteArray avi = aviFile({AviStream{"vids", 0xFFFFFFFF, 1, 0xFFFFFFFF}});
    // The extension in the name picks the reader, so it has to fit the bytes beside it.
    const struct {
        const char *name;
        QByteArray bytes;
        // The lowest rate granted to the format; the lower it is, the longer the play time that
        // longestSeconds allows for the same bytes.
        uint32_t floor;
    } cases[] = {
        {"a.flac", flacFile(1, 0xFFFFFFFFFull, 4000), floor_bps::flac},
        {"b.opus", oggFile(opusPacket(0), 0x3FFFFFFFFFFFFFFFull), floor_bps::ogg},
        {"c.ogg", oggFile(vorbisPacket(1), 0xFFFFFFFFFFull, 20), floor_bps::ogg},
        {"d.m4a", mp4File(1, 0xFFFFFFFFull), floor_bps::mp4},
        {"e.wma", asfFile(~0ull >> 1, 0), floor_bps::generic},
        {"f.wv", wavpackFile(0xFFFFFFFFFEull, 0) + QByteArray(5000, 0), floor_bps::wavpack},
        {"g.ape", apeFile(3990, 0xFFFFFFFF, 1, 1), floor_bps::ape},
        {"h.tta", ttaFile(0xFFFFFFF0, 1) + QByteArray(50000, 0), floor_bps::generic},
        {"i.mpc", musepack7File(0xFFFFFFFF, 3), floor_bps::musepack},
        {"j.aiff", aiffFile(0xFFFFFFFF, 1) + QByteArray(50000, 0), floor_bps::generic},
        {"k.wav", waveFile(trickle, 50000), floor_bps::generic},
        {"l.avi", avi, floor_bps::generic},
    };
    MediaFolder folder;
    for (const auto &c : cases) {
        // The path that write() returns lives to the end of this statement, long enough for the
        // pointer taken from it.
        const int seconds = mediaDuration(folder.write(c.name, c.bytes).c_str());
        // Needed beside the comparison below, which would also hold if reader and bound both gave
        // 0.
        EXPECT_GT(seconds, 0) << c.name;
        // The bound is worked out from the size of the whole file, headers included, and must be
        // met exactly: a reader that gives up on an absurd header fails as surely as one that
        // believes it.
        EXPECT_EQ(seconds, longestSeconds(c.bytes.size(), c.floor)) << c.name;
    }
}

} // namespace
