/*
 * Runs the message bus over real Unix sockets: first the bytes of packets and replies, then the
 * rules for the folder that holds the sockets, then delivery. A window is a socket file named
 * after its window class inside the bus folder. SocketWindowBus::findWindow connects to that file
 * and gives a link, whose post and send carry BusPackets to the window. Most delivery tests
 * therefore set up the folder, a listening window, the bus and the link in that order. Tests that
 * need a second user are skipped unless they run as root.
 */
#include "platform/instance_folders.h"
#include "platform/message_bus.h"

#include "other_user.h"
#include "platform/served_window.h"
#include "players/stand_in.h"
#include "scoped_env.h"

#include <QFileInfo>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/fsuid.h>
#include <thread>
#include <unistd.h>

using namespace tarvo;
using namespace tarvo::testing;

namespace {

// Each value is cut to its low eight bits, so 0xFF gives the byte FF whether or not char is
// signed.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

// lstat reports on a symbolic link itself and not on its target. The mask drops the file type
// bits, so a private folder compares equal to 0700; if lstat fails, the zeroed struct gives mode
// 0.
mode_t modeOf(const QString &path)
{
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

} // namespace

// The header takes 4 + 4 + 8 + 8 + 4 = 28 bytes and the data follows without padding. A packet
// written in any other layout could not be read by a peer built separately.
TEST(BusPacket, LayoutIsFixedLittleEndian)
{
    BusPacket p;
    p.kind = BusPacket::Sent;
    p.msg = winmsg::CopyData;
    // A negative value shows that the sign survives: -2 is FE followed by seven FF bytes.
    p.wparam = -2;
    // Every byte of this value differs, so a swapped byte order cannot pass unnoticed.
    p.lparam = 0x0102030405060708;
    p.data = "ab";
    const QByteArray expected = bytes({2, 0, 0, 0, 74, 0, 0, 0,                          // kind, msg
                                       0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,   // wparam
                                       8, 7, 6, 5, 4, 3, 2, 1,                           // lparam
                                       2, 0, 0, 0, 'a', 'b'});                           // length, data
    EXPECT_EQ(encodeBusPacket(p), expected);
    EXPECT_EQ(decodeBusPacket(expected), p);
    // A reply is the bare 64-bit result, with no header around it.
    EXPECT_EQ(encodeBusReply(-1), bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(decodeBusReply(bytes({5, 0, 0, 0, 0, 0, 0, 0})), 5);
}

// Each case spoils one valid packet in a single respect, so a refusal has only that one cause.
TEST(BusPacket, MalformedPacketsAreRefused)
{
    BusPacket p;
    p.data = "abc";
    const QByteArray good = encodeBusPacket(p);
    // With three data bytes the stored length is 3; cutting one byte leaves 2 and adding 'x' makes
    // 4, and neither may be accepted. Kind 0 is put in as QByteArray(1, '\0') because a C string
    // ends at its zero and would remove the first byte instead of clearing it.
    struct Case {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"short header", good.left(kBusHeaderSize - 1)},
        {"data shorter than its length", good.left(good.size() - 1)},
        {"data longer than its length", good + 'x'},
        {"unknown kind", QByteArray(good).replace(0, 1, "\x03")},
        {"kind 0", QByteArray(good).replace(0, 1, QByteArray(1, '\0'))},
    };
    for (const Case &c : cases)
        EXPECT_FALSE(decodeBusPacket(c.bytes)) << c.what;
    // A reply has to be exactly eight bytes, so both seven and nine are refused.
    EXPECT_FALSE(decodeBusReply(bytes({1, 0, 0, 0, 0, 0, 0})));
    EXPECT_FALSE(decodeBusReply(bytes({1, 0, 0, 0, 0, 0, 0, 0, 0})));
}

TEST(BusFolder, DefaultFollowsTheRuntimeFolder)
{
    const ScopedEnv runtime("XDG_RUNTIME_DIR", "/run/user/1234");
    EXPECT_EQ(defaultBusFolder(), "/run/user/1234/tarvo-windows/");
    runtime.unset();
    EXPECT_EQ(defaultBusFolder(), QStringLiteral("/tmp/tarvo-windows-%1/").arg(::geteuid()));
    // An empty variable counts as an unset one; taken literally it would put the folder directly
    // under the root of the file system.
    runtime.set("");
    EXPECT_EQ(defaultBusFolder(), QStringLiteral("/tmp/tarvo-windows-%1/").arg(::geteuid()));
}

// Each Tarvo instance has its own bus folder and players folder; a peer not
// told its folder takes TARVO_WINDOWS, else the first instance's.
TEST(BusFolder, OneFolderPerInstanceAndPeersFindTheirs)
{
    QTemporaryDir dir;
    const ScopedEnv runtime("XDG_RUNTIME_DIR", QFile::encodeName(dir.path()));
    // TARVO_WINDOWS has to be absent for the first half of the test, since peerBusFolder would
    // return an inherited value in place of searching.
    const ScopedEnv told("TARVO_WINDOWS", QByteArray());
    told.unset();
    const QString root = dir.path() + "/tarvo-windows/";
    EXPECT_EQ(instanceBusFolder("i00000000000000aa"), root + "i00000000000000aa/");
    EXPECT_EQ(instancePlayerFolder("i00000000000000aa"), dir.path() + "/tarvo-players/i00000000000000aa/");
    EXPECT_EQ(playerFolderOfBus(instanceBusFolder("i00000000000000aa")), instancePlayerFolder("i00000000000000aa"));
    // A bus folder outside the usual root names no instance, so the answer is the players root
    // itself.
    EXPECT_EQ(playerFolderOfBus("/elsewhere/bus/"), dir.path() + "/tarvo-players/");

    EXPECT_EQ(peerBusFolder(), root); // no instance yet
    // Made with its parent, both private.
    ASSERT_TRUE(prepareBusFolder(instanceBusFolder("i00000000000000bb")));
    // This folder is made after the one ending in bb and is still the one peerBusFolder picks
    // below, so the first instance is the first by name and not the oldest.
    ASSERT_TRUE(prepareBusFolder(instanceBusFolder("i00000000000000aa")));
    // Qt keeps permissions in hexadecimal digits, not octal ones: 0x0070 is the group and 0x0007
    // the others. The mask is therefore 0x0077, and a result of 0 means neither has any access.
    for (const QString &folder : {root, instanceBusFolder("i00000000000000aa")})
        EXPECT_EQ(QFileInfo(folder).permissions() & 0x0077, 0) << folder.toStdString();
    EXPECT_EQ(peerBusFolder(), instanceBusFolder("i00000000000000aa"));
    // The value has no final slash and the result below has one, so callers can append a window
    // class directly.
    told.set("/run/told/bus");
    EXPECT_EQ(peerBusFolder(), "/run/told/bus/");
}

TEST(BusFolder, CreatedPrivateAndRefusedWhenOthersCouldUseIt)
{
    QTemporaryDir dir;
    const QString fresh = dir.path() + "/fresh/";
    ASSERT_TRUE(prepareBusFolder(fresh));
    EXPECT_EQ(modeOf(dir.path() + "/fresh"), 0700u);
    EXPECT_TRUE(prepareBusFolder(fresh)); // again: already fine

    const QString open = dir.path() + "/open";
    // The mode mkdir gives depends on the umask, so chmod sets 0755 explicitly.
    QDir().mkdir(open);
    ::chmod(QFile::encodeName(open).constData(), 0755);
    QString why;
    EXPECT_FALSE(prepareBusFolder(open, &why));
    EXPECT_TRUE(why.contains("open to other users")) << why.toStdString();

    // The target of the link is a folder that was just accepted, so it is the link itself that
    // gets refused.
    const QString link = dir.path() + "/link";
    QFile::link(dir.path() + "/fresh", link);
    EXPECT_FALSE(prepareBusFolder(link));

    const QString file = dir.path() + "/file";
    // The unnamed QFile creates an empty file and closes it at the end of the statement.
    QFile(file).open(QIODevice::WriteOnly);
    EXPECT_FALSE(prepareBusFolder(file));

    // Nothing can be found or registered in a refused folder.
    ::chmod(QFile::encodeName(dir.path() + "/fresh").constData(), 0750);
    // The folder passed prepareBusFolder earlier and now has mode 0750. Listening must check the
    // mode again, and access for the group alone is enough to refuse it.
    BusWindow window(fresh, "Winamp v1.x");
    EXPECT_FALSE(window.listen());
    EXPECT_FALSE(SocketWindowBus(fresh).findWindow("Winamp v1.x"));
}

TEST(BusFolder, FolderOfAnotherUserIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a folder away";
    QTemporaryDir dir;
    // The mode is set to 0700, as required, which leaves the owner as the only ground for refusal.
    const QString other = dir.path() + "/other";
    QDir().mkdir(other);
    ::chmod(QFile::encodeName(other).constData(), 0700);
    ASSERT_EQ(::chown(QFile::encodeName(other).constData(), 65534, 65534), 0);
    QString why;
    EXPECT_FALSE(prepareBusFolder(other, &why));
    EXPECT_TRUE(why.contains("another user")) << why.toStdString();
}

TEST(MessageBus, FindsOnlyListeningWindows)
{
    BusFolder folder;
    SocketWindowBus bus(folder.path());
    EXPECT_FALSE(bus.findWindow("Winamp v1.x"));
    {
        // The inner block ends this window's life, so that the same class can be looked up again
        // once it is gone.
        ServedWindow window(folder.path(), "Winamp v1.x");
        ASSERT_TRUE(window.listening()) << window.error().toStdString();
        EXPECT_TRUE(bus.windowExists("Winamp v1.x"));
        EXPECT_FALSE(bus.windowExists("NadMainWindow"));
        // A second window of the same class is refused while the first lives.
        BusWindow twin(folder.path(), "Winamp v1.x");
        EXPECT_FALSE(twin.listen());
    }
    EXPECT_FALSE(bus.windowExists("Winamp v1.x"));

    // The window class becomes a file name in the bus folder. A slash would lead elsewhere, as
    // "../Winamp v1.x" does to the parent folder, and the empty and dot names would name a folder
    // instead of a socket.
    for (const char *bad : {"", ".", "..", "../Winamp v1.x", "a/b"}) {
        EXPECT_FALSE(bus.findWindow(bad)) << bad;
        EXPECT_FALSE(BusWindow(folder.path(), bad).listen()) << bad;
    }
}

TEST(MessageBus, StaleSocketOfAnEndedWindowIsReplaced)
{
    BusFolder folder;
    ASSERT_TRUE(prepareBusFolder(folder.path()));
    // A socket file nobody listens on any more.
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
    // The zeroed address supplies the zero byte that ends the path after memcpy, so the path has
    // to be shorter than sun_path.
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(folder.path() + "NadMainWindow");
    std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
    ::close(fd);
    // Closing a bound socket leaves its file behind. The file exists here, but a connection to it
    // is refused, and that counts as no window.
    EXPECT_FALSE(SocketWindowBus(folder.path()).windowExists("NadMainWindow"));

    ServedWindow window(folder.path(), "NadMainWindow");
    EXPECT_TRUE(window.listening()) << window.error().toStdString();
    EXPECT_TRUE(SocketWindowBus(folder.path()).windowExists("NadMainWindow"));
}

TEST(MessageBus, PostedAndSentMessagesArriveInOrderWithTheirResult)
{
    BusFolder folder;
    // 42 is the result this window gives to each sent message.
    ServedWindow window(folder.path(), "Winamp v1.x", 42);
    ASSERT_TRUE(window.listening());
    SocketWindowBus bus(folder.path());
    auto link = bus.findWindow("Winamp v1.x");
    ASSERT_TRUE(link);
    // More posts than the socket queues at once: the sender waits for room.
    for (int i = 0; i < 500; ++i)
        ASSERT_TRUE(link->post(winmsg::User, i, 100));
    EXPECT_EQ(link->send(winmsg::CopyData, 0, 1, "path"), 42);

    // Packets on one link are handled in order, so the answer to the send means the 500 posts
    // before it were handled too. The list can be read without waiting.
    const std::vector<BusPacket> got = window.packets();
    ASSERT_EQ(got.size(), 501u);
    // wparam carries the number of each post, which shows a lost, doubled or swapped packet.
    for (int i = 0; i < 500; ++i) {
        EXPECT_EQ(got[i].kind, BusPacket::Posted);
        EXPECT_EQ(got[i].wparam, i);
    }
    EXPECT_EQ(got[500], (BusPacket{BusPacket::Sent, winmsg::CopyData, 0, 1, "path"}));
}

TEST(MessageBus, UnansweredSendGivesUpAndClosesTheLink)
{
    BusFolder folder;
    // With nullopt as its result the window takes messages but never answers them.
    ServedWindow window(folder.path(), "NadMainWindow", std::nullopt);
    ASSERT_TRUE(window.listening());
    SocketWindowBus bus(folder.path(), 200);
    auto link = bus.findWindow("NadMainWindow");
    ASSERT_TRUE(link);
    EXPECT_EQ(link->send(winmsg::Command, 40011, 0), std::nullopt);
    // The link is done with: a late answer is never taken for another's.
    EXPECT_FALSE(link->post(winmsg::User, 0, 100));
    EXPECT_EQ(link->send(winmsg::Command, 40011, 0), std::nullopt);
    // Only the first send reached the window; the post and the second send failed on the closed
    // link without putting anything on the wire.
    EXPECT_EQ(window.packets().size(), 1u);
}

TEST(MessageBus, GoneWindowMakesSendsFail)
{
    BusFolder folder;
    // Held by pointer so that the window can be destroyed while the link to it stays open.
    auto window = std::make_unique<ServedWindow>(folder.path(), "Winamp v1.x");
    ASSERT_TRUE(window->listening());
    // The bus object lasts only for this statement; the link goes on without it.
    auto link = SocketWindowBus(folder.path()).findWindow("Winamp v1.x");
    ASSERT_TRUE(link);
    window.reset();
    EXPECT_EQ(link->send(winmsg::Command, 40047, 0), std::nullopt);
}

TEST(MessageBus, ConnectionsOfOtherUsersAreDropped)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to connect as another user";
    BusFolder folder;
    ServedWindow window(folder.path(), "Winamp v1.x");
    ASSERT_TRUE(window.listening());
    const QByteArray path = QFile::encodeName(folder.path() + "Winamp v1.x");
    // This packet is a User message and the later one from this user is Null, so the recorded msg
    // tells which sender got through.
    const QByteArray packet = encodeBusPacket({BusPacket::Posted, winmsg::User, 'x', 100, {}});

    const pid_t child = sendAsAnotherUser(path, SOCK_SEQPACKET, packet);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child that failed to do its part would make the check on rejected() meaningless, so its
    // exit status is checked first.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    // The window may notice the connection only after the child has ended, so the count is waited
    // for.
    ASSERT_TRUE(pumpUntil([&] { return window.rejected() == 1; }, kPlayerTimeoutMs));

    // The same packet from this user is taken.
    ASSERT_TRUE(SocketWindowBus(folder.path()).findWindow("Winamp v1.x")->send(winmsg::Null, 0, 0));
    const std::vector<BusPacket> got = window.packets();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].msg, winmsg::Null);
}

TEST(MessageBus, StandInPlayerLogsWhatItReceives)
{
    BusFolder folder;
    StandInPlayer player(folder.path(), "Winamp v1.x", {"--reply", "9"});
    ASSERT_TRUE(player.ready());
    auto link = SocketWindowBus(folder.path()).findWindow("Winamp v1.x");
    ASSERT_TRUE(link);
    // A post brings no answer. The send after it on the same link does, and by then both messages
    // have been logged.
    link->post(winmsg::User, -61, 100);
    // The length is given because the data holds a zero byte: a, space, b, zero, c make five
    // bytes, and a plain C string would stop after three.
    EXPECT_EQ(link->send(winmsg::CopyData, 0, 1, QByteArray("a b\0c", 5)), 9);
    EXPECT_EQ(player.messages(),
              (QList<LoggedMessage>{postedMessage(winmsg::User, -61, 100),
                                    sentMessage(winmsg::CopyData, 0, 1, QByteArray("a b\0c", 5))}));
}

namespace {

// A listening socket made by hand, as a peer of another make might: a short
// queue of connections, accepted only when the test says so.
class HandMadeWindow {
public:
    HandMadeWindow(const QString &folder, const QString &windowClass, int backlog)
    {
        // bind cannot create the socket file in a folder that does not exist.
        prepareBusFolder(folder);
        m_fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(folder + windowClass);
        std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
        m_ok = ::bind(m_fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0 &&
               ::listen(m_fd, backlog) == 0;
        m_addr = addr;
    }
    ~HandMadeWindow()
    {
        // Holds both the connecting ends from fillQueue and the accepted ends from acceptOne.
        for (int fd : m_others)
            ::close(fd);
        ::close(m_fd);
    }
    bool ok() const { return m_ok; }

    // Connects until the queue is full; the number of connections made.
    int fillQueue()
    {
        // The sockets do not block, so on Linux a connect to a full queue fails at once with
        // EAGAIN. Any other error gives -1. The result is the size of m_others, which acceptOne
        // also adds to, so fill the queue before accepting.
        for (;;) {
            const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            if (::connect(fd, reinterpret_cast<const sockaddr *>(&m_addr), sizeof m_addr) != 0) {
                // Saved first because close may change errno.
                const int err = errno;
                ::close(fd);
                return err == EAGAIN ? int(m_others.size()) : -1;
            }
            m_others.push_back(fd);
        }
    }
    // Takes the oldest waiting connection, which makes room for one more in the queue.
    void acceptOne() { m_others.push_back(::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC)); }

private:
    int m_fd = -1;
    sockaddr_un m_addr{};
    bool m_ok = false;
    std::vector<int> m_others;
};

} // namespace

TEST(MessageBus, BusyWindowIsWaitedForWithinTheLimitNotTakenForAbsent)
{
    BusFolder folder;
    HandMadeWindow window(folder.path(), "Winamp v1.x", 1);
    ASSERT_TRUE(window.ok());
    // How many connections fit a backlog of 1 is up to the kernel; the test needs only a full
    // queue.
    ASSERT_GT(window.fillQueue(), 0);

    // Nobody takes the connection within the limit: the player counts as not
    // responding.
    EXPECT_FALSE(SocketWindowBus(folder.path(), 200).findWindow("Winamp v1.x"));

    // Room comes while the caller waits: the window is found.
    std::thread acceptor([&] {
        // The delay lets findWindow meet the full queue first, and it has to stay below the
        // default limit of the bus.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        window.acceptOne();
    });
    EXPECT_TRUE(SocketWindowBus(folder.path()).findWindow("Winamp v1.x"));
    // The thread uses window by reference, so it must end before window is destroyed.
    acceptor.join();
}

TEST(MessageBus, ReceiverWithoutFreeDescriptorsBacksOffInsteadOfSpinning)
{
    BusFolder folder;
    BusWindow window(folder.path(), "NadMainWindow");
    ASSERT_TRUE(window.listen());
    auto link = SocketWindowBus(folder.path()).findWindow("NadMainWindow");
    ASSERT_TRUE(link);
    // The window has not run processEvents yet: the connection waits in its queue and the packet
    // in the socket's buffer.
    ASSERT_TRUE(link->post(winmsg::User, 'x', 100));

    // Every descriptor in use: the waiting connection cannot be accepted.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    // Only the soft limit is lowered, to 512 at most, so the table fills quickly and the old limit
    // can be restored without privileges.
    rlimit low = saved;
    low.rlim_cur = std::min<rlim_t>(saved.rlim_cur, 512);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<int> filler;
    // dup takes a free descriptor each time and fails once none is left.
    for (int fd; (fd = ::dup(0)) >= 0;)
        filler.push_back(fd);

    std::vector<BusPacket> got;
    auto record = [&](const BusPacket &p) -> std::optional<int64_t> {
        got.push_back(p);
        return 0;
    };
    int rounds = 0;
    QElapsedTimer timer;
    timer.start();
    // A connection that cannot be accepted keeps the listening socket readable, so a plain wait
    // would return at once. Pausing for the 100 passed in gives about three rounds in 300 ms; the
    // bound of 20 leaves slack for slow machines.
    while (timer.elapsed() < 300) {
        window.processEvents(100, record);
        ++rounds;
    }
    // A spinning receiver would have gone round thousands of times.
    EXPECT_LE(rounds, 20);
    EXPECT_TRUE(got.empty());

    for (int fd : filler)
        ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &saved);
    // Descriptors free again: the connection is taken after the pause.
    timer.restart();
    while (got.empty() && timer.elapsed() < 5000)
        window.processEvents(100, record);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].wparam, 'x');
}
