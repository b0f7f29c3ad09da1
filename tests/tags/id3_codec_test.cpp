// The ID3v1 codec over bytes: what other writers produce reads right, and
// what Tarvo writes is the standard layout byte for byte.
#include "tag_fixtures.h"
#include "tags/id3_codec.h"

#include <gtest/gtest.h>

using namespace tarvo;
using tarvo::testing::RawTag;
using tarvo::testing::slot;

namespace {

// One row of the decoding table; name only labels a failure, and expected is compared as a whole
// record.
struct DecodeCase {
    const char *name;
    QByteArray bytes;
    Id3Tag expected;
};

// A plain char literal turns into a QString as UTF-8, where a lone \xE9 is malformed; this maps
// each byte to the character of the same number.
QString latin1(const char *s) { return QString::fromLatin1(s); }

// Decoding ends a field at its first zero byte and trims nothing: with blank filler, "Song" comes
// back with 26 blanks, 4 + 26 = 30. Literals holding a zero carry an explicit length, as they
// would otherwise stop at it. In the last row 7 + 21 + 2 bytes fill the comment slot, and the
// final 7 is dropped with everything else after the first zero. Rows that give no genre expect
// 255.
TEST(Id3Codec, DecodesTagsOfOtherWriters)
{
    const DecodeCase cases[] = {
        {"each slot ends at its own zero byte",
         RawTag{"Song", "Band", "", "1999", "", 17}.bytes(),
         {"Song", "Band", "", "1999", "", 17}},
        {"blank padding is kept for callers to trim",
         RawTag{"Song", "Band", "Album", "2001", "Note", 0, ' '}.bytes(),
         {"Song" + QString(26, ' '), "Band" + QString(26, ' '), "Album" + QString(25, ' '),
          "2001", "Note" + QString(26, ' '), 0}},
        {"a zero inside a slot ends that field only",
         RawTag{QByteArray("Ab\0cd", 5), "X", QByteArray("\0\0Hidden", 8), "19", "c"}.bytes(),
         {"Ab", "X", "", "19", "c", 255}},
        {"full slots have no terminator",
         RawTag{QByteArray(30, 'T'), QByteArray(30, 'A'), QByteArray(30, 'L'), "2024",
                QByteArray(30, 'C'), 111}
             .bytes(),
         {QString(30, 'T'), QString(30, 'A'), QString(30, 'L'), "2024", QString(30, 'C'), 111}},
        {"ISO-8859-1 letters",
         RawTag{"Caf\xE9", "M\xFCller", "\xC5r", "", "\xA9", 60}.bytes(),
         {latin1("Caf\xE9"), latin1("M\xFCller"), latin1("\xC5r"), "", latin1("\xA9"), 60}},
        {"the comment slot is 30 bytes; no track number is taken out",
         RawTag{"t", "a", "b", "y", QByteArray("Comment", 7) + QByteArray(21, '\0') + QByteArray("\0\x07", 2)}
             .bytes(),
         {"t", "a", "b", "y", "Comment", 255}},
    };
    for (const DecodeCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Stops at a row whose bytes are not one whole tag, before the codec is blamed for it.
        ASSERT_EQ(c.bytes.size(), kId3TagSize);
        Id3Tag tag;
        EXPECT_TRUE(decodeId3v1(c.bytes, tag));
        EXPECT_EQ(tag, c.expected);
    }
}

TEST(Id3Codec, NoMarkerGivesTheNoTagRecord)
{
    // A lower-case marker on a full 128 bytes (3 + 125), 128 zeros, and a right marker with
    // nothing after it.
    for (const QByteArray &bytes :
         {QByteArray("tag") + QByteArray(125, 'x'), QByteArray(128, '\0'), QByteArray("TAG")}) {
        // Filled beforehand, so the comparison shows that a failed decode overwrites every field
        // instead of leaving old values.
        Id3Tag tag{"x", "x", "x", "x", "x", 3};
        EXPECT_FALSE(decodeId3v1(bytes, tag));
        EXPECT_EQ(tag, (Id3Tag{" ", " ", " ", " ", " ", 255}));
    }
}

// The parts add up to 3 + 5 + 25 + 30 + 30 + 4 + 30 + 1 = 128 bytes. Genre -1 is written as 0xFF,
// and the 0 inside the record is not used.
TEST(Id3Codec, EncodesHelloExactly)
{
    const QByteArray expected = QByteArray("TAG") + "Hello" + QByteArray(25, ' ') +
                                QByteArray(30, ' ') + QByteArray(30, ' ') + QByteArray(4, ' ') +
                                QByteArray(30, ' ') + QByteArray(1, '\xFF');
    EXPECT_EQ(encodeId3v1(Id3Tag{"Hello", "", "", "", "", 0}, -1), expected);
}

TEST(Id3Codec, EncodesWidthsTextsAndGenres)
{
    // The genre byte comes from the separate argument: tag.genre is 0 in each row, whatever genre
    // says. An index of 300 must give 255, not its low byte 44.
    struct Case {
        const char *name;
        Id3Tag tag;
        int genre;
        QByteArray expected;
    };
    // The two units must turn into a single "?", so this text plus "!" is expected as "?!".
    const QString beyondBmp = QString::fromUtf8("\xF0\x9F\x8E\xB5"); // one character, two units
    const Case cases[] = {
        {"35 characters keep their first 30", {QString(35, 'x'), "", "", "", "", 0}, 5,
         RawTag{QByteArray(30, 'x'), "", "", "", "", 5, ' '}.bytes()},
        {"year cut to 4", {"", "", "", "19999", "", 0}, 0,
         RawTag{"", "", "", "1999", "", 0, ' '}.bytes()},
        {"ISO-8859-1 letters are single bytes",
         {latin1("Caf\xE9"), latin1("\xFC\xDF"), "", "", "", 0}, 60,
         RawTag{"Caf\xE9", "\xFC\xDF", "", "", "", 60, ' '}.bytes()},
        {"characters outside ISO-8859-1 become ?",
         {QString::fromUtf8("\xE2\x82\xAC 5"), beyondBmp + "!", QString(40, QChar(0x4E2D)), "", "", 0},
         110, RawTag{"? 5", "?!", QByteArray(30, '?'), "", "", 110, ' '}.bytes()},
        {"genre 111 is written as given", {"", "", "", "", "", 0}, 111,
         RawTag{"", "", "", "", "", 111, ' '}.bytes()},
        {"out-of-range genre index means none", {"", "", "", "", "", 0}, 300,
         RawTag{"", "", "", "", "", 255, ' '}.bytes()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(encodeId3v1(c.tag, c.genre), c.expected);
    }
}

// Blank filler comes back with the text, so the shorter fields are trimmed before comparing.
// "1987" fills its slot of 4 and needs no trimming.
TEST(Id3Codec, WhatIsWrittenReadsBackTrimmedAsTyped)
{
    const Id3Tag typed{latin1("\xC9t\xE9"), "Band", "Live", "1987", "Great", 0};
    Id3Tag read;
    ASSERT_TRUE(decodeId3v1(encodeId3v1(typed, 17), read));
    EXPECT_EQ(trimTagText(read.title), typed.title);
    EXPECT_EQ(trimTagText(read.artist), typed.artist);
    EXPECT_EQ(trimTagText(read.album), typed.album);
    EXPECT_EQ(read.year, typed.year);
    EXPECT_EQ(trimTagText(read.comment), typed.comment);
    EXPECT_EQ(read.genre, 17);
}

TEST(Id3Codec, GenreTable)
{
    const QStringList &names = id3GenreNames();
    // The spot checks below index the table, so a wrong length ends the test here. "Fusion" stands
    // at both 30 and 84: a name alone doesn't give its index back.
    ASSERT_EQ(names.size(), 111);
    EXPECT_EQ(names.first(), "Blues");
    EXPECT_EQ(names.last(), "Satire");
    const std::pair<int, const char *> spotChecks[] = {
        {14, "R&B"},          {29, "Jazz Funk"},   {30, "Fusion"},   {40, "Alt.Rock"},
        {60, "Top 40"},       {62, "Pop/Funk"},    {67, "Psychadelic"}, {78, "Rock & Roll"},
        {81, "Folk/Rock"},    {84, "Fusion"},      {85, "Bebob"},    {93, "Psychedelic Rock"},
        {109, "Porn Groove"},
    };
    for (const auto &[index, name] : spotChecks)
        EXPECT_EQ(id3GenreName(index), QString::fromLatin1(name)) << index;
    // -1 and 111 lie just outside the valid range 0 to 110; 255 is the value for no genre.
    for (int none : {-1, 111, 254, 255})
        EXPECT_TRUE(id3GenreName(none).isEmpty()) << none;
}

// Blanks between words stay, as the two in "A  B" show. 0x7F and 0x85 count as control characters
// and are cut.
TEST(Id3Codec, TrimCutsBlanksAndControlCharactersAtBothEnds)
{
    EXPECT_EQ(trimTagText(" "), "");
    EXPECT_EQ(trimTagText("  Song  "), "Song");
    EXPECT_EQ(trimTagText(QString::fromLatin1("\t\x01 A  B \x7F\x85")), "A  B");
    EXPECT_EQ(trimTagText(latin1("\xA0x\xA0")), latin1("\xA0x\xA0")); // no-break space is text
}

} // namespace
