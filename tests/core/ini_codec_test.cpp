/*
 * Checks reading and writing of INI text at the level of bytes and lines. Documents are parsed
 * from byte arrays, read or changed, and where writing is tested compared with the exact bytes
 * expected or parsed again. Writes must leave unrelated lines, spelling and line ends alone, and
 * what was written must read back the same up to the reader's length limit. Batch writes are held
 * to the result of single writes.
 */
#include "core/ini_codec.h"
#include "platform/native_path.h"

#include <gtest/gtest.h>

using tarvo::IniDocument;
using tarvo::parseIniInteger;
using tarvo::pathFromNative;

namespace {

struct ReadCase {
    const char *name;
    QByteArray file;
    const char *section;
    const char *key;
    // std::nullopt means the key was not found, which differs from a key with an empty value. A
    // null and an empty QString compare equal, so QString() stands for "k=" here.
    std::optional<QString> expected;
};

class IniRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(IniRead, ReturnsValueAsReaderSeesIt)
{
    const ReadCase &c = GetParam();
    const IniDocument doc = IniDocument::parse(c.file);
    EXPECT_EQ(doc.value(QString::fromLatin1(c.section), QString::fromLatin1(c.key)), c.expected);
}

// Quotes go only as a matching pair around the whole value, and blanks inside them survive. In
// long_run_of_blanks the 9000 blanks must go before the length limit applies, or the "v" behind
// them would be lost.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniRead,
    ::testing::Values(
        ReadCase{"plain", "[Settings]\r\nA=1\r\n", "Settings", "A", QStringLiteral("1")},
        ReadCase{"case_insensitive_names", "[SETTINGS]\nsearchmode=2\n", "Settings", "SearchMode",
                 QStringLiteral("2")},
        ReadCase{"blanks_trimmed", "[s]\n  key  =   spaced value  \n", "s", "key",
                 QStringLiteral("spaced value")},
        ReadCase{"double_quotes_dropped", "[s]\nk=\"  quoted \"\n", "s", "k", QStringLiteral("  quoted ")},
        ReadCase{"single_quotes_dropped", "[s]\nk='x'\n", "s", "k", QStringLiteral("x")},
        ReadCase{"unpaired_quote_kept", "[s]\nk=\"x\n", "s", "k", QStringLiteral("\"x")},
        ReadCase{"mixed_quotes_kept", "[s]\nk=\"x'\n", "s", "k", QStringLiteral("\"x'")},
        ReadCase{"empty_value", "[s]\nk=\n", "s", "k", QString()},
        ReadCase{"missing_key", "[s]\nk=1\n", "s", "other", std::nullopt},
        ReadCase{"key_in_other_section", "[a]\nk=1\n[b]\n", "b", "k", std::nullopt},
        ReadCase{"first_duplicate_key_wins", "[s]\nk=1\nk=2\n", "s", "k", QStringLiteral("1")},
        // Only the first section of a name counts, as for keys() and writes.
        ReadCase{"duplicate_section_ignored", "[s]\na=1\n[t]\n[s]\nb=2\na=3\n", "s", "b", std::nullopt},
        ReadCase{"lone_cr_line_ends", "[s]\rk=v\r", "s", "k", QStringLiteral("v")},
        ReadCase{"last_line_without_end", "[s]\nk=v", "s", "k", QStringLiteral("v")},
        ReadCase{"equals_in_value", "[s]\nk=a=b\n", "s", "k", QStringLiteral("a=b")},
        ReadCase{"key_before_any_section", "k=1\n[s]\n", "s", "k", std::nullopt},
        ReadCase{"utf8_value", "[s]\nk=Mot\xc3\xb6rhead\n", "s", "k", QStringLiteral("Motörhead")},
        // Quotes and blanks are taken off before the value is cut to 2047.
        ReadCase{"long_quoted_value", "[s]\nk=\"" + QByteArray(9000, 'x') + "\"\n", "s", "k",
                 QString(2047, u'x')},
        ReadCase{"long_run_of_blanks", "[s]\nk=" + QByteArray(9000, ' ') + "v\n", "s", "k",
                 QStringLiteral("v")}),
    [](const auto &info) { return std::string(info.param.name); });

// The value is unquoted here, so the limit is tested apart from the removal of quotes.
TEST(IniRead, ValueIsCutTo2047Characters)
{
    const QByteArray longValue(5000, 'x');
    const IniDocument doc = IniDocument::parse("[s]\nk=" + longValue + "\n");
    EXPECT_EQ(doc.value("s", "k")->size(), 2047);
}

TEST(IniRead, BinaryGarbageReadsAsDefaults)
{
    QByteArray garbage;
    // 7919 is odd, so i * 7919 runs through every byte value once in each 256 steps: 0x00, 0xEF,
    // 0xDE and so on. The 4096 bytes therefore include NUL, line ends, brackets and invalid UTF-8.
    for (int i = 0; i < 4096; ++i)
        garbage.append(char((i * 7919) & 0xFF));
    const IniDocument doc = IniDocument::parse(garbage);
    // The defaults differ in type and text, so both readers are shown to fall back rather than
    // return something found in the noise.
    EXPECT_EQ(doc.readInteger("Settings", "SearchMode", 0), 0);
    EXPECT_EQ(doc.readString("Settings", "LastDir", "def"), "def");
}

struct IntCase {
    const char *text;
    std::optional<int> expected;
};

class IniInteger : public ::testing::TestWithParam<IntCase> {};

TEST_P(IniInteger, Parses)
{
    EXPECT_EQ(parseIniInteger(QString::fromLatin1(GetParam().text)), GetParam().expected)
        << GetParam().text;
}

// Hex digits fill 32 bits and are then taken as signed: $FFFFFFFF is -1, and a minus sign in front
// turns that into 1. Decimal numbers get no such wrap, so 2147483648 is refused, as is $1FFFFFFFF,
// which needs 33 bits. The smallest int is written as -2147483647 - 1 because 2147483648 does not
// fit an int.
INSTANTIATE_TEST_SUITE_P(Cases, IniInteger,
                         ::testing::Values(IntCase{"12", 12}, IntCase{"-5", -5}, IntCase{"+7", 7},
                                           IntCase{"$FF", 255}, IntCase{"0x000080", 128},
                                           IntCase{"0X1a", 26}, IntCase{"$FFFFFFFF", -1},
                                           IntCase{"2147483647", 2147483647},
                                           IntCase{"2147483648", std::nullopt},
                                           IntCase{"-2147483648", int(-2147483647 - 1)},
                                           IntCase{"-$80000000", int(-2147483647 - 1)},
                                           IntCase{"-$FFFFFFFF", 1}, IntCase{"-0x7FFFFFFF", -2147483647},
                                           IntCase{"", std::nullopt}, IntCase{"yes", std::nullopt},
                                           IntCase{"12abc", std::nullopt}, IntCase{"$", std::nullopt},
                                           IntCase{"0x", std::nullopt}, IntCase{"1.5", std::nullopt},
                                           IntCase{"$1FFFFFFFF", std::nullopt}));

// Where a value is well formed, the default passed is the opposite of the expected result, so a
// reader that just returned its default would fail. The malformed "yes" is read with both defaults
// for the same reason.
TEST(IniTypes, BooleansReadAsWholeNumbers)
{
    const IniDocument doc = IniDocument::parse("[s]\na=0\nb=2\nc=yes\nd=1\n");
    EXPECT_FALSE(doc.readBool("s", "a", true));
    EXPECT_TRUE(doc.readBool("s", "b", false));
    EXPECT_FALSE(doc.readBool("s", "c", false)); // malformed: the default
    EXPECT_TRUE(doc.readBool("s", "c", true));
    EXPECT_TRUE(doc.readBool("s", "d", false));
    EXPECT_TRUE(doc.readBool("s", "missing", true));
}

struct WriteCase {
    const char *name;
    QByteArray before;
    const char *section;
    const char *key;
    const char *value;
    QByteArray after;
};

class IniWrite : public ::testing::TestWithParam<WriteCase> {};

// Compares the whole serialized file, so a stray change to a comment, a blank line or a line end
// fails as surely as a wrong value.
TEST_P(IniWrite, ChangesOnlyWhatItMust)
{
    const WriteCase &c = GetParam();
    IniDocument doc = IniDocument::parse(c.before);
    doc.writeString(QString::fromLatin1(c.section), QString::fromLatin1(c.key),
                    QString::fromUtf8(c.value));
    EXPECT_EQ(doc.serialize(), c.after);
}

// New keys go behind the last key of their section, before the blank line that parts it from the
// next. New lines follow the file's line ends, with one exception: in
// cr_line_end_before_empty_lf_line a lone CR before the empty LF line would merge with it into a
// single line end, so the new line ends in CRLF.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniWrite,
    ::testing::Values(
        WriteCase{"new_file", "", "Settings", "LastDir", "/music/", "[Settings]\r\nLastDir=/music/\r\n"},
        WriteCase{"update_keeps_spelling_and_neighbours", "; note\r\n[Settings]\r\nlastdir=/a/\r\nX=1\r\n",
                  "settings", "LastDir", "/b/", "; note\r\n[Settings]\r\nlastdir=/b/\r\nX=1\r\n"},
        WriteCase{"append_to_section_before_next", "[a]\r\nk=1\r\n\r\n[b]\r\nz=2\r\n", "a", "n", "3",
                  "[a]\r\nk=1\r\nn=3\r\n\r\n[b]\r\nz=2\r\n"},
        WriteCase{"append_section_to_file_without_final_newline", "[a]\r\nk=1", "b", "n", "3",
                  "[a]\r\nk=1\r\n[b]\r\nn=3\r\n"},
        WriteCase{"lf_file_stays_lf", "[a]\nk=1\n", "a", "n", "2", "[a]\nk=1\nn=2\n"},
        WriteCase{"cr_line_end_before_empty_lf_line", "[a]\rk=1\n\n[b]\r", "a", "n", "2",
                  "[a]\rk=1\nn=2\r\n\n[b]\r"},
        WriteCase{"first_duplicate_updated", "[a]\nk=1\nk=2\n", "a", "k", "9", "[a]\nk=9\nk=2\n"},
        // Names lose blanks and tabs only, whether read from the file or asked for.
        WriteCase{"name_as_sections_lists_it", "[\vs]\nk=1\n", "\vs", "k", "2", "[\vs]\nk=2\n"},
        WriteCase{"name_asked_with_blanks", "[s]\nk=1\n", " s\t", "\tk ", "2", "[s]\nk=2\n"},
        // A read would drop the blanks or the quotes: they go inside quotes.
        WriteCase{"blanks_around_value_quoted", "[a]\nk=1\n", "a", "k", " x  ", "[a]\nk=\" x  \"\n"},
        WriteCase{"enclosing_quotes_quoted", "[a]\n", "a", "n", "'q'", "[a]\nn=\"'q'\"\n"},
        // A line break would start a section or key of its own.
        WriteCase{"line_breaks_become_blanks", "[a]\r\n", "a", "n", "x\r\n[b]\nk=1", "[a]\r\nn=x  [b] k=1\r\n"},
        // After a key that begins with "[", a "]" would make the line a section header.
        WriteCase{"bracket_after_bracketed_key_becomes_blank", "[a]\n[k=1\nz=2\n", "a", "[k", "x]",
                  "[a]\n[k=\"x \"\nz=2\n"},
        WriteCase{"bracket_after_new_bracketed_key_becomes_blank", "[a]\nz=2\n", "a", "[n", "]",
                  "[a]\nz=2\n[n=\" \"\n"},
        WriteCase{"key_of_second_duplicate_section_goes_to_first", "[a]\nk=1\n[b]\n[a]\nn=2\n", "a", "n", "3",
                  "[a]\nk=1\nn=3\n[b]\n[a]\nn=2\n"}),
    [](const auto &info) { return std::string(info.param.name); });

// Covers values that a plain "key=value" line would not bring back, such as outer blanks and
// enclosing quotes.
TEST(IniWrite, EveryValueReadsBackAsWritten)
{
    // The long value has 3000 letters and a blank at the end, so it needs quotes and also exceeds
    // the limit; the reader must drop the quotes and then keep 2047 letters.
    const QString values[] = {"", " ", "  lead", "trail\t", "\"both\"", "'single'", "\"", "'x\"",
                              "\"\"", "a=b", "  \"q\"  ", QString(3000, u'y') + u' ', "M\u00f6t\u00f6rhead "};
    for (const QString &v : values) {
        IniDocument doc = IniDocument::parse("[s]\nk=old\n");
        // The first write replaces an existing line and the second appends one, as the two could
        // treat quotes differently.
        doc.writeString("s", "k", v);
        doc.writeString("s", "n", v);
        const IniDocument back = IniDocument::parse(doc.serialize());
        // The default "-" is not among the values, so a lost key cannot pass for an empty one.
        // left(2047) leaves the short values whole.
        EXPECT_EQ(back.readString("s", "k", "-"), v.left(2047)) << v.toStdString();
        EXPECT_EQ(back.readString("s", "n", "-"), v.left(2047)) << v.toStdString();
    }
}

TEST(IniWrite, BatchInsideTheFileKeepsTheLinesBehindItReachable)
{
    IniDocument doc = IniDocument::parse("[a]\nk=1\n\n[b]\nz=2\n");
    // "K" updates the line "k=1" in place and keeps its spelling. "n" is new, and "N" later in the
    // same batch overwrites it, so one line "n=3" comes out, ahead of "m=2".
    doc.writeStrings("a", {{"n", "1"}, {"K", "9"}, {"m", "2"}, {"N", "3"}});
    EXPECT_EQ(doc.serialize(), QByteArray("[a]\nk=9\nn=3\nm=2\n\n[b]\nz=2\n"));
    EXPECT_EQ(doc.readString("a", "n", ""), "3");
    EXPECT_EQ(doc.readString("b", "z", ""), "2");
    // The batch added two lines in front of section b. These writes would land on the wrong lines
    // if positions noted before the batch were still in use.
    doc.writeString("b", "z", "5");
    doc.writeString("b", "y", "6");
    doc.writeString("a", "o", "7");
    EXPECT_EQ(doc.serialize(), QByteArray("[a]\nk=9\nn=3\nm=2\no=7\n\n[b]\nz=5\ny=6\n"));
    EXPECT_EQ(doc.keys("b"), QStringList({"z", "y"}));
}

// Takes writeString() called for one pair after another as the measure: writeStrings() must give
// the same bytes and the same key order, for a short and a long batch.
TEST(IniWrite, BatchGivesWhatKeyByKeyWritesGive)
{
    QList<IniDocument::KeyValue> large;
    for (int i = 1; i <= 150; ++i)
        large.append({QStringLiteral("File%1").arg(i), QStringLiteral("/m/%1.mp3").arg(i)});
    // Differs from File3 only in case. In the large batch it replaces that entry's value.
    large.append({QStringLiteral("FILE3"), QStringLiteral("/again.mp3")});
    large.append({QStringLiteral("K"), QStringLiteral("9")});
    // Leaves the last four pairs: File149, File150, FILE3 and K. Here FILE3 is a new key, while K
    // still updates the "k" already in the file.
    const QList<IniDocument::KeyValue> small = large.mid(148);
    // The second file's lines end in a lone CR, with an empty LF line.
    for (const QByteArray before : {QByteArray("[a]\r\nk=1\r\n\r\n[b]\r\nz=2\r\n"),
                                    QByteArray("[a]\rk=1\n\n[b]\rz=2\r")}) {
        for (const QList<IniDocument::KeyValue> &batch : {small, large}) {
            IniDocument oneByOne = IniDocument::parse(before);
            for (const auto &[key, value] : batch)
                oneByOne.writeString("a", key, value);
            IniDocument atOnce = IniDocument::parse(before);
            atOnce.writeStrings("a", batch);
            EXPECT_EQ(atOnce.serialize(), oneByOne.serialize());
            EXPECT_EQ(atOnce.keys("a"), oneByOne.keys("a"));
            EXPECT_EQ(atOnce.readString("a", "file3", ""), batch.size() > 3 ? "/again.mp3" : "");
            EXPECT_EQ(atOnce.readString("a", "File150", ""), "/m/150.mp3");
            EXPECT_EQ(atOnce.readString("b", "z", ""), "2");
            // A write to the section behind the batch, read back from the serialized bytes, shows
            // that later lines are still found where they now stand.
            atOnce.writeString("b", "y", "6");
            EXPECT_EQ(IniDocument::parse(atOnce.serialize()).readString("b", "y", ""), "6");
        }
    }
}

// Starts from an empty document, so the first write must create the section and the rest must find
// it again.
TEST(IniWrite, ManyAppendedKeysReadBack)
{
    IniDocument doc;
    for (int i = 1; i <= 1000; ++i)
        doc.writeString("playlist", QStringLiteral("File%1").arg(i), QStringLiteral("/m/%1.mp3").arg(i));
    doc.writeInteger("playlist", "NumberOfEntries", 1000);
    const IniDocument back = IniDocument::parse(doc.serialize());
    EXPECT_EQ(back.readString("playlist", "File1", ""), "/m/1.mp3");
    // Section and key are asked for in another case than they were written.
    EXPECT_EQ(back.readString("PLAYLIST", "file1000", ""), "/m/1000.mp3");
    EXPECT_EQ(back.readInteger("playlist", "NumberOfEntries", 0), 1000);
    // The 1000 File keys and NumberOfEntries.
    EXPECT_EQ(back.keys("playlist").size(), 1001);
}

// A path whose name is not UTF-8 is kept as its bytes, the rest of the file
// as it was.
TEST(IniWrite, PathsThatAreNotUtf8KeepTheirBytes)
{
    IniDocument doc = IniDocument::parse("[Settings]\r\nName=Zo\xc3\xab\r\n");
    // The byte 0xFA cannot occur in valid UTF-8. The QString made from it has to carry that byte
    // along so that writing can restore it.
    const QString folder = pathFromNative("/m/M\xfasica/");
    doc.writeString("Settings", "LastDir", folder);
    EXPECT_EQ(doc.serialize(), QByteArray("[Settings]\r\nName=Zo\xc3\xab\r\nLastDir=/m/M\xfasica/\r\n"));
    const IniDocument back = IniDocument::parse(doc.serialize());
    EXPECT_EQ(back.readString("Settings", "LastDir", ""), folder);
    // The odd byte in one line must not change how the others are decoded: this name is still read
    // as UTF-8.
    EXPECT_EQ(back.readString("Settings", "Name", ""), QStringLiteral("Zoë"));
}

} // namespace

namespace {

// A name whose line begins with a byte order mark: what keys() and
// sections() list is what value() finds, also with blanks behind the mark.
TEST(IniRead, NamesThatBeginWithAByteOrderMarkAreListedAsTheyAreFound)
{
    // The second key ends in half a UTF-8 sequence.
    const IniDocument doc =
        IniDocument::parse("[s]\n\xEF\xBB\xBF\tk=1\n\xEF\xBB\xBF\t\xC8=3\n[\xEF\xBB\xBF t]\nz=2\n");
    const QStringList keys = doc.keys("s");
    // An assertion that ends the test, since keys[0] and keys[1] are used next and must exist.
    ASSERT_EQ(keys.size(), 2);
    // Asks with the name just as keys() listed it. If listing and lookup trimmed or decoded names
    // differently, the key would be listed yet not found.
    EXPECT_EQ(doc.value("s", keys[0]), QStringLiteral("1"));
    EXPECT_EQ(doc.value("s", keys[1]), QStringLiteral("3"));
    const QStringList sections = doc.sections();
    ASSERT_EQ(sections.size(), 2);
    EXPECT_EQ(doc.value(sections[1], "z"), QStringLiteral("2"));
}

} // namespace
