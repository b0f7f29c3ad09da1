/*
 * Checks how starts of the program find a running instance and pass paths to it over a Unix
 * socket: the message bytes, the outcomes of claim(), and the life of the socket file. The
 * instance sits on the test's own thread and takes connections only while the Qt event loop runs.
 * A later start that should be answered therefore claims from a second thread while the test pumps
 * events, and the busy case is made by leaving the loop idle. The last tests cover the names that
 * keep sessions and data folders apart.
 */
#include "platform/single_instance.h"
#include "platform/message_bus.h"
#include "platform/native_path.h"
#include "platform/private_folder.h"

#include "other_user.h"
#include "players/stand_in.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <future>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tarvo;
using tarvo::testing::sendAsAnotherUser;
using tarvo::testing::kPlayerTimeoutMs;
using tarvo::testing::pumpUntil;

namespace {

using Claim = InstanceChannel::Claim;

// A private runtime folder for one test.
struct RuntimeFolder {
    QTemporaryDir dir;
    // QTemporaryDir makes only the parent, so the tarvo folder does not exist until a channel
    // creates it with its own permissions. The trailing slash lets callers append a file name
    // directly.
    QString path() const { return dir.path() + "/tarvo/"; }
};

// The running instance: records what later starts hand over.
struct RunningInstance {
    explicit RunningInstance(const QString &folder, int timeoutMs = SocketInstanceChannel::kTimeoutMs)
        : channel(folder, timeoutMs)
    {
        // Claims without paths, and installs the receiver before a test first runs the event loop,
        // so no hand-over can arrive with nobody to record it.
        claim = channel.claim({});
        // The lambda holds this, so the object must stay where it was constructed.
        channel.setReceiver([this](const QStringList &paths) { received.append(paths); });
    }
    SocketInstanceChannel channel;
    Claim claim;
    QList<QStringList> received;
};

// A later start, on a thread of its own while this one serves the instance.
Claim claimFromAnotherStart(const QString &folder, const QStringList &paths)
{
    // claim() waits for an answer that only this thread can give, so calling it here directly
    // would block the instance it is waiting for. Capturing by reference is fine because get()
    // finishes the task before the arguments go.
    auto later = std::async(std::launch::async, [&] { return SocketInstanceChannel(folder).claim(paths); });
    while (later.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        QCoreApplication::processEvents();
    return later.get();
}

TEST(HandOverMessage, PathsSurviveTheTrip)
{
    // The header is the magic and a little-endian byte count, followed by NUL-terminated UTF-8
    // paths. "/a b" takes 5 bytes with its NUL and "/ü" takes 4, so the count is 9 and the message
    // 8 + 9 = 17 bytes. The length is passed explicitly because the literal contains NULs.
    EXPECT_EQ(encodeHandOver({"/a b", "/ü"}), QByteArray("TVO1\x09\0\0\0/a b\0/\xc3\xbc\0", 17));
    // A newline is legal in a file name, which is why NUL ends each path. The last entry is not
    // valid UTF-8 and must still come back as the same path.
    const QStringList paths = {"/music/a b.mp3", "/music/new\nline.mp3", "/müsik/ğ.mp3", "/x",
                               pathFromNative("/m/caf\xe9.mp3")};
    const QByteArray bytes = encodeHandOver(paths);
    EXPECT_EQ(decodeHandOver(bytes), paths);
    EXPECT_EQ(decodeHandOver(encodeHandOver({})), QStringList());
    // An empty path is dropped on the way, while the paths beside it survive.
    EXPECT_EQ(decodeHandOver(encodeHandOver({"", "/a"})), QStringList({"/a"}));

    // Each entry breaks one rule: 7 bytes is one short of the header, and chopping or adding a
    // byte makes the count disagree with the body. In the unterminated case the count of 2 matches
    // the body, so only the missing NUL is left to refuse it.
    const struct {
        const char *what;
        QByteArray bytes;
    } malformed[] = {
        {"short header", bytes.left(7)},
        {"other magic", QByteArray(bytes).replace(0, 4, "TVO2")},
        {"shorter than its count", bytes.chopped(1)},
        {"longer than its count", bytes + '\0'},
        {"last path unterminated", QByteArray("TVO1\x02\0\0\0/a", 10)},
        {"count past the limit", QByteArray("TVO1\xff\xff\xff\xff", 8)},
    };
    // A refusal has to differ from an empty list, which is the valid message of a start without
    // paths.
    for (const auto &m : malformed)
        EXPECT_FALSE(decodeHandOver(m.bytes)) << m.what;
}

TEST(SingleInstance, FirstStartListensAndLaterStartsHandTheirPathsOver)
{
    RuntimeFolder runtime;
    RunningInstance first(runtime.path());
    ASSERT_EQ(first.claim, Claim::Listening);
    struct stat st {};
    // The slash is cut off because lstat() on a path ending in one would follow a symbolic link
    // instead of describing it.
    ASSERT_EQ(::lstat(QFile::encodeName(runtime.path()).chopped(1).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(QFileInfo(first.channel.socketPath()).exists());

    // The second start begins only after the first has its answer, which fixes the order of the
    // two entries in received.
    EXPECT_EQ(claimFromAnotherStart(runtime.path(), {"/m/a.mp3", "/m/b c.mp3"}), Claim::HandedOver);
    EXPECT_EQ(claimFromAnotherStart(runtime.path(), {"/m/d/"}), Claim::HandedOver);
    ASSERT_TRUE(pumpUntil([&] { return first.received.size() == 2; }, kPlayerTimeoutMs));
    EXPECT_EQ(first.received[0], QStringList({"/m/a.mp3", "/m/b c.mp3"}));
    EXPECT_EQ(first.received[1], QStringList({"/m/d/"}));

    // A start without paths asks the instance to come forward, and ends.
    EXPECT_EQ(claimFromAnotherStart(runtime.path(), {}), Claim::HandedOver);
    ASSERT_TRUE(pumpUntil([&] { return first.received.size() == 3; }, kPlayerTimeoutMs));
    // The empty list is an entry of its own, so the receiver is called even when there is nothing
    // to open.
    EXPECT_EQ(first.received[2], QStringList());
}

TEST(SingleInstance, WithNobodyListeningTheStartBecomesTheInstance)
{
    RuntimeFolder runtime;
    {
        SocketInstanceChannel gone(runtime.path());
        // handOver() alone reports that nobody took the paths; claim() goes on from there and
        // listens itself.
        EXPECT_FALSE(gone.handOver({"/m/a.mp3"}));
        ASSERT_EQ(gone.claim({"/m/a.mp3"}), Claim::Listening);
    }
    EXPECT_FALSE(QFileInfo::exists(runtime.path() + "instance")); // removed at the end

    // A socket file left by an instance that crashed is replaced.
    const QByteArray stale = QFile::encodeName(runtime.path() + "instance");
    // Binding without listening and then closing leaves the socket file on disk with no process
    // behind it, so a connection to it is refused. That is the sign that the file may be replaced.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, stale.constData(), size_t(stale.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
    ::close(fd);
    RunningInstance next(runtime.path());
    EXPECT_EQ(next.claim, Claim::Listening);
    EXPECT_EQ(claimFromAnotherStart(runtime.path(), {"/m/a.mp3"}), Claim::HandedOver);
}

TEST(SingleInstance, RefusedFolderMeansEveryStartRunsAlone)
{
    QTemporaryDir dir;
    const QString open = dir.path() + "/open/";
    QDir().mkdir(open);
    ::chmod(QFile::encodeName(open).constData(), 0755);
    SocketInstanceChannel first(open);
    // Mode 0755 lets other users into the folder, so the channel neither listens nor hands over
    // there, and the second start below ends up alone as well.
    EXPECT_EQ(first.claim({}), Claim::Alone);
    EXPECT_FALSE(first.isListening());
    EXPECT_EQ(SocketInstanceChannel(open).claim({"/m/a.mp3"}), Claim::Alone);
    EXPECT_FALSE(QFileInfo::exists(open + "instance"));
}

TEST(SingleInstance, StalledSenderIsDroppedAndTheNextOneServed)
{
    RuntimeFolder runtime;
    // The short timeout of 200 ms makes the instance give up on the silent sender well within the
    // test.
    RunningInstance first(runtime.path(), 200);
    ASSERT_EQ(first.claim, Claim::Listening);
    // Half a message, then silence.
    const QByteArray path = QFile::encodeName(first.channel.socketPath());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
    // Succeeds before the event loop has run, because the kernel queues the connection for the
    // listener.
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
    // The count promises 16 bytes but only the two of "/m" follow, so the instance keeps waiting
    // for the other 14.
    ASSERT_EQ(::send(fd, "TVO1\x10\0\0\0/m", 10, MSG_NOSIGNAL), 10);
    char answer = 0;
    // The zero timeout keeps poll() from blocking, since the instance has to run on this same
    // thread to drop the connection.
    ASSERT_TRUE(pumpUntil([&] {
        pollfd p{fd, POLLIN, 0};
        return ::poll(&p, 1, 0) == 1;
    }, kPlayerTimeoutMs));
    EXPECT_EQ(::recv(fd, &answer, 1, 0), 0); // closed unanswered
    ::close(fd);

    EXPECT_EQ(claimFromAnotherStart(runtime.path(), {"/m/a.mp3"}), Claim::HandedOver);
    ASSERT_TRUE(pumpUntil([&] { return first.received.size() == 1; }, kPlayerTimeoutMs));
    EXPECT_EQ(first.received[0], QStringList({"/m/a.mp3"}));
}

TEST(SingleInstance, AnotherUserCannotHandPathsOver)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to connect as another user";
    RuntimeFolder runtime;
    RunningInstance first(runtime.path());
    ASSERT_EQ(first.claim, Claim::Listening);
    const QByteArray path = QFile::encodeName(first.channel.socketPath());
    const QByteArray message = encodeHandOver({"/tmp/planted.mp3"});

    const pid_t child = sendAsAnotherUser(path, SOCK_STREAM, message);
    int status = 0;
    // WNOHANG lets the event loop run between checks; a blocking wait would stop the instance the
    // child is connected to.
    ASSERT_TRUE(pumpUntil([&] { return ::waitpid(child, &status, WNOHANG) == child; }, kPlayerTimeoutMs));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0); // connected, and never answered
    EXPECT_EQ(first.channel.rejectedConnections(), 1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(first.received.isEmpty());
}

// Connects without waiting until the listener's queue is full; the
// sockets stay open until the object goes.
struct QueueFiller {
    explicit QueueFiller(const QString &path)
    {
        sockaddr_un addr;
        unixSocketAddress(path, addr);
        for (;;) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
            // On a non-blocking Unix socket connect() fails at once when the queue is full, which
            // ends the loop. Any other failure ends it too, so the test checks that at least one
            // connection was made.
            if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
                ::close(fd);
                break;
            }
            fds.push_back(fd);
        }
    }
    ~QueueFiller()
    {
        for (int fd : fds)
            ::close(fd);
    }
    std::vector<int> fds;
};

// Tells a socket that stayed in place from a new one under the same name. Gives 0 when there is no
// file.
ino_t inodeOf(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// An instance whose queue of connections is full (its window busy) is
// still the instance: a later start neither takes its place nor removes its
// socket, and once the instance takes connections again it is reached.
TEST(SingleInstance, BusyInstanceKeepsItsSocket)
{
    RuntimeFolder runtime;
    RunningInstance first(runtime.path());
    ASSERT_EQ(first.claim, Claim::Listening);
    const ino_t socket = inodeOf(first.channel.socketPath());
    {
        const QueueFiller queue(first.channel.socketPath());
        ASSERT_FALSE(queue.fds.empty());
        // The event loop does not run: nobody takes a connection.
        EXPECT_EQ(SocketInstanceChannel(runtime.path(), 300).claim({}), Claim::Alone);
        // After its 300 ms the later start gives up and runs alone. A full queue must not be taken
        // for a dead socket, whether or not there are paths to pass.
        EXPECT_EQ(SocketInstanceChannel(runtime.path(), 300).claim({"/m/a.mp3"}), Claim::Alone);
        EXPECT_EQ(inodeOf(first.channel.socketPath()), socket);
        // Room comes while the later start waits for it.
        auto later = std::async(std::launch::async, [&] {
            return SocketInstanceChannel(runtime.path(), 10000).claim({"/m/b.mp3"});
        });
        // qWait() runs the event loop, so the instance starts emptying its queue. The later start
        // has 10000 ms to get in, far more than this wait.
        QTest::qWait(300);
        while (later.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
            QCoreApplication::processEvents();
        EXPECT_EQ(later.get(), Claim::HandedOver);
    }
    ASSERT_TRUE(pumpUntil([&] { return !first.received.isEmpty(); }, kPlayerTimeoutMs));
    EXPECT_EQ(first.received.last(), QStringList({"/m/b.mp3"}));
}

// A listener that ends removes its socket file only while it is still its
// own: another listener may have put a socket of its own there since.
TEST(SocketFiles, ListenerRemovesOnlyTheSocketItBound)
{
    RuntimeFolder runtime;
    ASSERT_TRUE(preparePrivateFolder(runtime.path()));
    const struct {
        const char *what;
        // shared_ptr<void> holds both kinds of listener and still runs the right destructor. A
        // null pointer means that listening failed.
        std::function<std::shared_ptr<void>(const QString &folder)> listen;
        QString name;
    } listeners[] = {
        {"instance",
         [](const QString &folder) -> std::shared_ptr<void> {
             auto channel = std::make_shared<SocketInstanceChannel>(folder);
             return channel->claim({}) == Claim::Listening ? channel : nullptr;
         },
         "instance"},
        {"bus window",
         [](const QString &folder) -> std::shared_ptr<void> {
             auto window = std::make_shared<BusWindow>(folder, "Winamp v1.x");
             return window->listen() ? window : nullptr;
         },
         "Winamp v1.x"},
    };
    for (const auto &l : listeners) {
        SCOPED_TRACE(l.what);
        const QString path = runtime.path() + l.name;
        auto first = l.listen(runtime.path());
        ASSERT_TRUE(first);
        // Removing the name does not close the first listener's socket, so the second can bind the
        // same path while the first still lives.
        ASSERT_TRUE(QFile::remove(path)); // taken away while it runs
        auto second = l.listen(runtime.path());
        ASSERT_TRUE(second);
        const ino_t bound = inodeOf(path);
        // The first listener ends while the path belongs to the second, whose inode must not
        // change. Only the second's own end removes the file.
        first.reset();
        EXPECT_EQ(inodeOf(path), bound);
        second.reset();
        EXPECT_FALSE(QFileInfo::exists(path));
    }
}

// One instance per graphical session and data folder: the names tell them
// apart, and only them.
TEST(InstanceNames, OnePerSessionAndDataFolder)
{
    // A screen number and the "unix" prefix do not make a session of their own, so ":1", ":1.0"
    // and "unix:1" all give "x11::1". A host name does count, and Wayland without a display name
    // falls back to wayland-0.
    const struct {
        const char *platform, *wayland, *x11, *session;
    } sessions[] = {
        {"wayland", "wayland-1", ":0", "wayland:wayland-1"},
        {"wayland-egl", "", "", "wayland:wayland-0"},
        {"xcb", "wayland-1", ":1", "x11::1"},
        {"xcb", "", ":1.0", "x11::1"},
        {"xcb", "", "unix:1", "x11::1"},
        {"xcb", "", "localhost:10.0", "x11:localhost:10"},
        {"offscreen", "", "", "offscreen"},
    };
    for (const auto &c : sessions)
        EXPECT_EQ(graphicalSession(c.platform, c.wayland, c.x11), c.session) << c.platform << " " << c.x11;

    const QString name = instanceName("x11::1", "/home/ann/.local/share/tarvo/");
    EXPECT_TRUE(QRegularExpression("^i[0-9a-f]{16}$").match(name).hasMatch()) << name.toStdString();
    // The trailing slash of the data folder must not matter, or two starts spelling it differently
    // would miss each other.
    EXPECT_EQ(instanceName("x11::1", "/home/ann/.local/share/tarvo"), name);
    EXPECT_NE(instanceName("x11::2", "/home/ann/.local/share/tarvo/"), name);
    EXPECT_NE(instanceName("x11::1", "/media/stick/tarvo/"), name);
}

} // namespace
