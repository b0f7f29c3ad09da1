// Lengths are asked for on every click, so none may read a file to its
// end: on 4 GB sparse files, of zeros or a type's own headers with zeros
// behind them, every reader of the type table reads a few megabytes at most.
#include "audio_fixtures.h"
#include "dispatch.h"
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
    WaveFormat pcm;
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
    };
    const auto it = starts.find(type);
    return it == starts.end() ? QByteArray() : it->second;
}

TEST(BoundedLength, ReadsLittleOfAHugeFile)
{
    constexpr off_t kHuge = off_t(4) << 30;
    constexpr uint64_t kBudget = 16u << 20;
    MediaFolder folder;
    for (const FileTypeRow &row : fileTypeTable()) {
        if (!row.length || std::string(row.extension) == "CDA")
            continue;
        for (const bool zeros : {true, false}) {
            const std::string what = std::string(row.extension) + (zeros ? " of zeros" : " with its headers");
            const QByteArray start = zeros ? QByteArray() : headerOf(row.extension);
            ASSERT_TRUE(zeros || !start.isEmpty()) << what << ": no header given";
            const std::string path = folder.write(std::string("huge.") + row.extension, start);
            ASSERT_EQ(::truncate(path.c_str(), kHuge), 0) << what;
            const uint64_t before = media_file::bytesReadInThread();
            const int seconds = mediaDuration(path.c_str());
            EXPECT_LE(media_file::bytesReadInThread() - before, kBudget) << what;
            EXPECT_GE(seconds, 0) << what;
            ::unlink(path.c_str());
        }
    }
}

} // namespace
