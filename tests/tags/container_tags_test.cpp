// The tags of downloads, video and DSD files, which Tarvo reads by hand
// where TagLib has no reader: files made by ffmpeg and mkvmerge, DSD files
// built byte by byte and tagged by mutagen. A Save into one of them is
// refused before the file is touched.
#include "support/scripted_prompts.h"
#include "support/test_folder.h"
#include "media_tools.h"
#include "tag_tools.h"
#include "tags/id3_class.h"
#include "tags/tag_save.h"

#include <QDir>

#include <QFile>
#include <gtest/gtest.h>

using namespace tarvo;
using namespace tarvo::testing;

namespace {

// These characters lie outside Latin-1, so a title squeezed through an 8-bit text on its way would
// not compare equal.
const QString kWide = QString::fromUtf8("\xC4\xB2sselmeer \xE6\x9D\xB1\xE4\xBA\xAC"); // Ĳsselmeer 東京

// Reads through the real tag reader with scripted prompts in place of message boxes. prompts must
// stay declared before reader, which is given its address, as members are built in order of
// declaration.
class ContainerTagsTest : public ::testing::Test {
protected:
    Id3Tag read(const QString &path)
    {
        // A failed read is recorded but does not stop the test; the caller's comparisons then run
        // on whatever tag holds. A plain read must also ask the user nothing.
        Id3Tag tag;
        EXPECT_TRUE(reader.read(path, tag)) << path.toStdString();
        EXPECT_TRUE(prompts.asked.isEmpty());
        return tag;
    }

    TestFolder folder;
    ScriptedPrompts prompts;
    id3_2_class reader{&prompts};
};

TEST_F(ContainerTagsTest, FilesWrittenByFfmpeg)
{
    if (const QString why = missingMediaTools(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    // The same texts go into each container. The full date has to come back as the year alone,
    // 2019, and the genre's name as its number.
    const QStringList metadata = {"-metadata", "title=" + kWide, "-metadata", "artist=Band",
                                  "-metadata", "album=Live", "-metadata", "date=2019-04-01",
                                  "-metadata", "genre=Alt.Rock", "-metadata", "comment=Fine"};
    // The codec is one the container accepts. Where a row gives -f, it names the container format
    // outright instead of leaving ffmpeg to infer it from the extension.
    const struct {
        const char *name;
        QStringList output;
        bool withComment;
    } cases[] = {
        {"a.mka", {"-c:a", "libopus"}, true},
        {"b.webm", {"-c:a", "libvorbis"}, true},
        {"c.mkv", {"-c:a", "flac"}, true},
        {"d.mov", {"-c:a", "aac"}, true},
        {"e.3gp", {"-c:a", "aac", "-ar", "16000", "-ac", "1"}, true},
        {"f.ogv", {"-c:a", "libvorbis"}, true},
        {"g.caf", {"-c:a", "pcm_s16le"}, true},
        {"h.m4v", {"-c:a", "aac", "-f", "mp4"}, true},
        {"i.m4r", {"-c:a", "aac", "-f", "ipod"}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString out = folder.path() + c.name;
        // An ASSERT leaves the whole test, so a container ffmpeg cannot write also ends the run
        // for the rows after it.
        ASSERT_EQ(runTagger("ffmpeg", QStringList{"-v", "error", "-y", "-f", "lavfi", "-i", "sine=duration=1"} +
                                          c.output + metadata + QStringList{out}),
                  "");
        const Id3Tag tag = read(out);
        EXPECT_EQ(tag.title, kWide);
        EXPECT_EQ(tag.artist, "Band");
        EXPECT_EQ(tag.album, "Live");
        EXPECT_EQ(tag.year, "2019");
        EXPECT_EQ(tag.genre, 40); // Alt.Rock
        if (c.withComment)
            EXPECT_EQ(tag.comment, "Fine");
    }
}

TEST_F(ContainerTagsTest, MatroskaTagsWrittenByMkvmerge)
{
    if (const QString why = missingTagger("mkvmerge", "mkvtoolnix"); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    if (const QString why = missingMediaTools(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    // The source is made without copied metadata, so the texts checked below can come only from
    // tags.xml.
    const QString source = folder.path() + "tone.opus";
    ASSERT_EQ(runTagger("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "sine=duration=1", "-map_metadata", "-1", source}), "");
    // The album at level 50, the track's title at level 30, as taggers of
    // Matroska music write them.
    const QString tags = folder.write("tags.xml", QStringLiteral(R"(<?xml version="1.0"?>
<Tags>
  <Tag><Targets><TargetTypeValue>50</TargetTypeValue></Targets>
    <Simple><Name>TITLE</Name><String>The Album</String></Simple>
    <Simple><Name>ARTIST</Name><String>Band</String></Simple>
    <Simple><Name>DATE_RELEASED</Name><String>2011</String></Simple></Tag>
  <Tag><Targets><TargetTypeValue>30</TargetTypeValue></Targets>
    <Simple><Name>TITLE</Name><String>%1</String></Simple></Tag>
</Tags>)").arg(kWide).toUtf8());
    const QString out = folder.path() + "merged.mka";
    ASSERT_EQ(runTagger("mkvmerge", {"-q", "-o", out, "--global-tags", tags, source}), "");
    const Id3Tag tag = read(out);
    // Both levels carry a TITLE, and only the level tells the track's from the album's. Artist and
    // year stand at level 50 alone and must still reach the track.
    EXPECT_EQ(tag.title, kWide);
    EXPECT_EQ(tag.album, "The Album");
    EXPECT_EQ(tag.artist, "Band");
    EXPECT_EQ(tag.year, "2011");
}

TEST_F(ContainerTagsTest, DsdFilesTaggedByMutagen)
{
    if (const QString why = missingMediaTools(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    // A second of silence in each, as a DSD recorder lays it out.
    QByteArray dsf = "DSD " + QByteArray("\x1C\0\0\0\0\0\0\0", 8) + QByteArray(16, '\0');
    // n bytes of v, least significant first (le) or last (be).
    const auto bytesOf = [](uint64_t v, int n, bool big) {
        QByteArray b;
        // With n = 4, 0x01050000 gives 01 05 00 00 when big, as the first shift is 24 bits, and 00
        // 00 05 01 otherwise.
        for (int i = 0; i < n; ++i)
            b += char((v >> (8 * (big ? n - 1 - i : i))) & 0xFF);
        return b;
    };
    const auto le = [&](uint64_t v, int n) { return bytesOf(v, n, false); };
    const auto be = [&](uint64_t v, int n) { return bytesOf(v, n, true); };
    // DSF sizes are little endian and count the chunk's own 12 bytes of name and size: 12 + 6 * 4
    // + 8 + 2 * 4 = 52.
    dsf += "fmt " + le(52, 8) + le(1, 4) + le(0, 4) + le(2, 4) + le(2, 4) + le(2822400, 4) + le(1, 4) +
           le(2822400, 8) + le(4096, 4) + le(0, 4);
    // Each channel gets 88 whole blocks of 4096 bytes, 360448 in all, which covers the 352800
    // bytes that 2822400 one-bit samples need.
    dsf += "data" + le(12 + 2 * 360448, 8) + QByteArray(2 * 360448, '\x69');
    // The total is known only now: 28 + 52 + 720908 = 720988 bytes, written at offset 12. The
    // eight bytes after it stay zero, which in DSF means that no tag is there yet.
    dsf.replace(12, 8, le(uint64_t(dsf.size()), 8));
    const QString dsfPath = folder.write("a.dsf", dsf);
    // DSDIFF sizes are big endian and leave out the name and size: CHNL holds 2 + 8 = 10 bytes,
    // CMPR 4 + 16 = 20. The 16 is given outright to keep the closing zero byte; 0x0E is the length
    // of the 14 letters before it.
    const QByteArray prop = "SND " + QByteArray("FS  ") + be(4, 8) + be(2822400, 4) + "CHNL" + be(10, 8) + be(2, 2) +
                            "SLFTSRGT" + "CMPR" + be(20, 8) + "DSD " + QByteArray("\x0Enot compressed\0", 16);
    // Two channels of 2822400 bits make 705600 bytes. The chunk bodies here have even lengths, so
    // no pad bytes are needed between them.
    QByteArray body = QByteArray("DSD ") + "FVER" + be(4, 8) + be(0x01050000, 4) + "PROP" + be(uint64_t(prop.size()), 8) +
                      prop + "DSD " + be(705600, 8) + QByteArray(705600, '\x69');
    const QString dffPath = folder.write("b.dff", "FRM8" + be(uint64_t(body.size()), 8) + body);
    const QString script = R"(
import sys
from mutagen.dsf import DSF
from mutagen.dsdiff import DSDIFF
from mutagen.id3 import TIT2, TPE1, TALB, TDRC
for cls, path in ((DSF, sys.argv[1]), (DSDIFF, sys.argv[2])):
    f = cls(path)
    f.add_tags()
    f.tags.add(TIT2(encoding=3, text=sys.argv[3])); f.tags.add(TPE1(encoding=3, text="Band"))
    f.tags.add(TALB(encoding=3, text="Live")); f.tags.add(TDRC(encoding=3, text="2020"))
    f.save()
)";
    // With -c, sys.argv[0] is "-c" itself, so the two paths and the title arrive as 1, 2 and 3.
    ASSERT_EQ(runTagger(python(), {"-c", script, dsfPath, dffPath, kWide}), "");
    for (const QString &path : {dsfPath, dffPath}) {
        SCOPED_TRACE(path.toStdString());
        const Id3Tag tag = read(path);
        EXPECT_EQ(tag.title, kWide);
        EXPECT_EQ(tag.artist, "Band");
        EXPECT_EQ(tag.album, "Live");
        EXPECT_EQ(tag.year, "2020");
    }
}

// Save says which containers Tarvo cannot write into, and writes nothing.
TEST_F(ContainerTagsTest, ASaveIntoAContainerTarvoCannotWriteIsRefused)
{
    // A Matroska signature and some text, 23 bytes, and the literal's closing zero. The same bytes
    // go under each name, so the message expected below has to follow the extension.
    const QByteArray bytes("\x1A\x45\xDF\xA3 not much of a file", 24);
    for (const char *name : {"a.mka", "b.WEBM", "c.dsf", "d.ac3", "e.m2ts", "f.mov"}) {
        SCOPED_TRACE(name);
        const QString path = folder.write(name, bytes);
        // Prompts pile up over the loop; without this the count below would be right for the first
        // name only.
        prompts.asked.clear();
        EXPECT_FALSE(reader.save(path, Id3Tag{"T", "A", "B", "2000", "C", 1}, 1, kTagAllFields));
        ASSERT_EQ(prompts.asked.size(), 1);
        // The extension is named in lower case: b.WEBM is refused as .webm.
        EXPECT_EQ(prompts.asked[0].text, QStringLiteral("Tarvo can not write tags into .%1 files.")
                                             .arg(QString::fromLatin1(name).section('.', -1).toLower()));
        EXPECT_EQ(prompts.asked[0].caption, "Tarvo");
        EXPECT_EQ(folder.read(name), bytes);
        // The files of earlier rounds stay in the folder, so the two counts are compared with each
        // other, not with a fixed number. A hidden file left behind would raise only the first.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(),
                  QDir(folder.path()).entryList(QDir::Files).size())
            << "no scratch copy";
    }
}

} // namespace
