/*
 * Checks the reading and writing of M3U and PLS playlists, mostly on bytes in memory and in a few
 * tests through real files. The tables pair input with the expected result, and one parameterised
 * body runs for each row. M3U bytes are decoded whole and again in pieces, and both ways must give
 * the same lines. PLS updates change an IniDocument, whose text is compared byte for byte and then
 * decoded again. Several write tests read their result back, so a fault in a reader can also show
 * as a failure there.
 */
#include "core/ini_codec.h"
#include "formats/m3u.h"
#include "formats/pls.h"
#include "platform/native_path.h"

#include "test_folder.h"
#include "unreadable_file.h"

#include <gtest/gtest.h>

using namespace tarvo;
using tarvo::testing::TestFolder;
using tarvo::testing::UnreadableFile;

namespace {

struct M3UCase {
    // Becomes the end of the test's name, so it must be unique in its table and hold only letters,
    // digits and underscores.
    const char *name;
    // A plain literal ends at its first zero byte here, so a row that needs one joins pieces of a
    // given length.
    QByteArray bytes;
    QStringList lines;
};

// The plain tests named M3URead do not clash with this fixture, since its instantiated suite is
// called Cases/M3URead.
class M3URead : public ::testing::TestWithParam<M3UCase> {};

// The lines of bytes that come in pieces (a file read on a worker).
QStringList inPieces(const QByteArray &bytes, const std::vector<qsizetype> &cuts)
{
    QStringList lines;
    // One splitter sees all the pieces, as it has to remember an unfinished line or a CR from one
    // feed to the next.
    M3ULineSplitter splitter;
    const auto add = [&](QByteArrayView line) { lines.append(pathFromNative(line)); };
    qsizetype from = 0;
    // The cuts are offsets from the start of bytes, in rising order and no larger than its size,
    // or a piece would get a negative length. With "/a\r\nb" and a cut at 3, the pieces are "/a\r"
    // and "\nb", and the CR LF must still count as one line end.
    for (const qsizetype cut : cuts) {
        splitter.feed(QByteArrayView(bytes.constData() + from, cut - from), add);
        from = cut;
    }
    splitter.feed(QByteArrayView(bytes.constData() + from, bytes.size() - from), add);
    // Hands over a last line that has no line end, which no feed can know to be complete.
    splitter.finish(add);
    return lines;
}

TEST_P(M3URead, SplitsLinesAsWritten)
{
    const QByteArray &bytes = GetParam().bytes;
    EXPECT_EQ(decodeM3U(bytes), GetParam().lines);
    // Wherever the pieces end (a CR LF, the byte order mark cut in two),
    // and a byte at a time.
    for (qsizetype cut = 0; cut <= bytes.size(); ++cut)
        EXPECT_EQ(inPieces(bytes, {cut}), GetParam().lines) << "cut at " << cut;
    // Three bytes give the cuts 1 and 2, so three pieces of one byte. Empty input gives no cuts
    // and a single empty feed.
    std::vector<qsizetype> every;
    for (qsizetype cut = 1; cut < bytes.size(); ++cut)
        every.push_back(cut);
    EXPECT_EQ(inPieces(bytes, every), GetParam().lines) << "byte by byte";
}

// A line end closes a line and does not open another, so a file ending in CR LF gets no empty last
// entry. In cr_cr_lf the first CR closes "/a.mp3" and the CR LF after it closes an empty line,
// which makes two. In stops_at_zero_byte the length 10 covers "/a.mp3", CR LF and "/b"; the zero
// byte follows, and "/b" still counts as a line.
INSTANTIATE_TEST_SUITE_P(
    Cases, M3URead,
    ::testing::Values(
        M3UCase{"crlf", "/a.mp3\r\n/b.mp3\r\n", {"/a.mp3", "/b.mp3"}},
        M3UCase{"lone_lf", "/a.mp3\n/b.mp3\n", {"/a.mp3", "/b.mp3"}},
        M3UCase{"lone_cr", "/a.mp3\r/b.mp3\r", {"/a.mp3", "/b.mp3"}},
        M3UCase{"mixed_ends", "/a.mp3\r\n/b.mp3\r/c.mp3\n/d.mp3", {"/a.mp3", "/b.mp3", "/c.mp3", "/d.mp3"}},
        M3UCase{"last_line_without_end", "/a.mp3", {"/a.mp3"}},
        M3UCase{"empty_lines_kept", "/a.mp3\r\n\r\n\n/b.mp3\r\n", {"/a.mp3", "", "", "/b.mp3"}},
        M3UCase{"cr_cr_lf", "/a.mp3\r\r\n", {"/a.mp3", ""}},
        M3UCase{"no_trimming", "  /a.mp3 \t\r\n", {"  /a.mp3 \t"}},
        M3UCase{"extended_lines_kept", "#EXTM3U\r\n#EXTINF:10,x\r\n/a.mp3\r\n",
                {"#EXTM3U", "#EXTINF:10,x", "/a.mp3"}},
        M3UCase{"stops_at_zero_byte", QByteArray("/a.mp3\r\n/b", 10) + QByteArray(1, '\0') + "junk\r\n/c.mp3",
                {"/a.mp3", "/b"}},
        M3UCase{"empty_file", "", {}},
        M3UCase{"relative_kept", "music\\a.mp3\r\n", {"music\\a.mp3"}},
        M3UCase{"utf8", "/m/Mot\xc3\xb6rhead.mp3\r\n", {"/m/Motörhead.mp3"}},
        // Not UTF-8: the bytes are kept (and shown as Windows-1252, see below).
        M3UCase{"not_utf8_kept", "C:\\M\xfasica\\\x93Hit\x94.mp3\r\n/ok/\xc3\xa9.mp3\r\n",
                {pathFromNative("C:\\M\xfasica\\\x93Hit\x94.mp3"), QStringLiteral("/ok/é.mp3")}},
        M3UCase{"byte_order_mark_of_the_file_dropped", "\xef\xbb\xbf/a.mp3\r\n/b.mp3\r\n", {"/a.mp3", "/b.mp3"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(M3URead, HugeLineAndGarbageDoNotBreakIt)
{
    QByteArray big(3 * 1024 * 1024, 'x');
    big += "\r\n/a.mp3\r\n";
    const QStringList lines = decodeM3U(big);
    // Fatal on purpose, since lines[0] below needs an entry to exist.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].size(), 3 * 1024 * 1024);
    QByteArray garbage;
    // The values run from 1 to 255 and never reach zero, which would end the reading early: i = 1
    // gives 132, i = 255 gives 1. CR and LF are among them.
    for (int i = 1; i < 100000; ++i)
        garbage.append(char((i * 131) % 255 + 1));
    EXPECT_FALSE(decodeM3U(garbage).isEmpty());
}

TEST(M3UWrite, CrLfAfterEveryLine)
{
    EXPECT_EQ(encodeM3U({"C:\\a.mp3", "D:\\b.mp3"}), QByteArray("C:\\a.mp3\r\nD:\\b.mp3\r\n"));
    EXPECT_EQ(encodeM3U({}), QByteArray());
    // Reading drops one byte order mark at the start of the file, so a first entry that itself
    // begins with U+FEFF comes back whole only if the writer puts a mark before it.
    for (const QStringList &lines : {QStringList{"/a b/c.mp3", "", "/é.mp3"},
                                     // a relative first entry whose name begins with U+FEFF
                                     QStringList{QStringLiteral("\uFEFFa.mp3"), "b.mp3"},
                                     QStringList{QStringLiteral("\uFEFF"), QStringLiteral("\uFEFF")}}) {
        EXPECT_EQ(decodeM3U(encodeM3U(lines)), lines) << lines.join(u'|').toStdString();
        EXPECT_EQ(encodeM3U(decodeM3U(encodeM3U(lines))), encodeM3U(lines));
    }
    // The first three bytes are the file's mark, the next three the name's own character. The
    // literal is split because "\xBFa" would read the a as another hex digit.
    EXPECT_EQ(encodeM3U({QStringLiteral("\uFEFFa")}), QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF" "a\r\n"));
}

// A line that is not UTF-8 names the file of exactly those bytes, also
// where no such file is there now (a disc out of its drive): written back,
// it is the same bytes, and it reads as a Windows program meant it.
TEST(M3URead, LinesThatAreNotUtf8KeepTheirBytes)
{
    // The third line holds 0x81 and 0x8D, which Windows-1252 leaves unassigned, so a round trip
    // through that code page alone could not be relied on to keep them.
    const QByteArray bytes = "/m/caf\xe9.mp3\r\nC:\\M\xfasica\\\x93Hit\x94.mp3\r\n/m/\x81\x8d\xff.mp3\r\n/m/caf\xc3\xa9.mp3\r\n";
    const QStringList lines = decodeM3U(bytes);
    ASSERT_EQ(lines.size(), 4);
    // Each line is judged by itself: this one is valid UTF-8 and decodes as such although the
    // others are not.
    EXPECT_EQ(lines[3], QStringLiteral("/m/café.mp3"));
    EXPECT_EQ(readablePath(lines[1]), QStringLiteral("C:\\Música\\“Hit”.mp3"));
    EXPECT_EQ(encodeM3U(lines), bytes);
    EXPECT_EQ(decodePLS("[playlist]\nFile1=/m/caf\xe9.mp3\nFile2=/m/\xc3\xa8.mp3\nNumberOfEntries=2\n"),
              QStringList({pathFromNative("/m/caf\xe9.mp3"), QStringLiteral("/m/è.mp3")}));
}

TEST(M3UFile, MissingFileRaisesTheOpenError)
{
    TestFolder folder;
    // FAIL returns from the test, so the lines after the catch run only when the read has thrown.
    try {
        readM3UFile(folder.path() + "none.m3u");
        FAIL();
    } catch (const std::exception &) {
    }
    EXPECT_TRUE(writeM3UFile(folder.path() + "x.m3u", {"/a.mp3"}));
    EXPECT_EQ(readM3UFile(folder.path() + "x.m3u"), QStringList({"/a.mp3"}));
}

struct PLSCase {
    const char *name;
    QByteArray bytes;
    QStringList entries;
};

class PLSRead : public ::testing::TestWithParam<PLSCase> {};

TEST_P(PLSRead, ReadsUpToNumberOfEntries)
{
    EXPECT_EQ(decodePLS(GetParam().bytes), GetParam().entries);
}

// Key names match in any case, and numbers above the count are left out. In the absurd rows a
// reader that tried every number up to 2000000000 would take far too long, so the work has to
// follow the keys present.
INSTANTIATE_TEST_SUITE_P(
    Cases, PLSRead,
    ::testing::Values(
        PLSCase{"count_limits", "[playlist]\r\nFile1=/a\r\nFile2=/b\r\nFile3=/c\r\nNumberOfEntries=2\r\n",
                {"/a", "/b"}},
        PLSCase{"no_count_no_entries", "[playlist]\r\nFile1=/a\r\n", {}},
        // A missing key would hand an empty path on, which adds nothing.
        PLSCase{"missing_key_adds_nothing", "[Playlist]\nfile1=/a\nfile3=/c\nnumberofentries=3\n", {"/a", "/c"}},
        PLSCase{"malformed_count", "[playlist]\nFile1=/a\nNumberOfEntries=two\n", {}},
        PLSCase{"other_keys_ignored", "[playlist]\nTitle1=x\nLength1=3\nFile1=/a\nVersion=2\nNumberOfEntries=1\n", {"/a"}},
        PLSCase{"absurd_count", "[playlist]\nFile1=/a\nFile2=/b\nNumberOfEntries=2000000000\n", {"/a", "/b"}},
        PLSCase{"absurd_key_number", "[playlist]\nFile1=/a\nFile2000000000=/z\nNumberOfEntries=2000000000\n",
                {"/a", "/z"}},
        PLSCase{"negative_count", "[playlist]\nFile1=/a\nNumberOfEntries=-4\n", {}},
        PLSCase{"quoted_value", "[playlist]\nFile1=\"/a b.mp3\"\nNumberOfEntries=1\n", {"/a b.mp3"}}),
    [](const auto &info) { return std::string(info.param.name); });

struct PLSUpdateCase {
    const char *name;
    QByteArray before;
    QStringList entries;
    // The exact bytes, so the order of the keys and the line ends count too.
    QByteArray after;
};

class PLSUpdate : public ::testing::TestWithParam<PLSUpdateCase> {};

TEST_P(PLSUpdate, WritesIntoTheFirstPlaylistSectionAndReadsBack)
{
    const PLSUpdateCase &c = GetParam();
    IniDocument doc = IniDocument::parse(c.before);
    writePLSEntries(doc, c.entries);
    EXPECT_EQ(doc.serialize(), c.after);
    EXPECT_EQ(decodePLS(doc.serialize()), c.entries);
}

// A key that exists keeps its place and only its value changes: in the first row NumberOfEntries
// stays second and goes from 1 to 3, with File2 and File3 added behind it. From empty input the
// count comes last.
INSTANTIATE_TEST_SUITE_P(
    Cases, PLSUpdate,
    ::testing::Values(
        // New keys go after the section's last key, before the blank line.
        PLSUpdateCase{"blank_line_and_another_section",
                      "[playlist]\r\nFile1=/1\r\nNumberOfEntries=1\r\n\r\n[other]\r\nkeep=1\r\n",
                      {"/x", "/y", "/z"},
                      "[playlist]\r\nFile1=/x\r\nNumberOfEntries=3\r\nFile2=/y\r\nFile3=/z\r\n\r\n"
                      "[other]\r\nkeep=1\r\n"},
        // Paths a read would trim or unquote are written inside quotes.
        PLSUpdateCase{"paths_with_blanks_or_quotes_at_their_ends", "",
                      {" /lead.mp3", "/trail.mp3 ", "'/q.mp3'"},
                      "[playlist]\r\nFile1=\" /lead.mp3\"\r\nFile2=\"/trail.mp3 \"\r\nFile3=\"'/q.mp3'\"\r\n"
                      "NumberOfEntries=3\r\n"},
        // A second section of the name is neither read nor written.
        PLSUpdateCase{"two_playlist_sections",
                      "[playlist]\r\nFile1=/1\r\nNumberOfEntries=1\r\n[playlist]\r\nFile3=/old\r\n",
                      {"/x", "/y", "/z"},
                      "[playlist]\r\nFile1=/x\r\nNumberOfEntries=3\r\nFile2=/y\r\nFile3=/z\r\n"
                      "[playlist]\r\nFile3=/old\r\n"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(PLSWrite, NewFileLayoutAndKeyByKeyUpdate)
{
    TestFolder folder;
    const QString path = folder.path() + "list.pls";
    ASSERT_TRUE(writePLSFile(path, {"/a.mp3", "/b.mp3"}));
    EXPECT_EQ(folder.read("list.pls"),
              QByteArray("[playlist]\r\nFile1=/a.mp3\r\nFile2=/b.mp3\r\nNumberOfEntries=2\r\n"));

    // Five entries shrink to two here, with a foreign section in front and a foreign key behind.
    folder.write("old.pls", "[other]\r\nkeep=1\r\n[playlist]\r\nFile1=/1\r\nFile2=/2\r\nFile3=/3\r\n"
                            "File4=/4\r\nFile5=/5\r\nNumberOfEntries=5\r\nVersion=2\r\n");
    ASSERT_TRUE(writePLSFile(folder.path() + "old.pls", {"/x", "/y"}));
    const QByteArray bytes = folder.read("old.pls");
    EXPECT_EQ(decodePLS(bytes), QStringList({"/x", "/y"}));
    const IniDocument doc = IniDocument::parse(bytes);
    // The update leaves surplus keys in the file; the count of 2 is what keeps File5 out of the
    // entries.
    EXPECT_EQ(doc.readString("playlist", "File5", ""), "/5");
    EXPECT_EQ(doc.readString("other", "keep", ""), "1");
    EXPECT_EQ(doc.readString("playlist", "Version", ""), "2");
    // Unlike readM3UFile, which throws, this gives an empty list for a missing file.
    EXPECT_EQ(readPLSFile(folder.path() + "missing.pls"), QStringList());
}

// The update keeps the file's other keys, so a file it cannot read is not
// replaced by one holding the entries alone.
TEST(PLSWrite, AnUnreadableFileIsNotReplaced)
{
    TestFolder folder;
    const QByteArray kept = "[other]\r\nkeep=1\r\n[playlist]\r\nFile1=/1\r\nNumberOfEntries=1\r\n";
    const QString path = folder.write("old.pls", kept);
    {
        // Lives only in this block, so it is gone before the file is read again below.
        const UnreadableFile unreadable(path);
        if (!unreadable.unreadable())
            GTEST_SKIP() << "reading cannot be taken away from this process";
        QString error;
        EXPECT_FALSE(writePLSFile(path, {"/x"}, &error));
        EXPECT_EQ(error, "Cannot open file " + path);
    }
    EXPECT_EQ(folder.read("old.pls"), kept);
}

} // namespace
