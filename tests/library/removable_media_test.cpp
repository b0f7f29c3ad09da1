// Catalogues of sticks, cards and external disks: which drives take them,
// the poll off the user-interface thread, and a real stick mounted again
// under another name.
#include "core/ini_file.h"
#include "library/media_cd_poll.h"
#include "library/media_cds.h"
#include "platform/linux_volumes.h"

#include "app_fixture.h"
#include "fake_volumes.h"
#include "media_cd_fixture.h"
#include "pump.h"
#include "volume_image.h"

#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QThread>
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <unistd.h>

using namespace tarvo;
using tarvo::testing::AppFixture;
using tarvo::testing::FakeVolumes;
using tarvo::testing::pumpUntil;
using tarvo::testing::VolumeImage;

namespace {

// The prompts member hides the one AppFixture already has, so a test here that says prompts means
// this one. The constructor points state.prompts at it; without that, the queued inputs and
// recorded proposals would belong to an object the code under test never sees.
struct RemovableMedia : AppFixture, ::testing::Test {
    tarvo::testing::ProposalPrompts prompts;

    RemovableMedia()
    {
        state.prompts = &prompts;
        QDir().mkpath(state.paths.mediaCdsFolder);
    }
    bool inserted(const QString &text) { return tarvo::testing::mediaCdInserted(state, text); }
};

TEST_F(RemovableMedia, EveryCatalogueDriveTakesANewCatalogueAndNoOtherDoes)
{
    // Fixed appears twice with opposite outcomes, so the drive type alone cannot decide: the
    // catalogue flag handed to the fake drive has to be heeded as well.
    const struct {
        const char *name;
        DriveType type;
        bool catalogue;
    } cases[] = {
        {"stick", DriveType::Removable, true},   {"external", DriveType::Fixed, true},
        {"disc", DriveType::CdRom, true},        {"internal", DriveType::Fixed, false},
        {"share", DriveType::Network, false},
    };
    FakeVolumes volumes;
    uint32_t serial = 100;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The serial is raised before use, so the drives get 101 to 105 and no two share one. The
        // longest label expected as a proposal, L_external, is exactly 10 characters, so left(10)
        // below cuts none of them.
        const QString root = volumes.add(folder.path() + c.name, c.type, QStringLiteral("L_%1").arg(c.name), ++serial,
                                         c.catalogue);
        media(QString::fromLatin1(c.name) + "/Albums/a.mp3");
        state.currentFolder = root + "Albums/";
        // Both lists start afresh for each drive: the proposals are compared as a whole further
        // down, and a name left from an earlier case must not answer for this one.
        prompts.proposals.clear();
        prompts.inputs = {QString::fromLatin1(c.name)};
        addNewMediaCd(state);
        EXPECT_EQ(mediaCdNames(state).contains(QString::fromLatin1(c.name)), c.catalogue);
        if (!c.catalogue) {
            EXPECT_EQ(prompts.messages().last(), "The Selected Drive is not a CD-ROM!");
            continue;
        }
        // The volume label is proposed; the catalogue shows as inserted.
        EXPECT_EQ(prompts.proposals, QStringList{QStringLiteral("L_%1").arg(c.name).left(10)});
        // The list holds this drive's one track and nothing from the drives catalogued in earlier
        // turns of the loop.
        EXPECT_EQ(paths(), QStringList{root + "Albums/a.mp3"});
        EXPECT_TRUE(inserted(QString::fromLatin1(c.name)));
    }
}

// Volumes whose one drive answers only when the test lets it.
struct SleepingDisk : FakeVolumes {
    QString sleeping;
    std::mutex gate;
    std::condition_variable opened;
    bool awake = false;
    // Counted before the wait, so a call that is still blocked is already included. Atomic because
    // the test reads it while another thread may be inside serial().
    std::atomic<int> asked = 0;
    std::atomic<bool> askedOnUiThread = false;

    // The thread check comes before the root is compared, so a question about any drive from the
    // user-interface thread is recorded, not just one about the sleeping disk. Waiting with a
    // predicate means a wake() that comes first is not lost.
    std::optional<uint32_t> serial(const QString &root) override
    {
        if (QThread::currentThread() == qApp->thread())
            askedOnUiThread = true;
        if (root == sleeping) {
            ++asked;
            std::unique_lock lock(gate);
            opened.wait(lock, [&] { return awake; });
        }
        return FakeVolumes::serial(root);
    }
    // May be called more than once: awake is never set back, so later questions pass straight
    // through.
    void wake()
    {
        const std::lock_guard lock(gate);
        awake = true;
        opened.notify_all();
    }
};

TEST_F(RemovableMedia, ADiskThatDoesNotAnswerIsAbsentForTheRoundAndNeverHoldsTheWindow)
{
    SleepingDisk volumes;
    volumes.add(folder.path() + "stick", DriveType::Removable, "STICK", 5);
    volumes.sleeping = volumes.add(folder.path() + "disk", DriveType::Fixed, "DISK", 9, true);
    // The index ties a catalogue name to a drive's serial, written as text: 5 and 9 are the
    // serials given to the two fake drives above.
    IniFile reg(state.paths.mediaCdIndex);
    reg.writeString("Settings", "Stick", "5");
    reg.writeString("Settings", "Disk", "9");
    folder.write("Media CDs/Stick.mcd");
    folder.write("Media CDs/Disk.mcd");
    rebuildMediaCdNodes(state);

    MediaCdPoll poll(state, {60000, 200, false});
    // Declared after poll, so it runs before poll is destroyed, also when an ASSERT leaves the
    // test early. A thread still blocked in serial() would otherwise have nobody to release it.
    const auto wake = qScopeGuard([&] { volumes.wake(); }); // before the poll waits for it
    poll.request(); // returns with the disk still being asked
    EXPECT_EQ(poll.roundsApplied(), 0);
    ASSERT_TRUE(pumpUntil([&] { return poll.roundsApplied() == 1; }));
    EXPECT_TRUE(inserted("Stick"));
    EXPECT_FALSE(inserted("Disk"));
    // The next round does not ask it again while it has not answered.
    requestMediaCdPoll(state);
    ASSERT_TRUE(pumpUntil([&] { return poll.roundsApplied() == 2; }));
    // Still 1 after two applied rounds: the first question is the one left hanging.
    EXPECT_EQ(volumes.asked, 1);
    EXPECT_FALSE(inserted("Disk"));
    // Awake, it is found at the next round.
    volumes.wake();
    // Each check that fails asks for another round, so the test does not depend on which round
    // first gets the disk's answer.
    ASSERT_TRUE(pumpUntil([&] {
        if (poll.roundsApplied() >= 3 && inserted("Disk"))
            return true;
        poll.request();
        return false;
    }));
    EXPECT_TRUE(inserted("Stick"));
    EXPECT_FALSE(volumes.askedOnUiThread);
}

TEST_F(RemovableMedia, AMountStartsARoundWithoutWaitingForTheClock)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a tmpfs needs root";
    FakeVolumes volumes;
    volumes.add(folder.path() + "stick", DriveType::Removable, "STICK", 5);
    folder.write("Media CDs/Stick.mcd");
    IniFile(state.paths.mediaCdIndex).writeString("Settings", "Stick", "5");
    rebuildMediaCdNodes(state);
    // The poll must exist before the mount below, and request() is not called in this test, so the
    // round has to be started by the poll itself.
    MediaCdPoll poll(state, {600000, 2000, true});
    const QString point = folder.mkdir("point");
    if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=1m", "tmpfs", point}) != 0)
        GTEST_SKIP() << "mounting a tmpfs was refused";
    // execute() returns when the command has finished, so the mount has come and gone before the
    // test starts pumping for the round.
    QProcess::execute("umount", {point});
    EXPECT_TRUE(pumpUntil([&] { return poll.roundsApplied() > 0; }));
    EXPECT_TRUE(inserted("Stick"));
}

// A real ext4 stick where the desktop mounts it, catalogued, taken out, and
// mounted again as TARVOSTICK1 because the first name was still taken.
TEST_F(RemovableMedia, AStickMountedUnderAnotherNameIsTheSameCatalogue)
{
    VolumeImage stick(VolumeImage::Kind::Ext4, "TARVOSTICK");
    // In this test media is a path and hides the fixture's function of that name, which is why the
    // files are written by hand below.
    const QString media = folder.path() + "run/media/";
    LinuxVolumes real({QStringLiteral("/proc/self/mountinfo"), QStringLiteral("/sys"), {media}});
    replaceSystemVolumes(&real);
    // Declared after real, so the system volumes are put back before the object they point to is
    // destroyed.
    const auto restore = qScopeGuard([] { replaceSystemVolumes(nullptr); });
    const QString first = media + "me/TARVOSTICK/";
    if (!stick.mount(first))
        GTEST_SKIP() << stick.skipReason().toStdString();
    for (const char *file : {"Albums/One/01 Song.mp3", "Albums/One/02 Song.wma", "top.wav"}) {
        QDir().mkpath(QFileInfo(first + file).path());
        QFile f(first + file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    // The current folder is Albums, yet top.wav is expected in the catalogue too: the whole drive
    // is taken, starting from its root.
    state.currentFolder = first + "Albums/";
    prompts.inputs = {QStringLiteral("TARVOSTICK")};
    addNewMediaCd(state);
    ASSERT_EQ(mediaCdNames(state), QStringList{"TARVOSTICK"});
    EXPECT_EQ(prompts.proposals, QStringList{"TARVOSTICK"});
    QStringList lines = mediaCdStore(state).load("TARVOSTICK");
    std::sort(lines.begin(), lines.end());
    // Stored lines start at the drive's root and leave out the mount point, which is what lets the
    // catalogue outlive a change of mount name.
    EXPECT_EQ(lines, QStringList({"/Albums/One/01 Song.mp3", "/Albums/One/02 Song.wma", "/top.wav"}));
    EXPECT_TRUE(inserted("TARVOSTICK"));

    stick.unmount();
    pollMediaCds(state);
    EXPECT_FALSE(inserted("TARVOSTICK"));

    const QString again = media + "me/TARVOSTICK1/";
    // Asserted where the first mount could skip: mounting has already worked here once, so a
    // refusal now is a failure.
    ASSERT_TRUE(stick.mount(again)) << stick.skipReason().toStdString();
    pollMediaCds(state);
    EXPECT_TRUE(inserted("TARVOSTICK"));
    loadMediaCd(state, "TARVOSTICK");
    QStringList loaded = paths();
    std::sort(loaded.begin(), loaded.end());
    // The stored /top.wav comes back as the new root plus top.wav, so the paths follow the drive
    // to TARVOSTICK1 while the catalogue keeps its name.
    EXPECT_EQ(loaded, QStringList({again + "Albums/One/01 Song.mp3", again + "Albums/One/02 Song.wma",
                                   again + "top.wav"}));
}

} // namespace
