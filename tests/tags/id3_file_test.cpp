// Reading and writing the tag at the end of real files: other bytes never
// change, and a write that did not happen is reported, never passed off.
#include "support/scripted_prompts.h"
#include "tag_fixtures.h"
#include "support/small_tmpfs.h"
#include "support/test_folder.h"
#include "tags/id3_class.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tarvo;
using tarvo::testing::audioBytes;
using tarvo::testing::RawTag;
using tarvo::testing::ScriptedPrompts;
using tarvo::testing::SmallTmpfs;
using tarvo::testing::TestFolder;

namespace {

// Every test gets a new folder and an empty prompt record, because gtest builds the fixture anew
// for each. prompts is declared before codec, which is constructed with its address.
class TagFileTest : public ::testing::Test {
protected:
    void expectFileErrorReported()
    {
        // Exactly one prompt is expected, so a test with several failing writes must clear asked
        // in between. A mismatch leaves only this helper, before asked[0] is touched; the calling
        // test goes on.
        ASSERT_EQ(prompts.asked.size(), 1);
        EXPECT_EQ(prompts.asked[0].text, "Can't Read from File.");
        EXPECT_EQ(prompts.asked[0].caption, "File Error");
        EXPECT_EQ(prompts.asked[0].buttons, Prompts::Buttons::OkCancel);
    }

    TestFolder folder;
    ScriptedPrompts prompts;
    id3_2_class codec{&prompts};
};

// Only the last 128 bytes count. In c.mp3, 128 + 10 bytes long, they start at offset 10, past the
// marker, so no tag is found; d.mp3 is one byte too short.
TEST_F(TagFileTest, ReadsTheLastBytesOrReportsNoTagQuietly)
{
    const QByteArray tag = RawTag{"Song", "Band", "", "1999", "", 17}.bytes();
    const QString fifo = folder.path() + "pipe.mp3";
    // Nobody opens the other end, so a plain blocking open for reading would hang the test here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    struct Case {
        const char *name;
        QString path;
        bool found;
    };
    const Case cases[] = {
        {"audio then tag", folder.write("a.mp3", audioBytes(5000) + tag), true},
        {"a file that is only a tag", folder.write("b.mp3", tag), true},
        {"a tag not at the very end", folder.write("c.mp3", tag + audioBytes(10)), false},
        {"shorter than a tag", folder.write("d.mp3", tag.left(127)), false},
        {"empty", folder.write("e.mp3"), false},
        {"missing", folder.path() + "missing.mp3", false},
        {"a folder", folder.mkdir("dir.mp3"), false},
        {"a FIFO, never waited on", fifo, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Id3Tag read;
        // A new reader for each row, so nothing can carry over from the file before.
        id3_class reader(&prompts);
        reader.setFile(c.path);
        EXPECT_EQ(reader.read(read), c.found);
        // A failed read must still fill the record, with the no-tag values.
        EXPECT_EQ(read, (c.found ? Id3Tag{"Song", "Band", "", "1999", "", 17} : Id3Tag::noTag()));
    }
    EXPECT_TRUE(prompts.asked.isEmpty());
}

// Checks where the tag goes, not its layout: the expected bytes come from encodeId3v1 itself. In
// the last row the old tag is at the front, so the final 128 bytes are audio and the file grows
// from 3128 to 3256 bytes.
TEST_F(TagFileTest, WritingAppendsOrReplacesOnlyTheTagBytes)
{
    const QByteArray audio = audioBytes(3000);
    const QByteArray oldTag = RawTag{"Old", "Old", "Old", "1990", "Old", 3}.bytes();
    const Id3Tag newTag{"Hello", "", "", "", "", 0};
    const QByteArray encoded = encodeId3v1(newTag, -1);
    struct Case {
        const char *name;
        QByteArray before;
        QByteArray after;
    };
    const Case cases[] = {
        {"no tag: 128 bytes appended", audio, audio + encoded},
        {"a tag: replaced in place", audio + oldTag, audio + encoded},
        {"shorter than a tag: appended", "ID3", QByteArray("ID3") + encoded},
        {"empty: the tag alone", "", encoded},
        {"TAG bytes only inside the audio: appended", oldTag + audio, oldTag + audio + encoded},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The same name serves each row; opening for writing truncates, so nothing of the row
        // before remains.
        const QString path = folder.write("song.mp3", c.before);
        EXPECT_TRUE(codec.write(path, newTag, -1));
        EXPECT_EQ(folder.read("song.mp3"), c.after);
        Id3Tag read;
        EXPECT_TRUE(codec.read(path, read));
        EXPECT_EQ(trimTagText(read.title), "Hello");
        // Genre -1 was written as 0xFF and reads back as 255.
        EXPECT_EQ(read.genre, 255);
    }
    EXPECT_TRUE(prompts.asked.isEmpty());
}

TEST_F(TagFileTest, AFileThatCannotBeOpenedForWritingIsReportedAndUntouched)
{
    const QString missing = folder.path() + "gone.mp3";
    EXPECT_FALSE(codec.write(missing, Id3Tag{"x", "", "", "", "", 0}, 1));
    expectFileErrorReported();
    EXPECT_FALSE(QFileInfo::exists(missing)); // never created

    // The check for one single prompt would otherwise count the first failure again.
    prompts.asked.clear();
    const QString dir = folder.mkdir("folder.mp3");
    EXPECT_FALSE(codec.write(dir, Id3Tag{"x", "", "", "", "", 0}, 1));
    expectFileErrorReported();

    if (::geteuid() != 0) { // root writes through permissions
        prompts.asked.clear();
        const QByteArray before = audioBytes(500);
        const QString path = folder.write("ro.mp3", before);
        // The owner may still read, which the comparison of the bytes below needs.
        QFile::setPermissions(path, QFile::ReadOwner);
        EXPECT_FALSE(codec.write(path, Id3Tag{"x", "", "", "", "", 0}, 1));
        expectFileErrorReported();
        EXPECT_EQ(folder.read("ro.mp3"), before);
    }
}

// The file size limit makes the append fail part way, as a full disk would.
TEST_F(TagFileTest, AFailedAppendLeavesTheFileAsItWas)
{
    const QByteArray before = audioBytes(4096);
    const QString path = folder.write("big.mp3", before);

    // By default this signal ends the process when a write passes the limit; ignored, the write
    // fails with an error the codec can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit old;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // At 4096 not one byte can be added. At 4146, 50 of the tag's 128 bytes fit, so a partly
    // written tag has to be taken off again.
    for (rlim_t limit : {rlim_t(before.size()), rlim_t(before.size() + 50)}) {
        SCOPED_TRACE(limit);
        prompts.asked.clear();
        // Only the soft limit is lowered; with the hard limit unchanged it can be raised again
        // without root.
        struct rlimit tight = old;
        tight.rlim_cur = limit;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
        // The result is kept and checked after the old limit is back, so test output written to a
        // file isn't held to it.
        const bool written = codec.write(path, Id3Tag{"Never", "", "", "", "", 0}, 2);
        ::setrlimit(RLIMIT_FSIZE, &old);
        EXPECT_FALSE(written);
        expectFileErrorReported();
        EXPECT_EQ(folder.read("big.mp3"), before);
    }
    std::signal(SIGXFSZ, oldHandler);
}

// A tag that no longer fits on a full disk: reported, and the file keeps its
// length and bytes.
TEST_F(TagFileTest, AnAppendOnAFullDiskIsReportedAndChangesNothing)
{
    // Declared inside the test, so it is unmounted before the fixture removes the folder that
    // holds it.
    const SmallTmpfs disk(folder.path() + "disk", 64);
    if (!disk.mounted())
        GTEST_SKIP() << disk.refusal() << "; the file size limit above stands in for a full disk";
    const QByteArray before = audioBytes(8192); // whole pages: the tag needs a new one
    const QString path = folder.write("disk/full.mp3", before);
    // Must come after the song is written, which needs the space itself.
    disk.fill();
    EXPECT_FALSE(codec.write(path, Id3Tag{"Never", "", "", "", "", 0}, 2));
    expectFileErrorReported();
    // Comparing inside EXPECT_TRUE keeps a failure from printing both 8192-byte arrays.
    EXPECT_TRUE(folder.read("disk/full.mp3") == before);
}

} // namespace
