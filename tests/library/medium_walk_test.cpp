// "Add New Media CD" makes a catalogue of a whole medium or of none: a stick
// pulled while it is read leaves the catalogue of that name and the register
// as they were, and the user is told.
#include "core/ini_file.h"
#include "library/media_cds.h"
#include "library/medium_walk.h"

#include "app_fixture.h"
#include "fake_volumes.h"
#include "media_cd_fixture.h"
#include "raised_error.h"
#include "small_tmpfs.h"

#include <QDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <sys/mount.h>

using namespace tarvo;
using tarvo::testing::crlfLines;
using tarvo::testing::FakeVolumes;
using tarvo::testing::SmallTmpfs;

namespace {

// Runs the real addNewMediaCd against a fake removable drive and compares the catalogue file, the
// register and the shown list with what the test laid down. The first test pulls the stick in the
// middle of the walk, the second makes the catalogue impossible to write, and the last calls
// mediumWalkMessage alone on a walk filled in by hand. State, folder and prompts have to be set
// before addNewMediaCd, because the name of the new catalogue comes from the queued prompt
// answers.
struct MediumWalkTest : tarvo::testing::AppFixture, ::testing::Test {
    tarvo::testing::ProposalPrompts prompts;
    FakeVolumes volumes;

    MediumWalkTest()
    {
        state.prompts = &prompts;
        QDir().mkpath(state.paths.mediaCdsFolder);
    }
    QString registered(const QString &name)
    {
        // The default stands for an absent key, so a missing entry can be told from one that is
        // there but empty.
        return IniFile(state.paths.mediaCdIndex).readString("Settings", name, "<missing>");
    }
};

TEST_F(MediumWalkTest, AStickPulledWhileItIsReadLeavesTheCatalogueAndTheRegister)
{
    const QString root = volumes.add(folder.path() + "stick", DriveType::Removable, "STICK", 0x5555);
    // The mount covers the fake drive's folder, so it has to come before the media files: files
    // written earlier would lie hidden beneath it.
    const SmallTmpfs stick(root, 1024);
    if (!stick.mounted())
        GTEST_SKIP() << stick.refusal();
    // Six albums of ten tracks make 60 files, so the pull at the 20th falls well inside the walk.
    for (int album = 0; album < 6; ++album)
        for (int track = 0; track < 10; ++track)
            media(QStringLiteral("stick/Album %1/%2.mp3").arg(album).arg(track));
    QStringList old;
    for (int i = 0; i < 100; ++i)
        old << QStringLiteral("/Old/%1.mp3").arg(i);
    folder.write("Media CDs/Stick.mcd", crlfLines(old));
    // 123 differs from the stick's own 0x5555 (21845), so an entry rewritten for this stick would
    // show.
    IniFile(state.paths.mediaCdIndex).writeString("Settings", "Stick", "123");
    putEntries({"/music/a.mp3", "/music/b.mp3"}, "Mix");
    state.currentPlaylistName = "Mix";
    state.currentFolder = root;
    prompts.inputs = {QStringLiteral("Stick")};

    // The probe must outlive the addNewMediaCd call. MNT_DETACH takes the mount away at once even
    // while the walk holds a folder open, where a plain unmount would fail as busy.
    const MediumWalkProbeForTesting pull([&](int found) {
        if (found == 20)
            ::umount2(QFile::encodeName(root).constData(), MNT_DETACH);
    });
    addNewMediaCd(state);

    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_TRUE(prompts.messages().first().startsWith(
        "The medium went away while it was read; nothing was saved. "))
        << prompts.messages().first().toStdString();
    // The number itself is left open; the start and the end of the text are what is pinned down.
    EXPECT_TRUE(prompts.messages().first().endsWith(" media files had been found."));
    EXPECT_EQ(folder.read("Media CDs/Stick.mcd"), crlfLines(old));
    EXPECT_EQ(registered("Stick"), "123");
    EXPECT_EQ(paths(), (QStringList{"/music/a.mp3", "/music/b.mp3"}));
    EXPECT_EQ(state.listMode, ListModeSavedPlaylist);
    EXPECT_EQ(state.currentMediaCdName, "");
}

// The catalogue is written before the register: one that cannot be written
// leaves no register entry naming it.
TEST_F(MediumWalkTest, ACatalogueThatCannotBeWrittenIsNotRegistered)
{
    const QString root = volumes.add(folder.path() + "stick", DriveType::Removable, "STICK", 0x5555);
    media("stick/a.mp3");
    // A folder of that name cannot be opened for writing by any user, root included.
    folder.mkdir("Media CDs/Stick.mcd"); // in the way of the catalogue's file
    state.currentFolder = root;
    prompts.inputs = {QStringLiteral("Stick")};
    const QString error = tarvo::testing::raisedError([&] { addNewMediaCd(state); });
    EXPECT_TRUE(error.startsWith("Unable to write to")) << error.toStdString();
    EXPECT_EQ(registered("Stick"), "<missing>");
    EXPECT_EQ(paths(), QStringList());
}

// The texts: what happened, that nothing was saved, how many were found.
TEST(MediumWalkMessage, SaysWhatHappenedAndTheCount)
{
    MediumWalk walk;
    walk.outcome = MediumWalk::Outcome::Vanished;
    // Neither where nor error is set here. The three counts take the three wordings in turn: none,
    // one file, two files.
    EXPECT_EQ(mediumWalkMessage(walk),
              "The medium went away while it was read; nothing was saved. No media files had been found.");
    walk.outcome = MediumWalk::Outcome::Unlistable;
    walk.where = "/media/stick/Private";
    walk.error = EACCES;
    walk.files = {"/media/stick/a.mp3"};
    EXPECT_EQ(mediumWalkMessage(walk), "The folder /media/stick/Private on the medium may not be read "
                                       "(Permission denied); nothing was saved. 1 media file had been found.");
    walk.outcome = MediumWalk::Outcome::ReadError;
    walk.where = "/media/stick/Album";
    walk.error = EIO;
    walk.files << "/media/stick/b.mp3";
    EXPECT_EQ(mediumWalkMessage(walk), "The medium could not be read at /media/stick/Album (Input/output error); "
                                       "nothing was saved. 2 media files had been found.");
    walk.outcome = MediumWalk::Outcome::Complete;
    // where, error and both files are still filled in from the steps above; the outcome alone
    // makes the text empty.
    EXPECT_EQ(mediumWalkMessage(walk), "");
}

} // namespace
