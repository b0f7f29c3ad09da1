/*
 * Checks the MPEG reader from a single 32-bit header word up to a whole file with its ID3 tag.
 * decodeMpegHeader judges one word, findMpegHeader looks for the first acceptable word in a
 * buffer, and mpeg_info_class::analyse applies both rules to a file read in pieces, then tests
 * whether the frame fits. The tag is read independently of the frame, so either can be present
 * without the other. analyse returns false when there is no file to look at, while a file without
 * a frame gives true and version 0.
 */
#include "media_fixtures.h"
#include "mpeg_info.h"

#include <gtest/gtest.h>

#include <random>
#include <sys/stat.h>

using namespace resource;
using namespace resource::fixtures;

namespace {

// MPEG-1 Layer III, 128 kbit/s, 44100 Hz, joint stereo, original, no CRC.
constexpr uint32_t kMp3Header = 0xFFFB9064;

// The search as the byte-by-byte reading does it: every window in turn.
int64_t naiveSearch(const QByteArray &bytes)
{
    // The last window starts four bytes before the end. A buffer shorter than four bytes has no
    // window and gives -1.
    for (int i = 0; i + 4 <= bytes.size(); ++i) {
        const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData()) + i;
        // The bytes are joined with the first one highest, as the header is stored. The unsigned
        // pointer keeps bytes from 0x80 up from being sign-extended into the higher bits.
        const uint32_t word = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
        mpeg_header header;
        if (decodeMpegHeader(word, bytes.size(), header))
            return i;
    }
    return -1;
}

// Version 3 stands for MPEG-2.5. The numbers in the rows marked invalid are filler and are not
// compared.
struct HeaderCase {
    const char *what;
    uint32_t word;
    bool valid;
    int version, layer, samplingRate, bitRate, frameLength;
};

class DecodeHeader : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(DecodeHeader, GivesTheTablesValues)
{
    const HeaderCase &c = GetParam();
    mpeg_header h;
    EXPECT_EQ(decodeMpegHeader(c.word, 4000000, h), c.valid) << c.what;
    if (!c.valid)
        return;
    EXPECT_EQ(h.version, c.version) << c.what;
    EXPECT_EQ(h.layer, c.layer) << c.what;
    EXPECT_EQ(h.samplingRate, c.samplingRate) << c.what;
    EXPECT_EQ(h.bitRate, c.bitRate) << c.what;
    EXPECT_EQ(h.frameLength, c.frameLength) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Words, DecodeHeader,
    ::testing::Values(
        HeaderCase{"MPEG-1 L3 128k 44.1k", 0xFFFB9064, true, 1, 3, 44100, 128, 417},
        HeaderCase{"padding bit adds one byte", 0xFFFB9264, true, 1, 3, 44100, 128, 418},
        HeaderCase{"MPEG-2 L3 index 9 is 80k", 0xFFF39064, true, 2, 3, 22050, 80, 522},
        HeaderCase{"MPEG-2.5 L3 8k at 8000 Hz", 0xFFE31864, true, 3, 3, 8000, 8, 144},
        HeaderCase{"MPEG-1 L1 index 14 is 448k", 0xFFFFE464, true, 1, 1, 48000, 448, 1344},
        HeaderCase{"MPEG-1 L2 index 13 is 320k", 0xFFFDD864, true, 1, 2, 32000, 320, 1440},
        HeaderCase{"MPEG-2 L1 index 9 is 144k", 0xFFF79064, true, 2, 1, 22050, 144, 940},
        HeaderCase{"MPEG-2 L2 index 14 is 160k", 0xFFF5E464, true, 2, 2, 24000, 160, 960},
        HeaderCase{"free format", 0xFFFB0064, false, 0, 0, 0, 0, 0},
        HeaderCase{"bit-rate index 15", 0xFFFBF064, false, 0, 0, 0, 0, 0},
        HeaderCase{"reserved version", 0xFFEB9064, false, 0, 0, 0, 0, 0},
        HeaderCase{"reserved layer", 0xFFF99064, false, 0, 0, 0, 0, 0},
        HeaderCase{"reserved sampling rate", 0xFFFB9C64, false, 0, 0, 0, 0, 0},
        HeaderCase{"ten sync bits only", 0xFFDB9064, false, 0, 0, 0, 0, 0}));

TEST(DecodeHeader, TakesTheFlagsAsStoredAndTheDurationFromTheWholeSize)
{
    mpeg_header h;
    ASSERT_TRUE(decodeMpegHeader(kMp3Header, 4000000, h));
    EXPECT_EQ(h.channelMode, 1);
    EXPECT_EQ(h.copyright, 0);
    EXPECT_EQ(h.original, 1);
    // This is the stored bit, not a yes or no: 1 goes with a header that has no CRC.
    EXPECT_EQ(h.protection, 1);
    EXPECT_EQ(h.padding, 0);
    // 4000000 bytes * 8 / 128000 bit/s = 250 s.
    EXPECT_EQ(h.duration, 250);
    // Sizes beyond what 32 bits multiplied by 8 hold still divide right.
    ASSERT_TRUE(decodeMpegHeader(kMp3Header, int64_t(1) << 31, h));
    // 2147483648 * 8 / 128000 = 134217.7, cut to whole seconds.
    EXPECT_EQ(h.duration, 134217);
    EXPECT_FALSE(decodeMpegHeader(kMp3Header, 5, h)) << "files under 6 bytes have no header";
}

TEST(FindMpegHeader, AgreesWithTheWindowByWindowSearch)
{
    // The fixed seed gives the same buffers on each run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 2000; ++round) {
        QByteArray bytes(int(random() % 64), '\0');
        for (char &b : bytes) {
            // mostly header-like bytes, so that near misses are common
            const unsigned r = random() % 8;
            // Three in eight bytes are 0xFF and two in eight have their top three bits set. One
            // after the other they form the 11 sync bits, so many windows get past the sync test
            // and are decided by the later fields.
            b = char(r < 3 ? 0xFF : r < 5 ? 0xE0 | (random() & 0x1F) : random() & 0xFF);
        }
        const int64_t found =
            findMpegHeader(reinterpret_cast<const unsigned char *>(bytes.constData()), size_t(bytes.size()));
        // Under 6 bytes decodeMpegHeader refuses any word because of the size, so the naive search
        // says nothing about the buffer. The result is then compared with itself, which puts no
        // demand on those lengths.
        ASSERT_EQ(found, bytes.size() >= 6 ? naiveSearch(bytes) : found) << bytes.toHex().constData();
    }
}

class MpegAnalysis : public ::testing::Test {
protected:
    // genreName looks its text up in this table, which must be filled before a genre can be named.
    MpegAnalysis() { mpeg.fillGenreNames(); }
    MediaFolder folder;
    mpeg_info_class mpeg;
};

TEST_F(MpegAnalysis, ReadsTheFirstFrameOfAFourMegabyteFile)
{
    const std::string path = folder.write("song.mp3", mpegFile(kMp3Header, 4000000));
    ASSERT_TRUE(mpeg.analyse(path.c_str()));
    EXPECT_EQ(mpeg.path, path);
    EXPECT_EQ(mpeg.fileSize, 4000000);
    EXPECT_EQ(mpeg.duration, 250);
    EXPECT_EQ(mpeg.version, 1);
    EXPECT_EQ(mpeg.layer, 3);
    EXPECT_EQ(mpeg.bitRate, 128);
    EXPECT_EQ(mpeg.samplingRate, 44100);
    EXPECT_EQ(mpeg.channelMode, 1);
    EXPECT_EQ(mpeg.copyright, 0);
    EXPECT_EQ(mpeg.original, 1);
    EXPECT_EQ(mpeg.protection, 1);
    EXPECT_EQ(mpeg.frameLength, 417);
    EXPECT_EQ(mpeg.versionText(), "1.0");
    EXPECT_EQ(mpeg.layerText(), "3");
    EXPECT_EQ(mpeg.channelModeText(), "Joint Stereo");
    EXPECT_EQ(mpeg.copyrightText(), "No");
    EXPECT_EQ(mpeg.originalText(), "Yes");
    // -1 means that no tag was found. It lies outside the range of a genre byte, so it cannot be
    // confused with a stored value.
    EXPECT_EQ(mpeg.genre, -1);
    EXPECT_EQ(mpeg.genreName(), "");
}

struct SearchCase {
    const char *what;
    QByteArray bytes;
    int version;     // 0: no frame reported
    int frameLength;
};

TEST_F(MpegAnalysis, SearchesAndFitsAsTheFileDemands)
{
    QByteArray late = mpegFile(kMp3Header, 100000, 1000);
    QByteArray skipFree = mpegFile(0xFFFB0064, 100000, 10); // free format first
    // The valid header replaces four bytes in place, so the size stays 100000. The free-format
    // word at offset 10 is refused and the search moves on to offset 20.
    skipFree.replace(20, 4, headerBytes(kMp3Header));
    QByteArray noFitThenValid = mpegFile(kMp3Header, 2000, 1700); // 300 bytes left: no fit
    // A frame fits when the bytes from its header to the end of the file, less the frame length,
    // leave at least 1. Without a CRC 2 is added first, so 416 bytes are enough there, while a
    // protected frame needs 418.
    QByteArray protectedFit = mpegFile(0xFFFA9064, 418, 0);         // CRC flag 0: 418 - 417 >= 1
    QByteArray protectedShort = mpegFile(0xFFFA9064, 417, 0);       // 417 - 417 < 1
    QByteArray unprotectedFit = mpegFile(kMp3Header, 416, 0);       // 416 - 417 + 2 >= 1
    QByteArray unprotectedShort = mpegFile(kMp3Header, 415, 0);
    // A zero word is no header, which leaves the one written at 496 as the first to be found. It
    // occupies the last four of the 500 bytes.
    QByteArray lastWindow = mpegFile(0, 500, 0);
    lastWindow.replace(496, 4, headerBytes(0xFFE31864)); // MPEG-2.5 8k: frame 144, no fit
    const std::vector<SearchCase> cases = {
        {"5 bytes: no frame", QByteArray::fromHex("FFFB906400"), 0, 0},
        {"6 bytes FF FB 90 64 00 00: the frame does not fit", QByteArray::fromHex("FFFB90640000"), 0, 0},
        {"header after 1000 bytes of other data", late, 1, 417},
        {"free-format header skipped", skipFree, 1, 417},
        {"a header that does not fit ends the search", noFitThenValid, 0, 0},
        {"protected frame that just fits", protectedFit, 1, 417},
        {"protected frame one byte short", protectedShort, 0, 0},
        {"unprotected frame fits with the CRC allowance", unprotectedFit, 1, 417},
        {"unprotected frame two bytes short", unprotectedShort, 0, 0},
        {"header in the last window found but too short", lastWindow, 0, 0},
        {"no header at all", QByteArray(70000, '\x12'), 0, 0},
    };
    for (const SearchCase &c : cases) {
        const std::string path = folder.write("case.mp3", c.bytes);
        // The result is true for the cases without a frame as well, since it reports on the file
        // and not on its content.
        ASSERT_TRUE(mpeg.analyse(path.c_str())) << c.what;
        EXPECT_EQ(mpeg.version, c.version) << c.what;
        EXPECT_EQ(mpeg.frameLength, c.frameLength) << c.what;
        EXPECT_EQ(mpeg.fileSize, c.bytes.size()) << c.what;
        if (c.version == 0) {
            EXPECT_EQ(mpeg.duration, 0) << c.what;
            EXPECT_EQ(mpeg.bitRate, 0) << c.what;
            EXPECT_EQ(mpeg.samplingRate, 0) << c.what;
            EXPECT_EQ(mpeg.layer, 0) << c.what;
            EXPECT_EQ(mpeg.channelMode, 0) << c.what;
            EXPECT_EQ(mpeg.original, 0) << c.what;
            EXPECT_EQ(mpeg.versionText(), "Unknown") << c.what;
        } else {
            // The cases with a frame all run at 128 kbit/s. The whole file counts, including bytes
            // ahead of the header: 100000 * 8 / 128000 gives 6.
            EXPECT_EQ(mpeg.duration, c.bytes.size() * 8 / 128000) << c.what;
        }
    }
}

TEST_F(MpegAnalysis, FindsTheSameHeaderWhateverTheReadSizes)
{
    // Headers straddling every seam between small reads.
    for (int offset = 0; offset < 40; ++offset) {
        QByteArray bytes = mpegFile(kMp3Header, 1200, offset);
        // At offset 0 this is the header's own first byte, which is 0xFF already. At offset 1 the
        // first window reads FF FF FB 90, which has the sync bits but the refused bit-rate index
        // 15, so the search must advance by one byte and not skip past the real header.
        bytes[offset / 2] = char(0xFF); // a false start before the header
        const std::string path = folder.write("seam.mp3", bytes);
        for (size_t first : {size_t(1), size_t(3), size_t(4), size_t(5), size_t(7)}) {
            // The first read takes the varied size and later ones 11 bytes, so the seams fall at
            // different places in the header as the offset grows.
            mpeg.setReadSizes(first, 11);
            ASSERT_TRUE(mpeg.analyse(path.c_str()));
            EXPECT_EQ(mpeg.version, 1) << "offset " << offset << " first read " << first;
            EXPECT_EQ(mpeg.duration, 0) << "1200 bytes at 128k";
        }
    }
}

TEST_F(MpegAnalysis, ReadsTheTagItself)
{
    Id3Fields fields;
    // The field is 30 bytes long, and the text ends at the first zero. The album below fills all
    // 30 and has no zero to end it.
    fields.title = QByteArray("Song") + QByteArray(26, '\0');
    fields.artist = "Band  ";
    fields.album = QByteArray(30, 'A');
    fields.year = "1999";
    fields.comment = "nice";
    fields.genre = 60;
    std::string path = folder.write("tagged.mp3", mpegFile(kMp3Header, 5000) + id3Tag(fields));
    ASSERT_TRUE(mpeg.analyse(path.c_str()));
    EXPECT_EQ(mpeg.title, "Song");
    EXPECT_EQ(mpeg.artist, "Band  ") << "trailing blanks are kept";
    EXPECT_EQ(mpeg.album, std::string(30, 'A'));
    EXPECT_EQ(mpeg.year, "1999");
    EXPECT_EQ(mpeg.comment, "nice");
    EXPECT_EQ(mpeg.genre, 60);
    EXPECT_EQ(mpeg.genreName(), "Top 40");
    EXPECT_EQ(mpeg.version, 1) << "the tag does not hide the frame";

    fields.genre = 255;
    // 200 zero bytes hold no sync bits, so what is found here comes from the tag alone.
    path = folder.write("none.mp3", QByteArray(200, '\0') + id3Tag(fields));
    ASSERT_TRUE(mpeg.analyse(path.c_str()));
    EXPECT_EQ(mpeg.genre, 255) << "255 is a genre byte, not the absence of a tag";
    EXPECT_EQ(mpeg.genreName(), "");
    EXPECT_EQ(mpeg.title, "Song") << "the tag is read without a frame";

    // Shorter than a tag: "TAG" at the start is no tag.
    path = folder.write("short.mp3", id3Tag(fields).left(127));
    ASSERT_TRUE(mpeg.analyse(path.c_str()));
    // The cut tag still carries genre 255 and a title, so -1 and an empty title show that it was
    // not read and that the previous file's values are gone.
    EXPECT_EQ(mpeg.genre, -1);
    EXPECT_EQ(mpeg.title, "");
}

TEST_F(MpegAnalysis, ForgetsTheLastFileWhenThereIsNone)
{
    Id3Fields fields;
    fields.title = "Old";
    const std::string path = folder.write("a.mp3", mpegFile(kMp3Header, 5000) + id3Tag(fields));
    ASSERT_TRUE(mpeg.analyse(path.c_str()));
    ASSERT_EQ(mpeg.title, "Old");

    // A missing name, the bare folder path and an empty string must all clear what the tagged file
    // left behind.
    for (const std::string &missing : {folder.path("gone.mp3"), folder.path(""), std::string()}) {
        EXPECT_FALSE(mpeg.analyse(missing.c_str()));
        EXPECT_EQ(mpeg.path, "");
        EXPECT_EQ(mpeg.title, "");
        EXPECT_EQ(mpeg.genre, -1);
        EXPECT_EQ(mpeg.fileSize, 0);
        EXPECT_EQ(mpeg.version, 0);
    }
    EXPECT_FALSE(mpeg.analyse(nullptr));
    // The names are not part of a file's results. Clearing them with the rest would leave later
    // files without genre texts.
    EXPECT_EQ(mpeg.genreNames.size(), 111u) << "the genre table survives";
}

TEST_F(MpegAnalysis, TakesAFolderForNoFileAndAnUnreadableFileForAnEmptyOne)
{
    ::mkdir(folder.path("album.mp3").c_str(), 0700);
    EXPECT_FALSE(mpeg.analyse(folder.path("album.mp3").c_str()));

    const std::string path = folder.write("locked.mp3", mpegFile(kMp3Header, 5000));
    ::chmod(path.c_str(), 0);
    // A process with root rights can open the file in spite of its mode, and then the case cannot
    // be set up. Trying the open tests this directly.
    if (FILE *f = std::fopen(path.c_str(), "rb")) {
        std::fclose(f);
        GTEST_SKIP() << "running with rights that read any file";
    }
    // The file exists, so the answer is true, unlike for a missing one, but size and version stay
    // 0 because nothing could be read.
    EXPECT_TRUE(mpeg.analyse(path.c_str()));
    EXPECT_EQ(mpeg.fileSize, 0);
    EXPECT_EQ(mpeg.version, 0);
}

TEST(MpegTexts, NameEveryCode)
{
    mpeg_info_class mpeg;
    const char *versions[] = {"Unknown", "1.0", "2.0", "2.5"};
    for (int v = 0; v < 4; ++v) {
        // The texts are worked out from the public fields on each call, so a code can be set
        // directly without analysing a file.
        mpeg.version = v;
        EXPECT_EQ(mpeg.versionText(), versions[v]);
    }
    // The header has two bits for the mode, which gives 0 to 3. The value 4 checks what happens
    // beyond them.
    const char *modes[] = {"Stereo", "Joint Stereo", "Dual Channel", "Single Channel", "Unknown"};
    for (int m = 0; m < 5; ++m) {
        mpeg.channelMode = uint8_t(m);
        EXPECT_EQ(mpeg.channelModeText(), modes[m]);
    }
    mpeg.fillGenreNames();
    ASSERT_EQ(mpeg.genreNames.size(), 111u);
    // The table ends at 110, so 111 is the first number past it. Both 111 and -1 must give an
    // empty text and not reach outside the table.
    const std::pair<int, const char *> genres[] = {
        {0, "Blues"}, {29, "Jazz Funk"}, {30, "Fusion"}, {40, "Alt.Rock"}, {60, "Top 40"},
        {67, "Psychadelic"}, {81, "Folk/Rock"}, {84, "Fusion"}, {110, "Satire"}, {111, ""}, {-1, ""}};
    for (const auto &[number, name] : genres) {
        mpeg.genre = number;
        EXPECT_EQ(mpeg.genreName(), name) << number;
    }
}

} // namespace
