/*
 * Checks how wave_info_class walks the chunks of a WAVE file to its format and data, and what play
 * time it makes of them. The helpers at the top describe formats, from which the fixtures build
 * files with chunks missing, padded, cut short or wrongly sized. The time comes from the data
 * bytes over the byte rate, or from a fact chunk's sample count for compressed sound. The tests
 * also hold the object to a fresh start on each analysis, since one is used for many files.
 */
#include "media_fixtures.h"
#include "length_bound.h"
#include "wave_info.h"

#include <gtest/gtest.h>

#include <unistd.h>


using namespace resource;
using namespace resource::fixtures;

namespace {

// The defaults come to 44100 x 4 = 176,400 bytes a second, which is why so many cases use that
// much data for one second.
WaveFormat pcm16Stereo() { return WaveFormat{}; }

// At a quarter of the default byte rate, the same 176,400 data bytes last 4 s.
WaveFormat pcm8Mono()
{
    WaveFormat f;
    f.channels = 1;
    f.bytesPerSecond = 44100;
    f.blockAlign = 1;
    f.bitsPerSample = 8;
    return f;
}

// What sox and ffmpeg write for more than two channels or 16 bits.
WaveFormat extensible24Bit6Channels()
{
    WaveFormat f;
    // The tag is a signed 16-bit field, so 0xFFFE is stored, and expected in the cases below, as
    // -2.
    f.formatTag = int16_t(0xFFFE);
    f.channels = 6;
    f.samplesPerSecond = 48000;
    f.bytesPerSecond = 48000 * 18;
    // Six channels of three bytes each.
    f.blockAlign = 18;
    f.bitsPerSample = 24;
    return f;
}

WaveFormat float32Stereo()
{
    WaveFormat f;
    f.formatTag = 3;
    f.bytesPerSecond = 44100 * 8;
    f.blockAlign = 8;
    f.bitsPerSample = 32;
    return f;
}

WaveFormat adpcm()
{
    WaveFormat f;
    f.formatTag = 2;
    // Compressed sound: 176,400 bytes at this rate are 7.9 s, given as 7, where the channels, bits
    // and sampling rate would lead elsewhere.
    f.bytesPerSecond = 22311;
    f.blockAlign = 1024;
    f.bitsPerSample = 4;
    return f;
}

WaveFormat alaw()
{
    WaveFormat f;
    f.formatTag = 6;
    f.channels = 1;
    f.samplesPerSecond = 8000;
    f.bytesPerSecond = 8000;
    f.blockAlign = 1;
    f.bitsPerSample = 8;
    return f;
}

struct WaveCase {
    const char *what;
    QByteArray bytes;
    int duration;
    int formatTag;        // 0: the format chunk was not reached
    // Four characters without a terminator in the object; "" here stands for four zero bytes.
    const char *dataId;   // the last chunk read looking for "data"; "" none
};

// A walk that stops early keeps what it had read: a format without a data chunk leaves the tag at
// 1 and the duration at 0, while a chunk of impossible size leaves its own id behind.
TEST(WaveAnalysis, WalksTheChunksAsTheFileHasThem)
{
    const QByteArray fmt = fmtChunk(pcm16Stereo());
    const QByteArray data = chunk("data", QByteArray(176400, '\0'));
    // The fact chunk's 44100 x 9 + 7 samples give 9 s where the byte rate would give 7, but a
    // count of 0 is passed over for the byte rate. Data claimed for 5 s with bytes for 1 s gives
    // 1. The 5000 empty chunks fill only 40,000 bytes, yet the walk ends before the format behind
    // them, so a file of tiny chunks cannot hold it up for long.
    const std::vector<WaveCase> cases = {
        {"16-bit stereo, 176400 data bytes", waveFile(pcm16Stereo(), 176400), 1, 1, "data"},
        {"8-bit mono, same RIFF size", riffFile("WAVE", {fmtChunk(pcm8Mono()), data}), 4, 1, "data"},
        {"ADPCM without a fact chunk: its byte rate", waveFile(adpcm(), 176400), 7, 2, "data"},
        {"ADPCM: the fact chunk's samples", riffFile("WAVE", {fmtChunk(adpcm()), chunk("fact", le32(44100 * 9 + 7)), chunk("data", QByteArray(176400, 0))}), 9, 2, "data"},
        {"A-law at its byte rate", riffFile("WAVE", {fmtChunk(alaw()), chunk("data", QByteArray(8000 * 5, 0))}), 5, 6, "data"},
        {"a fact chunk of 0 (a writer that could not go back)", riffFile("WAVE", {fmtChunk(alaw()), chunk("fact", le32(0)), chunk("data", QByteArray(8000 * 5, 0))}), 5, 6, "data"},
        {"an odd chunk and its pad byte before data",
         riffFile("WAVE", {fmt, chunk("LIST", QByteArray("INFOISFT\x05\0\0\0abcd", 17)) + '\0', data}), 1, 1, "data"},
        {"an odd chunk whose pad byte was left out",
         riffFile("WAVE", {fmt, chunk("LIST", QByteArray("INFOISFT\x05\0\0\0abcd", 17)), data}), 1, 1, "data"},
        {"LIST chunk between fmt and data",
         riffFile("WAVE", {fmt, chunk("LIST", QByteArray("INFOISFT\x04\0\0\0abc", 15)), data}), 1, 1, "data"},
        {"odd chunk before fmt skipped by exactly its size",
         riffFile("WAVE", {chunk("junk", "abc"), fmt, data}), 1, 1, "data"},
        {"longer fmt chunk: the rest is skipped",
         riffFile("WAVE", {fmtChunk(pcm16Stereo(), 2), data}), 1, 1, "data"},
        {"RIFF AVI: no fmt chunk at the top", aviFile({AviStream{}}), 0, 0, ""},
        {"extensible, six channels of 24 bits",
         riffFile("WAVE", {fmtChunk(extensible24Bit6Channels(), 24), chunk("data", QByteArray(48000 * 18 * 2, 0))}),
         2, -2, "data"},
        {"32-bit float", waveFile(float32Stereo(), 44100 * 8 * 3), 3, 3, "data"},
        {"a cover before the data is no audio",
         riffFile("WAVE", {fmt, chunk("id3 ", QByteArray(500000, 'c')), data}), 1, 1, "data"},
        {"data size 0 (written to a pipe): the data runs to the end",
         riffFile("WAVE", {fmt, chunk("data", QByteArray(176400 * 2, 0), 0)}), 2, 1, "data"},
        {"data beyond the end of a file cut short",
         riffFile("WAVE", {fmt, chunk("data", QByteArray(176400, 0), 176400 * 5)}), 1, 1, "data"},
        {"thousands of empty chunks before fmt end the walk",
         riffFile("WAVE", {QByteArray("junk\0\0\0\0", 8).repeated(5000), fmt, data}),
         0, 0, ""},
        {"WAVE without RIFF is taken",
         QByteArray("RIFX") + waveFile(pcm16Stereo(), 176400).mid(4), 1, 1, "data"},
        {"neither RIFF nor WAVE", QByteArray("RIFXxxxxAVI ") + fmt + data, 0, 0, ""},
        {"no data chunk", riffFile("WAVE", {fmt}), 0, 1, ""},
        {"chunk size 0xFFFFFFFF before fmt", riffFile("WAVE", {chunk("junk", "abcd", 0xFFFFFFFF), fmt}), 0, 0, ""},
        {"chunk size 0xFFFFFFFF before data",
         riffFile("WAVE", {fmt, chunk("junk", "abcd", 0xFFFFFFFF), data}), 0, 1, "junk"},
        {"format chunk cut short", waveFile(pcm16Stereo(), 0).left(30), 0, 0, ""},
        {"header only", QByteArray("RIFF\x04\0\0\0WAVE", 12), 0, 0, ""},
        {"eleven bytes", QByteArray("RIFF\x04\0\0\0WAV", 11), 0, 0, ""},
        {"empty file", QByteArray(), 0, 0, ""},
        {"zero bytes per second", riffFile("WAVE", {fmtChunk([] {
                                                         // A rate of 0 must not be divided by: the format and
                                                         // the data chunk are found, and the duration stays
                                                         // 0.
                                                         WaveFormat f;
                                                         f.bytesPerSecond = 0;
                                                         return f;
                                                     }()),
                                                     data}),
         0, 1, "data"},
    };
    MediaFolder folder;
    // Shared by all the cases, so a field not cleared between two files would fail the later one.
    wave_info_class wave;
    for (const WaveCase &c : cases) {
        const std::string path = folder.write("case.wav", c.bytes);
        wave.analyse(path.c_str());
        EXPECT_EQ(wave.duration, c.duration) << c.what;
        EXPECT_EQ(wave.formatTag, c.formatTag) << c.what;
        // The length is given because the ids have no terminator, and so that the four zero bytes
        // are compared as well.
        const std::string dataId = *c.dataId ? std::string(c.dataId, 4) : std::string(4, '\0');
        EXPECT_EQ(std::string(wave.dataChunkId, 4), dataId) << c.what;
        // The path is kept even when nothing in the file could be read.
        EXPECT_EQ(wave.path, path) << c.what;
    }
}

TEST(WaveAnalysis, FillsTheFormatFields)
{
    MediaFolder folder;
    wave_info_class wave;
    wave.analyse(folder.write("a.wav", waveFile(adpcm(), 1000)).c_str());
    EXPECT_EQ(std::string(wave.riffId, 4), "RIFF");
    // The RIFF size leaves out its own first eight bytes: 4 for "WAVE", 24 for the format chunk
    // and 1008 for the data chunk make 1036.
    EXPECT_EQ(wave.riffSize, 1036u);
    EXPECT_EQ(std::string(wave.formType, 4), "WAVE");
    // The format chunk's id stays here after the walk has moved on, as the data chunk's id has a
    // field of its own.
    EXPECT_EQ(std::string(wave.chunkId, 4), "fmt ");
    EXPECT_EQ(wave.formatChunkSize, 16u);
    EXPECT_EQ(wave.channels, 2);
    EXPECT_EQ(wave.samplesPerSecond, 44100u);
    EXPECT_EQ(wave.bytesPerSecond, 22311u);
    EXPECT_EQ(wave.blockAlign, 1024);
    EXPECT_EQ(wave.bitsPerSample, 4);
    EXPECT_EQ(wave.formatName(), "Microsoft ADPCM");
}

TEST(WaveAnalysis, StartsEveryAnalysisEmpty)
{
    MediaFolder folder;
    wave_info_class wave;
    wave.analyse(folder.write("a.wav", waveFile(pcm16Stereo(), 176400)).c_str());
    // Makes sure there is something to clear before the failing files are tried.
    ASSERT_EQ(wave.duration, 1);
    // A missing file, an empty name and a file that ends after its first four bytes: each must
    // wipe the one-second result, whichever step it fails at.
    for (const std::string &other : {folder.path("missing.wav"), folder.path(""),
                                     folder.write("b.wav", QByteArray("RIFF"))}) {
        wave.analyse(other.c_str());
        EXPECT_EQ(wave.duration, 0) << other;
        EXPECT_EQ(wave.riffSize, 0u) << other;
        EXPECT_EQ(wave.formatTag, 0) << other;
        EXPECT_EQ(wave.bytesPerSecond, 0u) << other;
    }
    // A null pointer clears the path too, so the name of the file before does not stay.
    wave.analyse(nullptr);
    EXPECT_EQ(wave.path, "");
}

TEST(WaveAnalysis, StopsAtAFormatChunkSmallerThanItsFields)
{
    // The 16 format bytes reach into the data chunk; going back is no skip.
    MediaFolder folder;
    wave_info_class wave;
    QByteArray fmt = fmtChunk(pcm16Stereo());
    // Overwrites the chunk's size, which follows its four-byte id, with 8, while the sixteen
    // format bytes stay in place.
    putLe32(fmt, 4, 8);
    wave.analyse(folder.write("a.wav", riffFile("WAVE", {fmt, chunk("data", QByteArray(64, 0))})).c_str());
    // The fields are read before the size ends the walk, so the tag is there though no data chunk
    // is reached.
    EXPECT_EQ(wave.formatTag, 1);
    EXPECT_EQ(wave.duration, 0);
}

TEST(WaveAnalysis, BoundsADurationByTheBytes)
{
    // The data chunk counts only as far as the file goes: a sparse file of
    // 4 GB holds it whole, but no more than 4 GB hold at 2 kbit/s.
    MediaFolder folder;
    wave_info_class wave;
    WaveFormat f;
    // At one byte a second the claimed data would last 4,294,967,280 s, about twice what a 32-bit
    // int holds.
    f.bytesPerSecond = 1;
    const std::string path =
        folder.write("a.wav", riffFile("WAVE", {fmtChunk(f), chunk("data", "", 0xFFFFFFF0)}, 0xFFFFFFF0));
    // The RIFF size does not count the eight bytes before it, so the full file is that much
    // longer.
    ASSERT_EQ(::truncate(path.c_str(), 0xFFFFFFF0 + 8), 0);
    wave.analyse(path.c_str());
    EXPECT_EQ(wave.duration, longestSeconds(int64_t(0xFFFFFFF0) + 8, floor_bps::generic));
}

TEST(WaveFormatNames, CoverTheTable)
{
    // The tags are signed, so -1 is 0xFFFF and -2 is 0xFFFE, the extensible format, which has no
    // name of its own here. Like 0 and 85 it gets the common fallback.
    const std::pair<int16_t, const char *> names[] = {
        {1, "PCM"},           {2, "Microsoft ADPCM"}, {6, "ITU G7.11 A-Law"}, {7, "ITU G7.11 u-Law"},
        {17, "IMA ADPCM"},    {20, "ITU G.723 ADPCM"}, {49, "GSM 6.10"},      {64, "ITU G.721 ADPCM"},
        {80, "MPEG"},         {-1, "Experimental"},   {0, "Not Recogonized"}, {85, "Not Recogonized"},
        {-2, "Not Recogonized"}};
    for (const auto &[tag, name] : names)
        EXPECT_EQ(wave_info_class::formatNameOf(tag), name) << tag;
}

} // namespace
