// VLC from Debian, headless, as WinAMP's player (vlc_player.h). It reads
// the temporary playlist's lines as URIs, and its Tracks never shows the
// files added to it; they must still arrive at the end in order.
#include "app/main_form.h"
#include "app_fixture.h"
#include "bridge_fixture.h"
#include "playlist/editing.h"
#include "players/player_drivers.h"
#include "players/players.h"
#include "pump.h"
#include "real_player.h"
#include "scoped_env.h"
#include "scripted_prompts.h"
#include "test_folder.h"
#include "vlc_player.h"

#include <QAction>

#include <fcntl.h>
#include <list>
#include <sys/stat.h>
#include <unistd.h>

using namespace tarvo;
using namespace tarvo::testing;

namespace {

class WithVlc : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const QString why = shared.start(); !why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        // Everything VLC reads is open to it.
        for (const TestFolder *folder : {&music, &program})
            ::chmod(QFile::encodeName(folder->path()).constData(), 0755);
        m_vars.emplace_back("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        program.installResourcePlugin();
        ASSERT_TRUE(QFile::link(bridgePath(), program.path() + "tarvo-bridge"));
    }

    std::unique_ptr<TfrmMain> openWindow()
    {
        program.write("tarvo.ini", "[Settings]\r\nWinAMP=" + QFile::encodeName(vlc.executable()) + "\r\nSelectedPlayer=0\r\n");
        auto w = std::make_unique<TfrmMain>(program.path(), prompts);
        QObject::connect(&w->state().events, &AppEvents::messageLine, [&](const QString &t) { messages << t; });
        return w;
    }
    // A silent file VLC may read, under a name of the given bytes.
    QString wave(const QByteArray &name)
    {
        const QByteArray folder = QFile::encodeName(music.path()) + "Album/";
        ::mkdir(folder.constData(), 0755);
        const QByteArray bytes = silentWave(1000);
        const int fd = ::open((folder + name).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size())
            ADD_FAILURE() << "cannot write " << name.toStdString();
        ::close(fd);
        return pathFromNative(folder + name);
    }
    static QList<VlcEntry> opened(const QStringList &files)
    {
        QList<VlcEntry> out;
        for (const QString &file : files)
            out.append({QFileInfo(file).fileName(), true});
        return out;
    }

    VlcOnSharedBus shared;
    VlcPlayer &vlc = shared.vlc;
    TestFolder music;
    TestFolder program;
    QTemporaryDir runtime;
    std::list<ScopedEnv> m_vars;
    ScriptedPrompts prompts;
    QStringList messages;
};

} // namespace

TEST_F(WithVlc, PlayPlaysStopKeepsTheListAndEnqueuedFilesArriveAtTheEndInOrder)
{
    const QStringList first = {wave("one.wav"), wave("two.wav")};
    auto w = openWindow();
    putEntries(w->state(), first);
    w->cmdPlayClick();
    ASSERT_TRUE(waitForWindow(w->players().busFolder(), kWinampWindowClass, true)) << "VLC did not come onto the bus";
    EXPECT_TRUE(waitUntil([&] { return vlc.playbackStatus() == "Playing"; }, 15000)) << vlc.playbackStatus().toStdString();
    EXPECT_TRUE(waitUntil([&] { return vlc.names().size() == 2; }, 15000));

    w->cmdStopClick();
    EXPECT_TRUE(waitUntil([&] { return vlc.playbackStatus() == "Stopped"; }, 15000)) << vlc.playbackStatus().toStdString();
    EXPECT_EQ(vlc.names(), fileNames(first)); // Stop leaves the list

    const QStringList more = awkwardFiles(music, 200);
    for (const QString &file : more)
        ::chmod(QFile::encodeName(file).constData(), 0644);
    ::chmod(QFile::encodeName(music.path() + "Album").constData(), 0755);
    putEntries(w->state(), more);
    w->mnuEnqueuePlaylist->trigger(); // F9 of every entry
    EXPECT_TRUE(waitUntil([&] { return vlc.names().size() == 204; }, 60000)) << vlc.names().size();
    EXPECT_EQ(vlc.names(), fileNames(first + first + more));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

// VLC takes the list's lines for URIs: "#" would end a name, "%41" become
// "A" and a Latin-1 name UTF-8. Play's list holds each as a file URI,
// percent-encoded byte for byte; a second Play, which VLC cannot be told to
// replace its list with, ends the VLC this window started and starts it anew
// with the newer list.
TEST_F(WithVlc, AfterPlayVlcHoldsNamesWithHashPercentAndLatin1AndASecondPlayLeavesOneVlcWithTheNewerList)
{
    const QStringList awkward = {wave("a%41b #c%zz.wav"), wave("caf\xe9.wav"), wave("\xc3\xa9t\xc3\xa9 #1.wav")};
    ::mkdir(QFile::encodeName(music.path() + "Album/p%41 #d").constData(), 0755);
    const QStringList inFolder = {wave("p%41 #d/in%20dir.wav")};
    auto w = openWindow();
    putEntries(w->state(), awkward + inFolder);
    w->cmdPlayClick();
    EXPECT_TRUE(waitUntil([&] { return vlc.entries() == opened(awkward + inFolder); }, 15000))
        << vlc.names().join('\n').toStdString();
    EXPECT_TRUE(waitUntil([&] { return vlc.playbackStatus() == "Playing"; }, 15000));

    deleteAll(w->state());
    const QStringList newer = {wave("newer one.wav"), wave("newer two.wav")};
    putEntries(w->state(), newer);
    w->cmdPlayClick();
    EXPECT_TRUE(waitUntil([&] { return vlc.entries() == opened(newer); }, 20000)) << vlc.names().join('\n').toStdString();
    EXPECT_TRUE(waitUntil([&] { return vlc.playbackStatus() == "Playing"; }, 15000));
    EXPECT_EQ(vlc.processes().size(), 1);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}
