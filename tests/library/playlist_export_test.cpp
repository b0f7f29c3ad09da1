/*
 * Runs both playlist exports through scripted prompts and compares what they ask, what lands on
 * disk and what the list holds afterwards. Each test fills the list with putEntries, queues the
 * answers a user would give, calls an export on the shared state, then reads back the recorded
 * questions and the files. The two formats differ on purpose: M3U replaces its target whole and
 * reports a failed write in a message, while PLS updates keys inside an existing file and lets a
 * TarvoError out. Answers must be queued before the export is called.
 */
#include "core/ini_codec.h"
#include "library/playlist_export.h"
#include "formats/pls.h"
#include "platform/errors.h"

#include "app_fixture.h"

#include <QDir>
#include <gtest/gtest.h>

#include <unistd.h>

using namespace tarvo;
using tarvo::testing::AppFixture;
using Answer = tarvo::Prompts::Answer;

namespace {

struct Export : AppFixture, ::testing::Test {
    QString out = folder.mkdir("out");
    // Hidden files are listed too, so a leftover temporary file with a dot name would also fail
    // the comparisons. Sorting by name keeps the expected lists stable.
    QStringList files() const { return QDir(out).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
};

TEST_F(Export, BothAskForAFileWithTheirTitleAndSuffixAndWriteEveryPath)
{
    const struct {
        const char *name;
        void (*run)(AppState &);
        int text;
        const char *title;
        const char *suffix;
        const char *pattern;
        QByteArray written;
    } cases[] = {
        {"M3U", exportPlaylistAsM3U, 31, "Save to M3U file", "m3u", "*.m3u", "/m/a.mp3\r\n/m/b c.mp3\r\n"},
        {"PLS", exportPlaylistAsPLS, 30, "Save to PLS file", "pls", "*.pls",
         "[playlist]\r\nFile1=/m/a.mp3\r\nFile2=/m/b c.mp3\r\nNumberOfEntries=2\r\n"},
    };
    putEntries({"/m/a.mp3", "/m/b c.mp3"});
    for (const auto &c : cases) {
        // Cancelled: nothing is written.
        prompts.asked.clear();
        prompts.saveSuffixes.clear();
        // No file answer is waiting here, which stands for a cancelled dialog: the first case has
        // set none yet, and the second comes after the first has used up its own.
        c.run(state);
        ASSERT_EQ(prompts.asked.size(), 1) << c.name;
        EXPECT_EQ(prompts.asked[0].kind, "save") << c.name;
        EXPECT_EQ(prompts.asked[0].caption, c.title) << c.name;
        EXPECT_EQ(prompts.saveSuffixes, QStringList{c.suffix}) << c.name;
        EXPECT_TRUE(prompts.asked[0].text.contains(c.pattern)) << c.name; // the filter
        EXPECT_EQ(files(), QStringList()) << c.name;

        // The language's wording of the title; the name comes back from the
        // dialog complete and is written as it stands.
        state.lang.setText(c.text, QStringLiteral("Exporter"));
        // The suffix is put in capitals, giving List.M3U and List.PLS, so an export that added its
        // own lower-case suffix or changed the name would show up in files().
        const QString name = QStringLiteral("List.") + QString::fromLatin1(c.suffix).toUpper();
        prompts.saveFileAnswers = {out + name};
        c.run(state);
        // The questions were not cleared after the cancelled run, so the second dialog is the last
        // one recorded, not the first.
        EXPECT_EQ(prompts.asked.last().caption, "Exporter") << c.name;
        EXPECT_EQ(folder.read("out/" + name), c.written) << c.name;
        EXPECT_EQ(files(), QStringList{name}) << c.name;
        EXPECT_EQ(prompts.messages(), QStringList()) << c.name;
        // The next case begins by expecting an empty folder.
        QFile::remove(out + name);
        state.lang.setDefaults();
    }
}

TEST_F(Export, AnM3UThatCannotBeWrittenIsReportedAndAPLSIsLeftToTheErrorReport)
{
    putEntries({"/m/a.mp3"});
    // A folder that is a regular file fails even for root.
    const QString blocker = folder.write("blocker");
    for (const Answer pressed : {Answer::Ok, Answer::Cancel}) {
        prompts.asked.clear();
        prompts.saveFileAnswers = {blocker + "/list.m3u"};
        prompts.answers = {pressed};
        exportPlaylistAsM3U(state);
        // The save dialog is question 0 and the error message question 1; the assertion stops the
        // test before the indexing below could run past the end.
        ASSERT_EQ(prompts.asked.size(), 2);
        EXPECT_EQ(prompts.asked[1].kind, "message");
        EXPECT_EQ(prompts.asked[1].text, "Can't Write to File.");
        EXPECT_EQ(prompts.asked[1].caption, "Tarvo");
        EXPECT_EQ(prompts.asked[1].buttons, Prompts::Buttons::OkCancel);
        EXPECT_EQ(paths(), QStringList{"/m/a.mp3"}); // either button changes nothing
    }

    prompts.asked.clear();
    prompts.saveFileAnswers = {blocker + "/list.pls"};
    EXPECT_THROW(exportPlaylistAsPLS(state), TarvoError);
    EXPECT_EQ(prompts.messages(), QStringList());
}

TEST_F(Export, AnExistingM3UIsReplacedWhole)
{
    const QByteArray old = "/old/1.mp3\r\n/old/2.mp3\r\n/old/3.mp3\r\n";
    const QString party = folder.write("out/party.m3u", old);
    // A second name for the old file: writing in place would change it too.
    ASSERT_EQ(::link(QFile::encodeName(party).constData(), QFile::encodeName(out + "kept.m3u").constData()), 0);
    putEntries({"/m/a.mp3"});
    prompts.saveFileAnswers = {party};
    exportPlaylistAsM3U(state);
    EXPECT_EQ(folder.read("out/party.m3u"), QByteArray("/m/a.mp3\r\n"));
    // The second name still leads to the old bytes, so party.m3u must now be a new file put in the
    // old one's place.
    EXPECT_EQ(folder.read("out/kept.m3u"), old);
    EXPECT_EQ(files(), QStringList({"kept.m3u", "party.m3u"})); // nothing left beside it
    EXPECT_EQ(prompts.messages(), QStringList());
}

TEST_F(Export, AnExistingPLSIsUpdatedKeyByKey)
{
    // Five old entries meet two new ones. File1, File2 and NumberOfEntries are overwritten, while
    // File3 to File5 stay in the file as they were. Reading the list back still gives two paths,
    // because the count of 2 ends it before File3.
    const QString list = folder.write("out/list.pls", "[other]\r\nkeep=1\r\n[playlist]\r\nFile1=/1\r\nFile2=/2\r\n"
                                                      "File3=/3\r\nFile4=/4\r\nFile5=/5\r\nNumberOfEntries=5\r\n"
                                                      "Version=2\r\n");
    putEntries({"/x.mp3", "/y.mp3"});
    prompts.saveFileAnswers = {list};
    exportPlaylistAsPLS(state);
    const IniDocument doc = IniDocument::parse(folder.read("out/list.pls"));
    EXPECT_EQ(doc.readString("playlist", "NumberOfEntries", ""), "2");
    EXPECT_EQ(doc.readString("playlist", "File2", ""), "/y.mp3");
    EXPECT_EQ(doc.readString("playlist", "File3", ""), "/3");
    EXPECT_EQ(doc.readString("playlist", "File5", ""), "/5");
    EXPECT_EQ(doc.readString("playlist", "Version", ""), "2");
    EXPECT_EQ(doc.readString("other", "keep", ""), "1");
    EXPECT_EQ(readPLSFile(list), QStringList({"/x.mp3", "/y.mp3"}));
}

} // namespace
