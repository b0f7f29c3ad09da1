// Files without an ID3v1 tag: their ID3v2, APE or other tag is read through
// the same reader, from files built byte by byte and files made by the
// taggers people use. An ID3v1 tag always wins, and reading never writes.
#include "support/scripted_prompts.h"
#include "tag_fixtures.h"
#include "tag_tools.h"
#include "support/test_folder.h"
#include "tags/id3_class.h"
#include "tags/other_tags.h"

#include <QFile>
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/inotify.h>
#include <tuple>
#include <unistd.h>

using namespace tarvo;
using namespace tarvo::testing;

namespace {

// Contains characters outside Latin-1, so it comes through unchanged only if no step on the way
// narrows the text to one byte per character.
const QString kWide = QString::fromUtf8("\xC4\xB2sselmeer \xE2\x80\x93 \xE6\x9D\xB1\xE4\xBA\xAC"); // Ĳsselmeer – 東京
// 54 characters, so a reader that squeezed other tags into the 30 characters of an ID3v1 field
// would be caught.
const QString kLong = QStringLiteral("A Title Much Longer Than Thirty Characters, Kept Whole");

// Reads real files through the same class that serves ID3v1 tags. The reader is given the address
// of the prompts, so they are declared before it.
class OtherTagsTest : public ::testing::Test {
protected:
    // Reads as the panel and the editor do.
    std::pair<bool, Id3Tag> read(const QString &path)
    {
        Id3Tag tag;
        const bool found = reader.read(path, tag);
        return {found, tag};
    }

    // For files that must have a tag. Asking the user anything counts as a failure, even when the
    // fields come out right.
    void expectRead(const QString &path, const Id3Tag &expected)
    {
        const auto [found, tag] = read(path);
        EXPECT_TRUE(found);
        EXPECT_EQ(tag, expected);
        EXPECT_TRUE(prompts.asked.isEmpty());
    }

    TestFolder folder;
    ScriptedPrompts prompts;
    id3_class reader{&prompts};
};

TEST_F(OtherTagsTest, TagsBuiltByteByByte)
{
    using enum Id3v2Text;
    const QByteArray audio = mpegFrames(10);
    struct Case {
        const char *name;
        QByteArray bytes;
        Id3Tag expected; // noTag: nothing to show
    };
    // Each case writes its tag in a different version, encoding or place. 255 stands for no genre
    // in the table. It does no harm next to a title, but a genre outside the table as the only
    // content counts as no tag. Of a full date only the year is kept, so "2004-05-06" gives
    // "2004". The last case states the length of its bytes because they include zeros, at which a
    // plain C string would end.
    const Case cases[] = {
        {"ID3v2.2, Latin-1, genre by number",
         id3v2Tag(2, {id3v2TextFrame(2, "TT2", Latin1, QString::fromLatin1("Caf\xE9")),
                      id3v2TextFrame(2, "TP1", Latin1, "Band"), id3v2TextFrame(2, "TAL", Latin1, "Album"),
                      id3v2TextFrame(2, "TYE", Latin1, "1998"), id3v2TextFrame(2, "TCO", Latin1, "(17)"),
                      id3v2Comment(2, Latin1, "Note")}) + audio,
         {QString::fromLatin1("Caf\xE9"), "Band", "Album", "1998", "Note", 17}},
        {"ID3v2.3, UTF-16 with byte order mark, TagLib's genre spelling",
         id3v2Tag(3, {id3v2TextFrame(3, "TIT2", Utf16, kWide), id3v2TextFrame(3, "TPE1", Utf16, "Zo\u00EB"),
                      id3v2TextFrame(3, "TALB", Utf16, kLong), id3v2TextFrame(3, "TYER", Latin1, "2001"),
                      id3v2TextFrame(3, "TCON", Latin1, "Psychedelic"), id3v2Comment(3, Utf16, kWide)}) + audio,
         {kWide, "Zo\u00EB", kLong, "2001", kWide, 67}},
        {"ID3v2.4, UTF-8, a full date, a numbered genre",
         id3v2Tag(4, {id3v2TextFrame(4, "TIT2", Utf8, kLong), id3v2TextFrame(4, "TPE1", Utf8, kWide),
                      id3v2TextFrame(4, "TDRC", Latin1, "2004-05-06"), id3v2TextFrame(4, "TCON", Latin1, "40")}) + audio,
         {kLong, kWide, "", "2004", "", 40}},
        {"ID3v2.4, UTF-16 big-endian, a genre outside the table",
         id3v2Tag(4, {id3v2TextFrame(4, "TIT2", Utf16BE, kWide), id3v2TextFrame(4, "TCON", Utf16BE, "Vaporwave")}) + audio,
         {kWide, "", "", "", "", 255}},
        {"APE at the end of MPEG audio, genre in lower case",
         audio + apeTag({{"Title", kWide}, {"Artist", "Band"}, {"Album", "Live"}, {"Year", "1977"}, {"Genre", "rock"}}),
         {kWide, "Band", "Live", "1977", "", 17}},
        {"ID3v2 naming only the encoder", id3v2Tag(4, {id3v2TextFrame(4, "TSSE", Latin1, "Lavf59")}) + audio,
         Id3Tag::noTag()},
        {"ID3v2 with nothing but a genre outside the table",
         id3v2Tag(3, {id3v2TextFrame(3, "TCON", Latin1, "Vaporwave")}) + audio, Id3Tag::noTag()},
        {"no tag at all", audio, Id3Tag::noTag()},
        {"a header promising more than the file holds", QByteArray("ID3\x04\x00\x00\x7F\x7F\x7F\x7F", 10) + "TIT2",
         Id3Tag::noTag()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The file is written anew under the same name for each case, so nothing remembered about
        // an earlier one may show through.
        const auto [found, tag] = read(folder.write("song.mp3", c.bytes));
        // The result must agree with the fields: a frame that was found but holds nothing to show,
        // such as the encoder's name, still has to count as not found.
        EXPECT_EQ(found, !(c.expected == Id3Tag::noTag()));
        EXPECT_EQ(tag, c.expected);
    }
    EXPECT_TRUE(prompts.asked.isEmpty());
}

// TagLib reads by the type the name gives, never by guessing from the
// content: MPEG bytes named as Windows Media, FLAC or Ogg give nothing.
TEST_F(OtherTagsTest, OnlyTheListedTypesAreReadAndByTheirExtension)
{
    const QByteArray bytes = id3v2Tag(3, {id3v2TextFrame(3, "TIT2", Id3v2Text::Latin1, "Song")}) + mpegFrames(10);
    const std::pair<const char *, bool> names[] = {
        {"song.mp3", true}, {"SONG.MP2", true}, {"song.Mp1", true}, {"song.aac", true},
        {"song.wma", false}, {"song.flac", false}, {"song.ogg", false}, {"song.mid", false},
        {"song.avi", false}, {"song", false},      {"mp3.d/song", false},
    };
    for (const auto &[name, read] : names) {
        SCOPED_TRACE(name);
        const auto [found, tag] = this->read(folder.write(name, bytes));
        EXPECT_EQ(found, read);
        EXPECT_EQ(tag.title, read ? "Song" : " ");
    }
}

// An XM module gives its title alone: TagLib's reader would also join the
// names of every instrument and sample, and a header of a hundred bytes can
// declare 65,535 samples of no bytes each.
TEST_F(OtherTagsTest, AnXmModuleGivesItsTitleFromTheHeader)
{
    const Id3Tag tune{"Tune", "", "", "", "", 255};
    // The numbers in braces are the samples declared by each instrument; three times 65,535 would
    // be 196,605 names to join. The result must be the same as for the small module. The title
    // field is 20 bytes, and a title that fills it completely has no zero after it. In the bad
    // header only the sign after "Module" differs: the 17 bytes replaced are exactly the format's
    // opening text. Cut at 30 bytes, the file keeps 13 of the title's 20, and although "Tune" is
    // whole in them, it counts as unreadable.
    const std::tuple<const char *, QByteArray, Id3Tag> cases[] = {
        {"a module", xmModule("Tune", {2, 0}), tune},
        {"instruments declaring 65,535 samples each", xmModule("Tune", {65535, 65535, 65535}), tune},
        {"a title of 20 characters", xmModule("Twenty Characters!!!", {1}), {"Twenty Characters!!!", "", "", "", "", 255}},
        {"no title", xmModule("", {1}), Id3Tag::noTag()},
        {"no XM header", QByteArray("Extended Module? ") + xmModule("Tune", {}).mid(17), Id3Tag::noTag()},
        {"cut short in the title", xmModule("Tune", {}).left(30), Id3Tag::noTag()},
    };
    for (const auto &[name, bytes, expected] : cases) {
        SCOPED_TRACE(name);
        const auto [found, tag] = read(folder.write("tune.xm", bytes));
        EXPECT_EQ(found, !(expected == Id3Tag::noTag()));
        EXPECT_EQ(tag, expected);
    }
}

// With an ID3v1 tag beside another tag, a field shows the other tag's text
// where the ID3v1 text is only that text as its slot holds it (cut, "?" for
// what ISO-8859-1 lacks), and the ID3v1 text where it says something of its
// own; the genre is the ID3v1 byte.
TEST_F(OtherTagsTest, BesideAnId3v1TagTheOtherTagShowsWhereTheId3v1TextIsItsCopy)
{
    const QString japanese = QString::fromUtf8("\xE6\x9D\xB1\xE4\xBA\xAC\xE3\x81\xAE\xE5\xA4\x9C"); // 東京の夜
    const QString symphony = "Symphony No. 9 in D minor, Op. 125";
    const QByteArray v2 = id3v2Tag(3, {id3v2TextFrame(3, "TIT2", Id3v2Text::Utf16, symphony),
                                       id3v2TextFrame(3, "TPE1", Id3v2Text::Utf16, japanese),
                                       id3v2TextFrame(3, "TALB", Id3v2Text::Utf16, "Live"),
                                       id3v2TextFrame(3, "TYER", Id3v2Text::Latin1, "1824"),
                                       id3v2TextFrame(3, "TCON", Id3v2Text::Latin1, "Classical")});
    struct Case {
        const char *name;
        RawTag id3v1;
        Id3Tag expected;
    };
    const Case cases[] = {
        {"the ID3v1 copies: cut, question marks, the same text, blanks",
         {"Symphony No. 9 in D minor, Op.", "????", "Live", "1824", "", 32, ' '},
         {symphony, japanese, "Live", "1824", QString(30, ' '), 32}},
        {"ID3v1 texts of their own win, an empty one too",
         {"Old Title", "", "Other", "1990", "Fine", 3, ' '},
         {"Old Title" + QString(21, ' '), QString(30, ' '), "Other" + QString(25, ' '), "1990", "Fine" + QString(26, ' '), 3}},
        {"a cut that is not the other text's beginning",
         {"Symphony No. 9 in D minor, Op!", "???", "Liv", "", "", 255},
         {"Symphony No. 9 in D minor, Op!", "???", "Liv", "", "", 255}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        expectRead(folder.write("both.mp3", v2 + mpegFrames(5) + c.id3v1.bytes()), c.expected);
        expectRead(folder.write("ape.mp3", mpegFrames(5) +
                                               apeTag({{"Title", symphony}, {"Artist", japanese}, {"Album", "Live"},
                                                       {"Year", "1824"}}) +
                                               c.id3v1.bytes()),
                   c.expected);
    }
}

// The bytes this process has read so far (the kernel's count).
qint64 bytesRead()
{
    QFile io("/proc/self/io");
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

// A preallocated or unfinished download of 300 MB of zeros, or one whose
// first bytes promise a tag or a stream: the reader reads where tags lie and
// stops within its budget, never through the file.
TEST_F(OtherTagsTest, AHugeFileIsReadOnlyWhereTagsLie)
{
    if (bytesRead() < 0)
        GTEST_SKIP() << "/proc/self/io cannot be read";
    constexpr qint64 kSize = 300LL << 20;
    const QByteArray heads[] = {
        QByteArray(),
        QByteArray("ID3\x04\x00\x00\x7F\x7F\x7F\x7F", 10), // a tag of 256 MB
        "fLaC",
        QByteArray("OggS\x00\x02", 6) + QByteArray(20, '\0') + QByteArray("\x01\x1E\x01vorbis", 10),
        QByteArray("\x00\x00\x00\x18" "ftypM4A ", 12),
        "RIFF\xFF\xFF\xFF\xFFWAVE",
        "FORM\xFF\xFF\xFF\xFF" "AIFF",
        "wvpk",
    };
    const char *extensions[] = {"mp3", "aac", "flac", "ogg", "opus", "m4a", "mp4", "wav", "aiff",
                                "wv",  "ape", "wma", "mpc", "tta",  "it",  "mod", "s3m", "xm"};
    for (const QByteArray &head : heads) {
        for (const char *ext : extensions) {
            SCOPED_TRACE(std::string(ext) + " starting with " + head.toHex().toStdString());
            const QString path = folder.write(QString("huge.") + ext, head);
            ASSERT_TRUE(QFile::resize(path, kSize));
            const qint64 before = bytesRead();
            read(path);
            EXPECT_LT(bytesRead() - before, 80LL << 20);
            QFile::remove(path);
        }
    }
}

TEST_F(OtherTagsTest, GenreNamesMapToTheTable)
{
    // Case and outer blanks are ignored, and other spellings of a name lead to the same index:
    // both "Psychadelic" and "Psychedelic" give 67. A name outside the table gives 255, as does an
    // empty one. A bare "17" is no name and gives 255 too, so the numbered genres of ID3v2 frames
    // have to be resolved apart from this lookup.
    const std::pair<const char *, int> cases[] = {
        {"Blues", 0},       {"top 40", 60},       {" Satire ", 110}, {"Psychadelic", 67}, {"Psychedelic", 67},
        {"Fusion", 30},     {"Alternative Rock", 40}, {"Jazz+Funk", 29}, {"folk/rock", 81},
        {"Vaporwave", 255}, {"", 255},            {"17", 255},       {"Britpop", 255},
    };
    for (const auto &[name, index] : cases)
        EXPECT_EQ(id3GenreIndex(QString::fromUtf8(name)), index) << name;
}

// The read happens while inotify watches the folder: a tag reader that
// opened the file for writing would wake every watcher (the auto playlister
// among them) when it closed it.
TEST_F(OtherTagsTest, ReadingNeverWritesTheFile)
{
    // The title is only in the ID3v2 tag and the artist only in the APE tag, yet both are expected
    // below: what one tag lacks is filled in from the other.
    const QByteArray bytes = id3v2Tag(4, {id3v2TextFrame(4, "TIT2", Id3v2Text::Utf8, kWide)}) + mpegFrames(8) +
                             apeTag({{"Artist", "Band"}});
    const QString path = folder.write("song.mp3", bytes);
    // Without the non-blocking flag the read below would wait forever in the good case, when there
    // is no event to fetch.
    const int watcher = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watcher, 0);
    // Added after the file has been written, so the test's own writing is not reported. Opening a
    // file and closing it after mere reading are not in the mask, as those are allowed.
    ASSERT_GE(::inotify_add_watch(watcher, QFile::encodeName(folder.path()).constData(),
                                  IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE),
              0);
    expectRead(path, Id3Tag{kWide, "Band", "", "", "", 255});
    char events[4096];
    // A negative result means that no event was waiting. Any count of bytes would mean that the
    // file or its folder had been touched.
    EXPECT_LT(::read(watcher, events, sizeof events), 0) << "the read changed the folder";
    ::close(watcher);
    // The watch reports that something was written, while this compares the contents themselves,
    // tags included.
    EXPECT_EQ(folder.read("song.mp3"), bytes);
}

// Files tagged by eyeD3: ID3v2.4 by default, ID3v2.3 on request, UTF-16.
TEST_F(OtherTagsTest, FilesTaggedByEyeD3)
{
    if (const QString why = missingTagger("eyeD3", "eyed3"); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    // -Y gives a release year (TDRL), which ID3v2.3 has no frame for.
    const std::pair<const char *, QStringList> versions[] = {
        {"ID3v2.4, release year", {"-Y", "2001"}},
        {"ID3v2.3, UTF-16, recording year", {"--recording-date", "2001", "--to-v2.3", "--encoding", "utf16"}}};
    for (const auto &[name, options] : versions) {
        SCOPED_TRACE(name);
        // Written fresh in each round, so the second version does not start from the tag of the
        // first.
        const QString path = folder.write("eyed3.mp3", mpegFrames(20));
        ASSERT_EQ(runTagger("eyeD3", QStringList{"--no-color", "-Q", "--v2", "-t", kWide, "-a", "Band", "-A",
                                                  kLong, "-G", "Rock", "-c", "Fine"} +
                                         options + QStringList{path}),
                  "");
        // An ID3v1 tag is the last 128 bytes and begins with "TAG". If there were one it would
        // win, and the check below would say nothing about the ID3v2 tag.
        ASSERT_NE(folder.read("eyed3.mp3").right(128).left(3), "TAG") << "eyeD3 wrote an ID3v1 tag";
        expectRead(path, Id3Tag{kWide, "Band", kLong, "2001", "Fine", 17});
    }
}

// Files tagged by id3v2 (id3lib): ID3v2.3, Latin-1.
TEST_F(OtherTagsTest, FilesTaggedById3v2)
{
    if (const QString why = missingTagger("id3v2", "id3v2"); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const QString path = folder.write("id3v2.mp3", mpegFrames(20));
    // The genre is given by number, and the title is longer than an ID3v1 field, so it can arrive
    // whole only from the ID3v2 tag.
    ASSERT_EQ(runTagger("id3v2", {"-2", "-t", kLong, "-a", "Band", "-A", "Album", "-y", "1999", "-g", "9",
                                  "-c", "Fine", path}),
              "");
    // As with eyeD3, an ID3v1 tag would take precedence and hide the one under test.
    ASSERT_NE(folder.read("id3v2.mp3").right(128).left(3), "TAG");
    expectRead(path, Id3Tag{kLong, "Band", "Album", "1999", "Fine", 9});
}

// Files written by ffmpeg: MP3 with ID3v2.4 (UTF-8) or ID3v2.3 (UTF-16),
// and WAVE with a RIFF INFO list.
TEST_F(OtherTagsTest, FilesWrittenByFfmpeg)
{
    if (const QString why = missingTagger("ffmpeg", "ffmpeg"); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const QString source = folder.write("source.mp3", mpegFrames(40));
    // "Alt.Rock" has to be matched with index 40 of the table, the same one that "Alternative
    // Rock" gets in the genre test.
    const QStringList metadata = {"-metadata", "title=" + kWide, "-metadata", "artist=Band",
                                  "-metadata", "album=" + kLong, "-metadata", "date=2003",
                                  "-metadata", "genre=Alt.Rock", "-metadata", "comment=Fine"};
    // Both copy the audio; only the version of the tag differs, so one expected result serves for
    // the two.
    const std::pair<const char *, QStringList> outputs[] = {
        {"out24.mp3", {"-i", source, "-c", "copy"}},
        {"out23.mp3", {"-i", source, "-c", "copy", "-id3v2_version", "3"}},
    };
    for (const auto &[name, input] : outputs) {
        SCOPED_TRACE(name);
        const QString out = folder.path() + name;
        ASSERT_EQ(runTagger("ffmpeg", QStringList{"-v", "error", "-y"} + input + metadata + QStringList{out}), "");
        expectRead(out, Id3Tag{kWide, "Band", kLong, "2003", "Fine", 40});
    }

    // RIFF INFO holds Latin-1 or UTF-8 text as it comes; the year is a text.
    const QString wav = folder.path() + "out.wav";
    // The silence is generated by ffmpeg itself, so no input file is needed, and a tenth of a
    // second is enough to carry the tag.
    ASSERT_EQ(runTagger("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "anullsrc=r=8000:cl=mono", "-t",
                                   "0.1", "-metadata", "title=Wave", "-metadata", "artist=Band",
                                   "-metadata", "album=Live", "-metadata", "date=1995", wav}),
              "");
    // The fields are compared one by one because comment and genre were not given to ffmpeg, and
    // this test makes no statement about them.
    const auto [found, tag] = read(wav);
    EXPECT_TRUE(found);
    EXPECT_EQ(tag.title, "Wave");
    EXPECT_EQ(tag.artist, "Band");
    EXPECT_EQ(tag.album, "Live");
    EXPECT_EQ(tag.year, "1995");
}

// Files of today's encoders and taggers: lame (which writes ID3v1 beside
// ID3v2, cutting the long title, "?" for the Japanese), flac and metaflac, oggenc and vorbiscomment,
// opusenc. The panel's record shows every text in full.
TEST_F(OtherTagsTest, FilesMadeByTodaysEncodersAndTaggers)
{
    for (const auto &[program, package] : {std::pair{"ffmpeg", "ffmpeg"}, std::pair{"lame", "lame"},
                                           std::pair{"flac", "flac"}, std::pair{"metaflac", "flac"},
                                           std::pair{"oggenc", "vorbis-tools"}, std::pair{"vorbiscomment", "vorbis-tools"},
                                           std::pair{"opusenc", "opus-tools"}})
        if (const QString why = missingTagger(program, package); !why.isEmpty())
            GTEST_SKIP() << why.toStdString();
    const QString wav = folder.path() + "tone.wav";
    ASSERT_EQ(runTagger("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "sine=duration=1", "-map_metadata", "-1", wav}), "");
    const QString d = folder.path();
    // lame transliterates what ISO-8859-1 lacks where it can ("\u0132" as "IJ"):
    // only "?" replacements make an ID3v1 text the copy of a full one.
    const QString artist = QString::fromUtf8("Caf\xC3\xA9 \xE6\x9D\xB1\xE4\xBA\xAC");
    struct Case {
        const char *file;
        QList<std::pair<QString, QStringList>> commands;
    };
    const Case cases[] = {
        {"lame.mp3", {{"lame", {"--quiet", "--add-id3v2", "--tt", kLong, "--ta", artist, "--tl", "Album", "--ty", "2001",
                                "--tg", "Rock", "--tc", "Fine", wav, d + "lame.mp3"}}}},
        {"meta.flac", {{"flac", {"-s", "-o", d + "meta.flac", wav}},
                       {"metaflac", {"--set-tag=TITLE=" + kLong, "--set-tag=ARTIST=" + artist, "--set-tag=ALBUM=Album",
                                     "--set-tag=DATE=2001-02-03", "--set-tag=GENRE=Rock", "--set-tag=COMMENT=Fine",
                                     d + "meta.flac"}}}},
        {"comment.ogg", {{"oggenc", {"-Q", "-o", d + "comment.ogg", wav}},
                         {"vorbiscomment", {"-w", "-t", "TITLE=" + kLong, "-t", "ARTIST=" + artist, "-t", "ALBUM=Album",
                                            "-t", "DATE=2001", "-t", "GENRE=Rock", "-t", "COMMENT=Fine",
                                            d + "comment.ogg"}}}},
        {"enc.opus", {{"opusenc", {"--quiet", "--title", kLong, "--artist", artist, "--album", "Album", "--date", "2001",
                                   "--genre", "Rock", "--comment", "COMMENT=Fine", wav, d + "enc.opus"}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        for (const auto &[program, arguments] : c.commands)
            ASSERT_EQ(runTagger(program, arguments), "");
        const auto [found, tag] = read(d + c.file);
        EXPECT_TRUE(found);
        EXPECT_EQ(tag.title, kLong);
        EXPECT_EQ(tag.artist, artist);
        EXPECT_EQ(trimTagText(tag.album), "Album");
        EXPECT_EQ(tag.year, "2001");
        EXPECT_EQ(trimTagText(tag.comment), "Fine");
        EXPECT_EQ(tag.genre, 17);
    }
    EXPECT_TRUE(prompts.asked.isEmpty());
}

} // namespace
