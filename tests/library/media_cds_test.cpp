/*
 * Checks Media CD catalogues, text files that list a disc's music by paths starting at the disc's
 * root, and the register that ties a catalogue's name to its disc's serial. The tests put made-up
 * discs in fake drives, queue the answers to prompts, run a library command on the shared
 * application state, and then look at the files, the register, the list and the nodes. The poll
 * recognises a disc by its rounded serial, while loading goes by the files found on it. Queued
 * answers and drive contents must therefore be set before the command that uses them.
 */
#include "core/ini_file.h"
#include "library/current_selection.h"
#include "library/media_cd_register.h"
#include "library/media_cds.h"
#include "library/saved_playlists.h"
#include "platform/errors.h"

#include "app_fixture.h"
#include "fake_volumes.h"
#include "media_cd_fixture.h"
#include "native_names.h"
#include "raised_error.h"
#include "small_tmpfs.h"
#include "test_folder.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace tarvo;
using tarvo::testing::AppFixture;
using tarvo::testing::crlfLines;
using tarvo::testing::FakeVolumes;
using tarvo::testing::ProposalPrompts;
using Answer = tarvo::Prompts::Answer;
using tarvo::testing::raisedError;
using tarvo::testing::SmallTmpfs;
using tarvo::testing::TestFolder;

namespace {

// Serials pass through a float, which keeps 24 significant bits. Near 439041101 neighbouring
// floats are 32 apart, so 439041100 and 439041101 both become 13720034 * 32 = 439041088. Register
// files hold these rounded numbers, so writing more exact ones would stop existing entries from
// matching.
TEST(MediaCdRegisterValues, SerialsAreWrittenAndReadAsSinglePrecision)
{
    // The written text is the whole rounded number, without exponent or fraction. 16777217 is 2^24
    // + 1, the first whole number a float cannot hold, and becomes 16777216; 4294967295 rounds up
    // to 2^32, which no longer fits in 32 bits.
    struct Case {
        double serial;
        const char *written;
    } cases[] = {
        {439041101, "439041088"}, {439041100, "439041088"}, {4294967295.0, "4294967296"},
        {0, "0"},                 {16777217, "16777216"},   {123456, "123456"},
        {-1, "-1"},
    };
    for (const Case &c : cases) {
        const QString text = registerText(singlePrecision(c.serial));
        EXPECT_EQ(text, QString::fromLatin1(c.written)) << c.serial;
        // What is written reads back as the value it was written for.
        EXPECT_EQ(parseRegisterValue(text), singlePrecision(c.serial)) << c.serial;
    }
    // Blanks around the number are ignored, and a value that was stored unrounded is rounded on
    // reading, so it still compares equal.
    EXPECT_EQ(parseRegisterValue(" 439041101 "), singlePrecision(439041088));
    // Text that is not entirely a decimal number reads as -1 instead of raising an error; a number
    // with letters after it is not read in part.
    for (const char *notANumber : {"", "abc", "12x", "0x10"})
        EXPECT_EQ(parseRegisterValue(QString::fromLatin1(notANumber)), -1.0f) << notANumber;
}

// A name becomes both a file name and a key in an INI file. Separators and dots alone would lead
// to another path, while an equals sign, an opening bracket, a line break or outer blanks would
// not come back unchanged from a "key=value" line.
TEST(MediaCdNames, RefusedNamesTable)
{
    for (const char *good : {"Jazz", "Jazz (2)", "a;b", "Ünïcode", "x.y"})
        EXPECT_TRUE(mp3_cd_class::isValidName(QString::fromUtf8(good))) << good;
    for (const char *bad : {"", ".", "..", "../up", "a/b", "a=b", "[x", " lead", "trail ", "two\nlines"})
        EXPECT_FALSE(mp3_cd_class::isValidName(QString::fromUtf8(bad))) << bad;
    // With ".mcd" added, 251 characters make 255, the longest file name common Linux file systems
    // take; 252 would go one over.
    EXPECT_FALSE(mp3_cd_class::isValidName(QString(252, u'x')));
    EXPECT_TRUE(mp3_cd_class::isValidName(QString(251, u'x')));
}

// Base classes are built before members, so folder already exists when the drives below are added
// under it. The prompts member hides the one of the same name in AppFixture, and the constructor
// has to point the state at it, or queued answers would never be used.
struct MediaCds : AppFixture, ::testing::Test {
    ProposalPrompts prompts; // in place of the fixture's
    FakeVolumes volumes;
    QString hardDisk = volumes.add(folder.path() + "hd", DriveType::Fixed, "SYSTEM", 0x1234);
    QString cd1 = volumes.add(folder.path() + "cd1", DriveType::CdRom);
    QString cd2 = volumes.add(folder.path() + "cd2", DriveType::CdRom);

    MediaCds()
    {
        state.prompts = &prompts;
        // Both CD drives start empty, so a test sees only the discs it inserts itself. The drives
        // stay known, in the order cd1, cd2.
        volumes.eject(cd1);
        volumes.eject(cd2);
        QDir().mkpath(state.paths.mediaCdsFolder);
    }

    QString catalogue(const QString &name) { return state.paths.mediaCdsFolder + name + ".mcd"; }
    void writeCatalogue(const QString &name, const QStringList &lines)
    {
        folder.write("Media CDs/" + name + ".mcd", crlfLines(lines));
    }
    QByteArray catalogueBytes(const QString &name) { return folder.read("Media CDs/" + name + ".mcd"); }
    // The default "<missing>" cannot be mistaken for a stored value, so a test can tell a removed
    // key from one that is empty.
    QString registered(const QString &name)
    {
        return IniFile(state.paths.mediaCdIndex).readString("Settings", name, "<missing>");
    }
    // Writes the text as given, without the rounding that adding a disc applies, so a test states
    // the stored form itself.
    void registerSerial(const QString &name, const QString &value)
    {
        IniFile(state.paths.mediaCdIndex).writeString("Settings", name, value);
    }
    // A disc in drive root holding these files (relative to the disc).
    void burn(const QString &root, const QStringList &files)
    {
        // The media helper wants a path relative to the test folder, while root is absolute and
        // ends in a slash. Cutting the folder's length off a copy turns ".../cd1/" into "cd1/", to
        // which the file is added.
        for (const QString &f : files)
            media(QString(root).remove(0, folder.path().size()) + f);
    }
    // The order matters: the poll only updates nodes that exist, so they have to be built from the
    // catalogues first.
    void nodes()
    {
        rebuildMediaCdNodes(state);
        pollMediaCds(state);
    }
    bool inserted(const QString &text) { return tarvo::testing::mediaCdInserted(state, text); }
};

TEST_F(MediaCds, AddNewMediaCdCataloguesTheDiscAndRecognisesItByItsRoundedSerial)
{
    volumes.insert(cd1, 439041101, "JAZZ_DISC_1");
    burn(cd1, {"Albums/b.mp3", "Albums/notes.txt", "a.mp3"});
    // The current folder lies inside the disc, yet a.mp3 from the root is expected too: the whole
    // disc is catalogued, not just the folder in view. notes.txt is left out because it is not
    // music.
    state.currentFolder = cd1 + "Albums/";
    QSignalSpy changed(&state.events, &AppEvents::mediaCdsChanged);
    prompts.inputs = {QStringLiteral("Jazz")};
    addNewMediaCd(state);

    ASSERT_EQ(prompts.asked.size(), 1);
    EXPECT_EQ(prompts.asked[0].text, "Please enter a name for your new Media CD.");
    EXPECT_EQ(prompts.asked[0].caption, "Tarvo");
    EXPECT_EQ(registered("Jazz"), "439041088");
    EXPECT_EQ(state.listMode, ListModeMediaCd);
    EXPECT_EQ(state.currentMediaCdName, "Jazz");
    EXPECT_EQ(state.panel.kind, SelectionPanel::MediaCd);
    QStringList expected = {cd1 + "Albums/b.mp3", cd1 + "a.mp3"};
    // Both sides are sorted because the order in which the disc is walked is not part of what is
    // checked here. The catalogue below is compared with the list in its actual order.
    QStringList got = paths();
    std::sort(got.begin(), got.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(got, expected);
    // Cutting one character less than the length of the mount point keeps its last slash, so a.mp3
    // on cd1 gives the line "/a.mp3". Lines without the mount point are what lets the disc turn up
    // in another drive later.
    QStringList lines;
    for (const QString &p : paths())
        lines.append(p.mid(cd1.size() - 1));
    EXPECT_EQ(catalogueBytes("Jazz"), crlfLines(lines));
    EXPECT_EQ(changed.count(), 1);
    ASSERT_EQ(state.mediaCdNodes.size(), 1);
    EXPECT_TRUE(inserted("Jazz"));

    // A serial that differs only in its lowest bits is the same disc; a
    // really different one is not.
    volumes.insert(cd1, 439041100);
    pollMediaCds(state);
    EXPECT_TRUE(inserted("Jazz"));
    // 439041200 is 112 above the registered value, more than three float steps of 32, so it rounds
    // to a different number and the disc counts as another one.
    volumes.insert(cd1, 439041200);
    pollMediaCds(state);
    EXPECT_FALSE(inserted("Jazz"));
}

// A name that differs only in letter case means the existing catalogue. Its spelling "Jazz" is
// kept, its lines are replaced rather than added to, and the old serial 1 gives way to 2, so no
// second file or key appears.
TEST_F(MediaCds, AddingANameAgainRemakesThatCatalogue)
{
    writeCatalogue("Jazz", {"/old.mp3"});
    registerSerial("Jazz", "1");
    volumes.insert(cd1, 2);
    burn(cd1, {"new.mp3"});
    state.currentFolder = cd1;
    prompts.inputs = {QStringLiteral("JAZZ")};
    addNewMediaCd(state);
    EXPECT_EQ(mediaCdNames(state), QStringList{"Jazz"});
    EXPECT_EQ(catalogueBytes("Jazz"), QByteArray("/new.mp3\r\n"));
    EXPECT_EQ(registered("Jazz"), "2");
    EXPECT_EQ(state.currentMediaCdName, "Jazz");
}

// The proposal is a name the name check takes: cut to ten characters, and
// without the blanks the cut may leave at either end.
TEST_F(MediaCds, TheLabelIsProposedCutToTenCharacters)
{
    // The first ten characters of "ABBA GOLD HITS" are "ABBA GOLD " with a blank at the end, which
    // the name check refuses; trimming after the cut leaves "ABBA GOLD".
    const struct {
        const char *label, *proposed;
    } cases[] = {{"A_VERY_LONG_LABEL", "A_VERY_LON"}, {"ABBA GOLD HITS", "ABBA GOLD"}, {" DISC 1", "DISC 1"}};
    state.currentFolder = cd1;
    for (const auto &c : cases) {
        volumes.insert(cd1, 7, QString::fromLatin1(c.label));
        // The whole list of proposals is compared below, so those of the previous label have to go
        // first.
        prompts.proposals.clear();
        prompts.inputs = {std::nullopt};
        addNewMediaCd(state);
        EXPECT_EQ(prompts.proposals, QStringList{c.proposed}) << c.label;
        EXPECT_TRUE(mp3_cd_class::isValidName(prompts.proposals.value(0))) << c.label;
        EXPECT_FALSE(QFile::exists(state.paths.mediaCdIndex)); // cancelled: nothing written
    }
    // Taken as proposed, it makes the catalogue.
    prompts.inputs = {QStringLiteral("DISC 1")};
    // The disc labelled " DISC 1" from the last round is still in the drive.
    addNewMediaCd(state);
    EXPECT_TRUE(QFile::exists(state.paths.mediaCdsFolder + "DISC 1.mcd"));
}

TEST_F(MediaCds, AddNewMediaCdRefusesHardDisksAndBadNames)
{
    state.currentFolder = hardDisk;
    addNewMediaCd(state);
    EXPECT_EQ(prompts.messages(), QStringList{"The Selected Drive is not a CD-ROM!"});
    // No folder chosen is answered like a hard disk, and in neither case is a name asked for.
    state.currentFolder.clear();
    addNewMediaCd(state);
    EXPECT_EQ(prompts.messages().last(), "The Selected Drive is not a CD-ROM!");

    volumes.insert(cd1, 5);
    state.currentFolder = cd1;
    // Each refused name gets its own message; the empty one is told apart because nothing was
    // typed rather than something wrong.
    for (const char *bad : {"../escape", "a/b", "x=y", ""}) {
        prompts.inputs = {QString::fromLatin1(bad)};
        addNewMediaCd(state);
        EXPECT_EQ(prompts.messages().last(),
                  *bad ? mp3_cd_class::invalidNameMessage(QString::fromLatin1(bad)) : "Nothing was entered.")
            << bad;
    }
    EXPECT_FALSE(QFile::exists(state.paths.mediaCdIndex));
    EXPECT_EQ(QDir(state.paths.mediaCdsFolder).entryList(QDir::Files).size(), 0);
    // "../escape" taken from the Media CDs folder would end up here, one level higher, where the
    // listing above would not see it.
    EXPECT_FALSE(QFile::exists(folder.path() + "escape.mcd"));
}

// Each drive's disc is compared with every catalogue, so a match in the first drive must not end
// the search for the others. The key "jazz" still belongs to the catalogue "Jazz", and a catalogue
// without a key is never inserted.
TEST_F(MediaCds, ThePollFindsTheDiscInTheSecondDriveAndKeepsItFound)
{
    writeCatalogue("Jazz", {"/a.mp3"});
    writeCatalogue("Rock", {"/r.mp3"});
    writeCatalogue("Unregistered", {"/u.mp3"});
    registerSerial("jazz", "439041088");
    registerSerial("Rock", "1000");
    volumes.insert(cd1, 1000);       // Rock in the first drive
    volumes.insert(cd2, 439041101);  // Jazz in the second
    nodes();
    EXPECT_TRUE(inserted("Jazz"));
    EXPECT_TRUE(inserted("Rock"));
    EXPECT_FALSE(inserted("Unregistered"));

    volumes.eject(cd1);
    pollMediaCds(state);
    EXPECT_TRUE(inserted("Jazz"));
    EXPECT_FALSE(inserted("Rock"));

    // One register lookup and one serial per drive a tick, whatever the
    // number of catalogues.
    volumes.serialQueries = 0;
    pollMediaCds(state);
    EXPECT_EQ(volumes.serialQueries, 1); // the empty drive is not asked
}

TEST_F(MediaCds, ThePollFollowsTheCatalogueSpellingAndLeavesStrangersAlone)
{
    writeCatalogue("Jazz", {});
    registerSerial("Jazz", "77");
    volumes.insert(cd1, 77);
    // The nodes are set by hand, with a spelling and a state the poll has to correct. Both
    // corrections to the first node together raise one signal.
    state.mediaCdNodes = {{"JAZZ", false}, {"Gone", true}};
    QSignalSpy changed(&state.events, &AppEvents::mediaCdNodesChanged);
    pollMediaCds(state);
    ASSERT_EQ(state.mediaCdNodes.size(), 2);
    EXPECT_EQ(state.mediaCdNodes[0].text, "Jazz");
    EXPECT_TRUE(state.mediaCdNodes[0].inserted);
    EXPECT_EQ(state.mediaCdNodes[1].text, "Gone");
    EXPECT_TRUE(state.mediaCdNodes[1].inserted); // not a catalogue: unchanged
    EXPECT_EQ(changed.count(), 1);
    pollMediaCds(state);
    EXPECT_EQ(changed.count(), 1); // nothing changed, nothing to show
}

// Sticks come and go, drive and all: once the last one is pulled out its
// catalogue is absent, not left showing as inserted.
TEST_F(MediaCds, WithoutCatalogueDrivesEveryCatalogueIsAbsent)
{
    FakeVolumes none; // stands in for the fixture's volumes while it lives
    none.add(folder.path() + "hd2", DriveType::Fixed);
    const QString stick = none.add(folder.path() + "stick", DriveType::Removable, "TARVOSTICK", 77);
    writeCatalogue("Jazz", {});
    registerSerial("Jazz", "77");
    state.mediaCdNodes = {{"Jazz", false}, {"Stranger", true}};
    // This poll marks Jazz as inserted through the stick, so the second one has something to
    // clear. After the stick is removed only a fixed disk is left, and the poll must still go
    // through the nodes instead of stopping for lack of a drive to ask.
    pollMediaCds(state);
    EXPECT_TRUE(state.mediaCdNodes[0].inserted);
    none.remove(stick);
    pollMediaCds(state);
    EXPECT_FALSE(state.mediaCdNodes[0].inserted);
    EXPECT_TRUE(state.mediaCdNodes[1].inserted); // not a catalogue: unchanged
}

// A disc without a serial is registered under 4294967296, the same text that 4294967295 is rounded
// to, and the poll uses that value too. Such a catalogue can therefore not be told from others
// without a serial.
TEST_F(MediaCds, ADiscWithoutSerialMatchesACatalogueMadeWithoutOne)
{
    volumes.insert(cd1, std::nullopt);
    state.currentFolder = cd1;
    prompts.inputs = {QStringLiteral("NoSerial")};
    addNewMediaCd(state);
    EXPECT_EQ(registered("NoSerial"), "4294967296");
    EXPECT_TRUE(inserted("NoSerial"));
    volumes.eject(cd1); // an empty drive reports no serial either
    pollMediaCds(state);
    EXPECT_TRUE(inserted("NoSerial"));
}

// Nothing is registered here, so the drive is found by the files alone. Both discs hold a.mp3, but
// only the second has Albums/b.mp3, the catalogue's first line, and that decides.
TEST_F(MediaCds, LoadingFindsTheDiscInTheSecondDrive)
{
    writeCatalogue("Jazz", {"/Albums/b.mp3", "/a.mp3", "/missing.mp3"});
    volumes.insert(cd1, 1);
    burn(cd1, {"a.mp3"}); // another disc, with a file of the same name but not the first
    volumes.insert(cd2, 2);
    burn(cd2, {"Albums/b.mp3", "a.mp3"});
    loadMediaCd(state, "Jazz");
    // The line for missing.mp3 names nothing on the disc, and with verification on it does not
    // enter the list.
    EXPECT_EQ(paths(), QStringList({cd2 + "Albums/b.mp3", cd2 + "a.mp3"}));
    EXPECT_EQ(listNames(), QStringList({"Jazz", "Jazz"}));
    EXPECT_EQ(state.listMode, ListModeMediaCd);
    EXPECT_EQ(state.currentMediaCdName, "Jazz");

    // Without the disc the stored lines are kept, and with verification on
    // nothing of them exists.
    volumes.eject(cd2);
    loadMediaCd(state, "Jazz");
    EXPECT_TRUE(paths().isEmpty());
    state.settings.verifyFiles = false;
    loadMediaCd(state, "Jazz");
    EXPECT_EQ(paths(), QStringList({"/Albums/b.mp3", "/a.mp3", "/missing.mp3"}));
    writeCatalogue("Empty", {});
    loadMediaCd(state, "Empty");
    EXPECT_TRUE(paths().isEmpty());
    // An empty catalogue gives an empty list, but a name without a catalogue raises an error.
    EXPECT_THROW(loadMediaCd(state, "NoSuchDisc"), TarvoError);
}

// The list mixes a file on the CD, a path that never had a mount point, and a file on the hard
// disk. The first and last lose their mount points, and "/Albums/y.mp3" must stay whole. Saving
// also puts the catalogue's name on rows that came from elsewhere.
TEST_F(MediaCds, SaveStripsTheMountPointOnlyWhereThereIsOne)
{
    volumes.insert(cd1, 1);
    burn(cd1, {"x.mp3"});
    writeCatalogue("Jazz", {"/x.mp3"});
    loadMediaCd(state, "Jazz");
    putEntries({"/Albums/y.mp3", hardDisk + "h.mp3"}, "Other");
    saveMediaCd(state);
    EXPECT_EQ(catalogueBytes("Jazz"), QByteArray("/x.mp3\r\n/Albums/y.mp3\r\n/h.mp3\r\n"));
    EXPECT_EQ(listNames(), QStringList({"Jazz", "Jazz", "Jazz"}));
}

// Old discs hold Latin-1 names. Their lines leave out the mount point, so
// they name no file until the disc is found: they must keep their bytes all
// the same, or the disc's files are never found and a save changes them.
TEST_F(MediaCds, NamesThatAreNotUtf8AreFoundOnTheDiscAndSavedUnchanged)
{
    using namespace tarvo::testing;
    volumes.insert(cd1, 1);
    const QString file = makeNativeFile(cd1, "Alb\xfam/" + kLatin1Name);
    TARVO_SKIP_WITHOUT_NATIVE_NAMES(file);
    state.currentFolder = cd1;
    prompts.inputs = {QStringLiteral("Old")};
    addNewMediaCd(state);
    // The hex escapes end before "m" and ".", which are not hex digits, so each stands for one
    // byte. As UTF-8 these bytes are invalid, and decoding them with replacement characters would
    // lose them.
    const QByteArray line = "/Alb\xfam/caf\xe9.mp3\r\n";
    EXPECT_EQ(catalogueBytes("Old"), line);

    // The disc moves to the other drive, so the file can only be found by joining the stored bytes
    // to a different mount point.
    volumes.eject(cd1);
    volumes.insert(cd2, 1);
    const QString moved = makeNativeFile(cd2, "Alb\xfam/" + kLatin1Name);
    loadMediaCd(state, "Old");
    EXPECT_EQ(paths(), QStringList{moved});

    volumes.eject(cd2);
    // Without verification the lines enter the list although no disc is there, and the save has to
    // write them back byte for byte.
    state.settings.verifyFiles = false;
    loadMediaCd(state, "Old");
    saveMediaCd(state);
    EXPECT_EQ(catalogueBytes("Old"), line);
}

// The program runs from a stick that is unmounted under it: the folder of
// the mount point is there in its place (and a register write may make a
// Media CDs folder in it), but a catalogue is never written there.
TEST(MediaCdsOnAStick, ACatalogueIsNotWrittenUnderTheMountPointOfAnUnmountedStick)
{
    // Locals are destroyed in reverse order, so the mount declared after this folder is gone
    // before the folder itself is removed. The optional lets the test unmount earlier, by
    // resetting it.
    TestFolder outer;
    const QString stick = outer.path() + "stick/";
    std::optional<SmallTmpfs> mount(std::in_place, stick, 256);
    if (!mount->mounted())
        GTEST_SKIP() << mount->refusal();
    AppFixture app;
    AppState &state = app.state;
    state.paths = ProgramPaths::forFolder(stick);
    ASSERT_TRUE(ensureMediaCdsFolder(state));
    state.listMode = ListModeMediaCd;
    state.currentMediaCdName = "Jazz";
    app.putEntries({"/x.mp3"}, "Jazz");
    // This save has to work first: it shows that the later refusal comes from the unmounting and
    // not from the paths or the list.
    saveMediaCd(state);
    ASSERT_TRUE(QFile::exists(state.paths.mediaCdsFolder + "Jazz.mcd"));

    mount.reset(); // lazily unmounted
    // With the folder present under the bare mount point, a plain write would succeed. The save
    // must notice that the stick is gone, not merely that a folder is missing.
    QDir().mkpath(state.paths.mediaCdsFolder);
    const QString error = raisedError([&] { saveMediaCd(state); });
    EXPECT_TRUE(error.startsWith("Unable to write to " + state.paths.mediaCdsFolder + "Jazz.mcd")) << error.toStdString();
    EXPECT_FALSE(QFile::exists(state.paths.mediaCdsFolder + "Jazz.mcd"));
}

// Removal needs a selected node and a Yes; until then the file stays. It then takes the file, its
// key, its node and the current name together, but leaves other keys alone, so "Keep" still has
// its serial.
TEST_F(MediaCds, RemoveThenSaveReportsNotInMediaCdMode)
{
    writeCatalogue("Jazz", {});
    registerSerial("Jazz", "5");
    registerSerial("Keep", "6");
    loadMediaCd(state, "Jazz");
    rebuildMediaCdNodes(state);

    removeMediaCd(state, false); // no media CD node selected: nothing
    EXPECT_TRUE(prompts.asked.isEmpty());
    prompts.answers = {Answer::No};
    removeMediaCd(state, true);
    EXPECT_TRUE(QFile::exists(catalogue("Jazz")));
    EXPECT_EQ(prompts.asked.last().text,
              "Are you sure you want to DELETE the currently selected Media CD, called:  Jazz?");

    prompts.answers = {Answer::Yes};
    removeMediaCd(state, true);
    EXPECT_FALSE(QFile::exists(catalogue("Jazz")));
    EXPECT_EQ(registered("Jazz"), "<missing>");
    EXPECT_EQ(registered("Keep"), "6");
    EXPECT_TRUE(state.mediaCdNodes.isEmpty());
    EXPECT_EQ(state.currentMediaCdName, "");
    EXPECT_EQ(state.panel.kind, SelectionPanel::Nothing);
    EXPECT_EQ(state.panel.name, "<none>");

    // Removal cleared the name but the list is still in Media CD mode, so a save has no catalogue
    // to write to and must say so rather than make a file without a name.
    savePlaylist(state); // "Save Playlist" in list mode 1
    EXPECT_EQ(prompts.messages().last(), "Can't Save or not in Media CD Mode.");
    removeMediaCd(state, true);
    EXPECT_EQ(prompts.messages().last(), "Please Choose an Media CD to Delete.");
}

TEST_F(MediaCds, RenameProposesAFreeNameAndMovesTheRegisterValue)
{
    writeCatalogue("Jazz", {"/a.mp3"});
    registerSerial("Jazz", "439041088");
    setCurrentMediaCd(state, "Jazz");
    // An empty answer stands for Cancel, which leaves the catalogue and its key for the second
    // attempt.
    prompts.inputs = {std::nullopt};
    renameMediaCd(state);
    EXPECT_EQ(prompts.asked.last().text, "Please Enter a New Media CD Name for: Jazz.");
    EXPECT_EQ(prompts.asked.last().caption, "Tarvo");

    writeCatalogue("Jazz (2)", {});
    prompts.inputs = {QStringLiteral("Jazz (3)")};
    // The cancelled attempt also made a proposal, and the check below expects only the one made
    // now that "Jazz (2)" is taken.
    prompts.proposals.clear();
    QSignalSpy changed(&state.events, &AppEvents::mediaCdsChanged);
    renameMediaCd(state);
    EXPECT_FALSE(QFile::exists(catalogue("Jazz")));
    EXPECT_EQ(catalogueBytes("Jazz (3)"), QByteArray("/a.mp3\r\n"));
    EXPECT_EQ(registered("Jazz"), "<missing>");
    EXPECT_EQ(registered("Jazz (3)"), "439041088");
    EXPECT_EQ(state.currentMediaCdName, "Jazz (3)");
    EXPECT_EQ(prompts.proposals, QStringList{"Jazz (3)"});
    EXPECT_EQ(changed.count(), 1);
}

// The proposal counts up from 2 to the first free number. "jazz (2)" blocks "Jazz (2)" although
// the case differs, so the next one offered is 3.
TEST_F(MediaCds, RenameProposalTable)
{
    writeCatalogue("Jazz", {});
    setCurrentMediaCd(state, "Jazz");
    const struct {
        QStringList others;
        const char *proposal;
    } cases[] = {{{}, "Jazz (2)"}, {{"jazz (2)"}, "Jazz (3)"}, {{"Jazz (2)", "Jazz (3)"}, "Jazz (4)"}};
    for (const auto &c : cases) {
        for (const QString &o : c.others)
            writeCatalogue(o, {});
        prompts.inputs = {std::nullopt};
        renameMediaCd(state);
        EXPECT_EQ(prompts.proposals.last(), QString::fromLatin1(c.proposal));
        // The extra catalogues are removed so that the next row again starts with Jazz alone.
        for (const QString &o : c.others)
            QFile::remove(catalogue(o));
    }
    EXPECT_TRUE(QFile::exists(catalogue("Jazz")));
}

TEST_F(MediaCds, RenameNeverReplacesAnotherCatalogue)
{
    writeCatalogue("Jazz", {"/jazz.mp3"});
    writeCatalogue("Blues", {"/blues.mp3"});
    registerSerial("Jazz", "1");
    registerSerial("Blues", "2");
    setCurrentMediaCd(state, "Jazz");
    // On a file system that tells case apart, "BLUES.mcd" would be free, so a check for that file
    // alone would let the rename through and leave two catalogues under one name.
    for (const char *taken : {"Blues", "BLUES"}) {
        prompts.inputs = {QString::fromLatin1(taken)};
        renameMediaCd(state);
    }
    EXPECT_EQ(catalogueBytes("Blues"), QByteArray("/blues.mp3\r\n"));
    EXPECT_EQ(catalogueBytes("Jazz"), QByteArray("/jazz.mp3\r\n"));
    EXPECT_EQ(registered("Blues"), "2");
    EXPECT_EQ(registered("Jazz"), "1");
    EXPECT_TRUE(prompts.messages().last().contains("already exists"));

    prompts.inputs = {QStringLiteral("../Outside")};
    renameMediaCd(state);
    EXPECT_EQ(prompts.messages().last(), mp3_cd_class::invalidNameMessage("../Outside"));
    EXPECT_TRUE(QFile::exists(catalogue("Jazz")));

    // A change of letter case alone is a rename.
    prompts.inputs = {QStringLiteral("JAZZ")};
    // The name is taken only by the catalogue being renamed, so the check for an existing name
    // must leave that one out. The key follows the new spelling with its value.
    renameMediaCd(state);
    EXPECT_TRUE(mediaCdNames(state).contains("JAZZ"));
    EXPECT_EQ(registered("JAZZ"), "1");
    EXPECT_EQ(state.currentMediaCdName, "JAZZ");
}

TEST_F(MediaCds, DisplayAllKeepsTheStoredLines)
{
    writeCatalogue("b", {"/two.mp3"});
    writeCatalogue("A", {"/one.mp3", "/three.wav"});
    // No disc holds these files, and with verification on the list would come out empty.
    state.settings.verifyFiles = false;
    setCurrentMediaCd(state, "A");
    displayAllMediaCds(state);
    EXPECT_EQ(state.listMode, ListModeAllMediaCds);
    EXPECT_EQ(paths(), QStringList({"/one.mp3", "/three.wav", "/two.mp3"}));
    EXPECT_EQ(listNames(), QStringList({"A", "A", "b"}));
    EXPECT_EQ(state.currentMediaCdName, "");
    EXPECT_EQ(state.panel.kind, SelectionPanel::MediaCd);
}

TEST_F(MediaCds, AnotherFolderCopiesTheSelectedFilesAndAsksForMissingDiscs)
{
    state.settings.verifyFiles = false;
    sendSelectedToAnotherFolder(state);
    EXPECT_EQ(prompts.messages().last(), "There is Nothing Selected.");

    const QString a = media("music/a.mp3", "AAA");
    const QString b = media("music/b.mp3", "BBB");
    writeCatalogue("Jazz", {"/Albums/t.mp3"});
    putEntries({a});
    putEntries({"/Albums/t.mp3"}, "Jazz");
    putEntries({b, "/nowhere/n.mp3"});
    // Row 0 can be copied, row 1 needs a disc, row 2 meets a file of the same name in the target,
    // and row 3 does not exist. Row 3 belongs to no catalogue, so no disc is asked for on its
    // account.
    select({0, 1, 2, 3});
    const QString target = folder.mkdir("target");
    folder.write("target/b.mp3", "OLD");

    // The disc is not in a drive: asked for once, then left out.
    prompts.folderAnswers = {target};
    prompts.answers = {Answer::Ok};
    sendSelectedToAnotherFolder(state);
    // Counted from the end, the last three prompts are the choice of folder, the request for the
    // disc and the report. The report names only the files left out, which is why row 0 is not in
    // it.
    EXPECT_EQ(prompts.asked[prompts.asked.size() - 3].kind, "folder");
    EXPECT_EQ(prompts.asked[prompts.asked.size() - 3].text, "Select Folder to Send.");
    EXPECT_EQ(prompts.asked[prompts.asked.size() - 2].text, "Please insert the Media CD, Named: Jazz");
    EXPECT_EQ(folder.read("target/a.mp3"), QByteArray("AAA"));
    EXPECT_EQ(folder.read("target/b.mp3"), QByteArray("OLD")); // never replaced
    const QString report = prompts.messages().last();
    EXPECT_TRUE(report.contains("/Albums/t.mp3"));
    EXPECT_TRUE(report.contains(b));
    EXPECT_TRUE(report.contains("/nowhere/n.mp3"));
    EXPECT_FALSE(report.contains(a));

    // With the disc in the second drive the file is found without asking.
    volumes.insert(cd2, 3);
    burn(cd2, {"Albums/t.mp3"});
    select({1});
    prompts.folderAnswers = {target};
    // Exactly one more prompt means that neither a request for the disc nor a report followed.
    const int asked = int(prompts.asked.size());
    sendSelectedToAnotherFolder(state);
    EXPECT_EQ(prompts.asked.size(), asked + 1); // the folder only
    EXPECT_TRUE(QFile::exists(target + "t.mp3"));

    // Cancel when asked for the disc stops the copying there.
    volumes.eject(cd2);
    // Existing files are never replaced, so copies left from the earlier runs would hide whether
    // this run copied anything.
    QFile::remove(target + "a.mp3");
    QFile::remove(target + "t.mp3");
    // Row 1 is named first, but copying goes in list order: row 0 is copied before the request for
    // the disc is cancelled. That request stays the last message, as no report follows a cancel.
    select({1, 0});
    prompts.folderAnswers = {target};
    prompts.answers = {Answer::Cancel};
    sendSelectedToAnotherFolder(state);
    EXPECT_TRUE(QFile::exists(target + "a.mp3")); // row 0 came first
    EXPECT_FALSE(QFile::exists(target + "t.mp3"));
    EXPECT_EQ(prompts.messages().last(), "Please insert the Media CD, Named: Jazz");
}

TEST_F(MediaCds, CatalogueNamesComeFromMcdFilesInAnyCase)
{
    writeCatalogue("Jazz", {"/j.mp3"});
    QFile::rename(catalogue("Jazz"), state.paths.mediaCdsFolder + "Jazz.MCD");
    writeCatalogue("alpha", {"/a.mp3"});
    folder.write("Media CDs/media_cds.ini");
    folder.mkdir("Media CDs/folder.mcd");
    // Names are sorted without regard to case; by character code "Jazz" would come before "alpha".
    // The INI file and the folder ending in .mcd are no catalogues.
    EXPECT_EQ(mediaCdNames(state), QStringList({"alpha", "Jazz"}));

    // The catalogue with the capital extension is the same catalogue for
    // every command, and stays one file.
    const auto files = [&] { return QDir(state.paths.mediaCdsFolder).entryList({"*.mcd", "*.MCD"}, QDir::Files); };
    state.settings.verifyFiles = false;
    displayAllMediaCds(state);
    EXPECT_EQ(paths(), QStringList({"/a.mp3", "/j.mp3"}));
    EXPECT_EQ(listNames(), QStringList({"alpha", "Jazz"}));

    loadMediaCd(state, "Jazz");
    EXPECT_EQ(paths(), QStringList({"/j.mp3"}));
    putEntries({"/k.mp3"});
    saveMediaCd(state);
    EXPECT_EQ(folder.read("Media CDs/Jazz.MCD"), QByteArray("/j.mp3\r\n/k.mp3\r\n"));
    EXPECT_EQ(files().size(), 2);

    registerSerial("Jazz", "7");
    // The refused rename leaves Jazz current, so the next one still starts from it. That one
    // changes only the name and keeps the extension, giving Blues.MCD.
    prompts.inputs = {QStringLiteral("alpha")}; // taken
    renameMediaCd(state);
    prompts.inputs = {QStringLiteral("Blues")};
    renameMediaCd(state);
    EXPECT_EQ(state.currentMediaCdName, "Blues");
    EXPECT_EQ(registered("Blues"), "7");
    EXPECT_EQ(folder.read("Media CDs/Blues.MCD"), QByteArray("/j.mp3\r\n/k.mp3\r\n"));
    EXPECT_EQ(folder.read("Media CDs/alpha.mcd"), QByteArray("/a.mp3\r\n"));
    EXPECT_EQ(files().size(), 2);

    // The catalogue was renamed since any nodes were built, so they are made again before the
    // selected one is removed.
    rebuildMediaCdNodes(state);
    prompts.answers = {Answer::Yes};
    removeMediaCd(state, true);
    EXPECT_EQ(state.currentMediaCdName, "");
    EXPECT_EQ(files(), QStringList{"alpha.mcd"});
    EXPECT_EQ(mediaCdNames(state), QStringList{"alpha"});
}

TEST_F(MediaCds, AMediaCdsFolderThatCannotBeMadeEndsTheProgram)
{
    QDir(state.paths.mediaCdsFolder).removeRecursively();
    // A file already bears the folder's name, so creating the folder fails whatever rights the
    // test runs with.
    folder.write("Media CDs"); // a file where the folder should be
    QSignalSpy end(&state.events, &AppEvents::endRequested);
    EXPECT_FALSE(ensureMediaCdsFolder(state));
    EXPECT_EQ(prompts.messages(), QStringList{"Tarvo was NOT able to create the Media CDs directory."});
    EXPECT_EQ(end.count(), 1);
}

} // namespace
