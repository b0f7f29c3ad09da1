// The program as a user gets it: `cmake --install` of this build into a
// staging folder, the installed program started from there, its desktop
// files checked by the desktop's own validators, and the Debian package.
#include "platform/session_instance.h"
#include "platform/single_instance.h"
#include "platform/writable_folder.h"

#include "app_fixture.h"
#include "players/stand_in.h"
#include "read_only_mount.h"
#include "small_tmpfs.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <optional>
#include <QDBusConnection>
#include <QDBusConnectionInterface>

#include <QSysInfo>

#include <csignal>
#include <grp.h>
#include <functional>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tarvo;
using tarvo::testing::kShippedFileTypes;
using tarvo::testing::ReadOnlyMount;
using tarvo::testing::kPlayerTimeoutMs;
using tarvo::testing::pumpUntil;

namespace {

struct Outcome {
    // A program that crashes is reported as -1, a value no normal exit can give.
    int exitCode = -1;
    QString output;
};

// Waits for the program, for two minutes at most, which leaves time for building a package. Both
// output streams are merged, so a failed check can print all that was said, and a test for silence
// covers warnings on either stream.
Outcome run(const QString &program, const QStringList &arguments,
        const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(120000))
        process.kill();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAll())};
}

// This build installed under /usr in a staging folder (DESTDIR).
struct InstalledTree {
    // Deleted together with this object, so programs started from the tree have to be stopped
    // while it still exists.
    QTemporaryDir dir;
    // Kept instead of checked here, since a constructor cannot use the ASSERT macros. Each test
    // that makes a tree asserts exit code 0 before it uses a path.
    Outcome install;

    InstalledTree()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // DESTDIR is put in front of the absolute prefix: the files land in the temporary folder's
        // usr, while the install still works as if for /usr and the real system stays untouched.
        env.insert("DESTDIR", dir.path());
        install = run(TARVO_CMAKE, {"--install", TARVO_BUILD_ROOT, "--prefix", "/usr"}, env);
    }
    QString usr() const { return dir.path() + "/usr/"; }
    QString programFolder() const { return usr() + "lib/tarvo/"; }
    // This is the link in bin, the way a user starts the program. The file it leads to lies in
    // programFolder().
    QString executable() const { return usr() + "bin/tarvo"; }
};

// A user of the installed program: a home, data and runtime folders of
// their own.
struct User {
    QTemporaryDir dir;
    QString home() const { return dir.path() + "/home/"; }
    QString dataFolder() const { return dir.path() + "/data/tarvo/"; }
    QString runtime() const { return dir.path() + "/run/"; }
    QString music() const { return dir.path() + "/music/"; }

    User()
    {
        QDir().mkpath(home());
        QDir().mkpath(music());
        QDir().mkpath(runtime());
        QFile::setPermissions(runtime(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile song(music() + "song.mp3");
        song.open(QIODevice::WriteOnly);
    }
    // The X display the user's starts name (the offscreen platform draws
    // nowhere, but the display tells sessions apart), and their session bus
    // (none unless a test gives one).
    QString display = ":70";
    QString busAddress = "disabled:";

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home());
        env.insert("XDG_DATA_HOME", dir.path() + "/data");
        env.insert("XDG_RUNTIME_DIR", runtime());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("DISPLAY", display);
        env.remove("WAYLAND_DISPLAY");
        env.insert("DBUS_SESSION_BUS_ADDRESS", busAddress);
        return env;
    }
    // The name of the instance of this user's display and data folder.
    QString instance() const { return instanceName(graphicalSession("offscreen", {}, display), dataFolder()); }
    QString instanceSocketFolder() const { return runtime() + "tarvo/"; }
    std::unique_ptr<QProcess> start(const InstalledTree &tree, const QStringList &arguments = {},
                                    const std::function<void()> &inChild = {}) const
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment());
        process->setWorkingDirectory(music());
        if (inChild)
            process->setChildProcessModifier(inChild);
        process->start(tree.executable(), arguments);
        return process;
    }
};

// A session bus of the test's own.
struct SessionBus {
    QProcess daemon;
    QString address;
    SessionBus()
    {
        daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        if (daemon.waitForReadyRead(10000))
            address = QString::fromLatin1(daemon.readLine()).trimmed();
    }
    ~SessionBus()
    {
        daemon.kill();
        daemon.waitForFinished(5000);
    }
};

// Whether a start ends within the time, having handed its paths over.
bool handedOver(QProcess &start)
{
    return start.waitForFinished(20000) && start.exitStatus() == QProcess::NormalExit && start.exitCode() == 0;
}

// Whether a start still runs (a window of its own) after a while.
bool runsOnItsOwn(QProcess &start)
{
    return !start.waitForFinished(2000) && start.state() == QProcess::Running;
}

// Gives the text stored in the link, relative if it was made so, where QFile::symLinkTarget gives
// an absolute path. readlink adds no ending zero, hence the explicit length. The result is empty
// if the path is no link or cannot be read.
QByteArray readLink(const QString &path)
{
    char target[4096];
    const ssize_t n = ::readlink(QFile::encodeName(path).constData(), target, sizeof target);
    return n > 0 ? QByteArray(target, n) : QByteArray();
}

// Asks the program to end first and kills it only after five seconds. The last wait makes sure
// that it is gone before the test goes on to touch its files.
void stop(QProcess &process)
{
    process.terminate();
    if (!process.waitForFinished(5000))
        process.kill();
    process.waitForFinished(5000);
}

// Returns the first line that starts with the key, whatever its section. A file that is not there
// gives an empty text, so this can be polled while the program starts. Trimming takes off the CR
// that splitting at LF leaves behind.
QString settingsValue(const QString &ini, const QString &key)
{
    QFile file(ini);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QString text = QString::fromUtf8(line).trimmed();
        if (text.startsWith(key + u'='))
            return text.mid(key.size() + 1);
    }
    return {};
}

// Key=value lines of the desktop entry's main group.
QMap<QString, QString> desktopEntry(const QString &path)
{
    QMap<QString, QString> entry;
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    for (const QByteArray &line : file.readAll().split('\n')) {
        // Only the first equals sign divides a line, so a value may hold more of them. Lines
        // without one, such as group headings, are passed over.
        const qsizetype eq = line.indexOf('=');
        if (eq > 0)
            entry.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)));
    }
    return entry;
}

TEST(InstalledProgram, PlugInSitsBesideTheProgramThatBinLinksTo)
{
    InstalledTree tree;
    ASSERT_EQ(tree.install.exitCode, 0) << tree.install.output.toStdString();
    const QFileInfo link(tree.executable());
    ASSERT_TRUE(link.isSymLink());
    EXPECT_EQ(QFile::symLinkTarget(tree.executable()), tree.programFolder() + "tarvo");
    // Staging is such a move already: an absolute /usr/lib/tarvo/tarvo would lead out of the
    // temporary folder to whatever is installed on this machine.
    EXPECT_FALSE(QFileInfo(QString::fromLocal8Bit(readLink(tree.executable()))).isAbsolute())
        << "the link must survive a moved tree";
    EXPECT_TRUE(QFileInfo(tree.programFolder() + "tarvo").isExecutable());
    EXPECT_TRUE(QFileInfo::exists(tree.programFolder() + "plugins/resource.tvr"));
}

TEST(InstalledProgram, DesktopFilesPassTheValidatorsAndNameWhatTarvoOpens)
{
    InstalledTree tree;
    ASSERT_EQ(tree.install.exitCode, 0) << tree.install.output.toStdString();
    const QString desktop = tree.usr() + "share/applications/Tarvo.desktop";
    const Outcome desktopCheck = run("desktop-file-validate", {desktop});
    EXPECT_EQ(desktopCheck.exitCode, 0) << desktopCheck.output.toStdString();
    EXPECT_EQ(desktopCheck.output.trimmed(), QString()) << "no warnings either";
    const Outcome metainfoCheck =
        run("appstreamcli", {"validate", "--no-net", tree.usr() + "share/metainfo/org.tarvo.Tarvo.metainfo.xml"});
    EXPECT_EQ(metainfoCheck.exitCode, 0) << metainfoCheck.output.toStdString();
    // The release the software centre shows is the one the changelog records.
    QFile metainfo(tree.usr() + "share/metainfo/org.tarvo.Tarvo.metainfo.xml");
    ASSERT_TRUE(metainfo.open(QIODevice::ReadOnly));
    const QRegularExpressionMatch release =
        QRegularExpression(R"re(<release version="([^"]+)" date="(\d{4}-\d{2}-\d{2})")re").match(QString::fromUtf8(metainfo.readAll()));
    ASSERT_TRUE(release.hasMatch());
    const QString changelog = run("gzip", {"-dc", tree.usr() + "share/doc/tarvo/changelog.gz"}).output;
    const QRegularExpressionMatch latest =
        QRegularExpression(R"re(^tarvo \(([^)]+)\).*?^ -- .*>  (.+)$)re",
                           QRegularExpression::MultilineOption | QRegularExpression::DotMatchesEverythingOption)
            .match(changelog);
    ASSERT_TRUE(latest.hasMatch()) << changelog.toStdString();
    EXPECT_EQ(release.captured(1), latest.captured(1));
    EXPECT_EQ(QDate::fromString(release.captured(2), Qt::ISODate),
              QDateTime::fromString(latest.captured(2).trimmed(), Qt::RFC2822Date).date());

    const QMap<QString, QString> entry = desktopEntry(desktop);
    EXPECT_EQ(entry.value("Exec"), "tarvo %F");
    EXPECT_EQ(entry.value("Categories"), "AudioVideo;Audio;");
    EXPECT_EQ(entry.value("Icon"), "tarvo");
    // "Open with Tarvo" shows for every type the plug-in adds: some type the
    // desktop's MIME database gives its files is listed.
    const QStringList listed = entry.value("MimeType").split(u';', Qt::SkipEmptyParts);
    const QMimeDatabase mime;
    for (const QString &type : kShippedFileTypes) {
        QStringList known;
        for (const QMimeType &t : mime.mimeTypesForFileName("x." + type.toLower()))
            known << t.name();
        if (known.isEmpty())
            continue; // no MIME type for such files (VQF, CDA, MP1)
        EXPECT_TRUE(std::any_of(known.begin(), known.end(), [&](const QString &t) { return listed.contains(t); }))
            << type.toStdString() << ": " << known.join(u' ').toStdString();
    }
    for (const char *type : {"audio/x-mpegurl", "audio/x-scpls"})
        EXPECT_TRUE(listed.contains(QLatin1String(type))) << type;

    // The icon in the theme, at every size the menus ask for.
    for (const int size : {16, 32, 48, 128}) {
        const QImage icon(tree.usr() + QStringLiteral("share/icons/hicolor/%1x%1/apps/tarvo.png").arg(size));
        EXPECT_EQ(icon.size(), QSize(size, size)) << size;
        EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0) << "round, on a transparent square";
        EXPECT_GT(qAlpha(icon.pixel(size / 2, size / 2)), 200);
    }
    QFile svg(tree.usr() + "share/icons/hicolor/scalable/apps/tarvo.svg");
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&svg);
    ASSERT_TRUE(xml.readNextStartElement());
    EXPECT_EQ(xml.name(), QLatin1String("svg"));
    while (!xml.atEnd())
        xml.readNext();
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
}

TEST(InstalledProgram, ReadOnlyProgramFolderSendsEverythingToTheDataFolder)
{
    InstalledTree tree;
    ASSERT_EQ(tree.install.exitCode, 0) << tree.install.output.toStdString();
    // Root ignores permission bits: only a read-only mount stops it.
    std::optional<ReadOnlyMount> mount;
    // The mount is declared after the tree and before the programs. It is therefore undone once
    // they are gone, and while the folder it covers still exists.
    if (::geteuid() == 0) {
        mount.emplace(tree.programFolder());
        if (!mount->active())
            GTEST_SKIP() << mount->error().toStdString();
    } else {
        ::chmod(QFile::encodeName(tree.programFolder()).constData(), 0555);
    }
    // Everything below depends on this: with a writable folder the program would keep its data
    // beside itself, and the test would look in the wrong place.
    ASSERT_FALSE(isWritableFolder(tree.programFolder()));
    // Taken before the first start and compared at the end, so a file or folder left beside the
    // program by any of the runs would show.
    const QStringList shipped = QDir(tree.programFolder()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
    User user;

    // The first start makes the data folder with its sub-folders.
    {
        const auto first = user.start(tree);
        // The program runs on its own, so its progress is seen only from outside: the folders are
        // polled for up to 30 seconds.
        EXPECT_TRUE(pumpUntil([&] {
            return QFileInfo(user.dataFolder() + "Playlists").isDir() &&
                   QFileInfo(user.dataFolder() + "Media CDs").isDir();
        }, 30000));
        // Ended before the settings are written below, so that no running program can overwrite
        // them.
        stop(*first);
    }

    // The settings are read there and written back there: the last folder
    // returns with its trailing slash.
    const QString ini = user.dataFolder() + "tarvo.ini";
    {
        QFile file(ini);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The folder is stored without its last slash on purpose. Only the program puts it back,
        // so the value with a slash proves both that this file was read and that it was written
        // again.
        file.write(("[Settings]\r\nLastDir=" + user.music().chopped(1) + "\r\n").toUtf8());
    }
    const auto running = user.start(tree);
    EXPECT_TRUE(pumpUntil([&] { return settingsValue(ini, "LastDir") == user.music(); }, 30000))
        << settingsValue(ini, "LastDir").toStdString();

    // "Open with": a later start hands its file to the running one and ends.
    const auto later = user.start(tree, {"song.mp3"});
    EXPECT_TRUE(later->waitForFinished(20000));
    EXPECT_EQ(later->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(later->exitCode(), 0);
    // Had the first program ended, the later one might have had nobody to hand its file to, and
    // its clean exit would prove nothing.
    EXPECT_EQ(running->state(), QProcess::Running);
    stop(*running);

    EXPECT_EQ(QDir(tree.programFolder()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), shipped);
    // Write permission has to return, or the entries of this folder could not be deleted with the
    // staging tree. With a mount the permissions were not changed.
    if (!mount)
        ::chmod(QFile::encodeName(tree.programFolder()).constData(), 0755);
}

// The installed program folder belongs to the package: also where its
// user may write there (root, or the staging folder's owner), nothing is
// written into it. A copy of the program folder run from a folder of its
// own keeps the portable layout.
TEST(InstalledProgram, WritableInstalledFolderStaysUntouchedAndACopyKeepsItsFilesBesideIt)
{
    InstalledTree tree;
    ASSERT_EQ(tree.install.exitCode, 0) << tree.install.output.toStdString();
    if (!isWritableFolder(tree.programFolder()))
        GTEST_SKIP() << "the staging folder is not writable";
    const QStringList shipped = QDir(tree.programFolder()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
    User user;
    {
        const auto program = user.start(tree);
        EXPECT_TRUE(pumpUntil([&] { return QFileInfo(user.dataFolder() + "Playlists").isDir(); }, 30000));
        stop(*program);
    }
    EXPECT_TRUE(QFileInfo(user.dataFolder() + "Media CDs").isDir());
    EXPECT_EQ(QDir(tree.programFolder()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), shipped);

    const QString copy = user.dir.path() + "/portable/";
    ASSERT_EQ(run("cp", {"-a", tree.programFolder(), copy}).exitCode, 0);
    QProcess portable;
    portable.setProcessEnvironment(user.environment());
    portable.start(copy + "tarvo");
    EXPECT_TRUE(pumpUntil([&] { return QFileInfo(copy + "Playlists").isDir(); }, 30000));
    stop(portable);
    EXPECT_TRUE(QFileInfo(copy + "Media CDs").isDir());
}

TEST(InstalledProgram, HandsItsCommandLineToTheRunningInstanceAsAbsolutePaths)
{
    InstalledTree tree;
    ASSERT_EQ(tree.install.exitCode, 0) << tree.install.output.toStdString();
    User user;
    // This test plays the running Tarvo.
    SocketInstanceChannel instance(user.instanceSocketFolder(), SocketInstanceChannel::kTimeoutMs, user.instance());
    ASSERT_EQ(instance.claim({}), InstanceChannel::Claim::Listening);
    QList<QStringList> received;
    instance.setReceiver([&](const QStringList &paths) { received << paths; });

    const auto later = user.start(tree, {"song.mp3", "../music", "file:///srv/a%20b.mp3", "https://example.org/x.mp3"});
    ASSERT_TRUE(pumpUntil([&] { return later->state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(later->exitCode(), 0);
    ASSERT_TRUE(pumpUntil([&] { return !received.isEmpty(); }, kPlayerTimeoutMs));
    EXPECT_EQ(received.value(0),
              QStringList({user.music() + "song.mp3", user.music().chopped(1), "/srv/a b.mp3"}));
}

// The end of a session (logout, `systemctl --user stop`, a closed terminal)
// is Exit: the state is saved, nothing is asked, the program ends normally.
TEST(InstalledProgram, SessionEndSavesTheStateAsExitDoes)
{
    InstalledTree tree;
    ASSERT_EQ(tree.install.exitCode, 0) << tree.install.output.toStdString();
    for (const int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        User user;
        const auto program = user.start(tree);
        ASSERT_TRUE(pumpUntil([&] { return QFileInfo(user.dataFolder() + "Playlists").isDir(); }, 30000));
        QTest::qWait(300); // the event loop runs
        ::kill(pid_t(program->processId()), signal);
        ASSERT_TRUE(program->waitForFinished(20000));
        EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program->exitCode(), 0);
        const QString ini = user.dataFolder() + "tarvo.ini";
        EXPECT_EQ(settingsValue(ini, "MediaColumnWidth"), "244");
        EXPECT_EQ(settingsValue(ini, "PlaylistMode"), "0");
    }
}

// A state that cannot be saved (a full disk, a folder where tarvo.ini
// would be) does not keep the session's end waiting: SIGTERM and SIGHUP end
// the program within 5 s, the failure on standard error.
TEST(InstalledProgram, SessionEndWithAStateThatCannotBeSavedStillEnds)
{
    InstalledTree tree;
    ASSERT_EQ(tree.install.exitCode, 0) << tree.install.output.toStdString();
    for (const bool fullDisk : {true, false}) {
        for (const int signal : {SIGTERM, SIGHUP}) {
            SCOPED_TRACE((fullDisk ? "a full disk, signal " : "tarvo.ini a folder, signal ") + std::to_string(signal));
            User user;
            std::optional<tarvo::testing::SmallTmpfs> disk;
            if (fullDisk) {
                disk.emplace(user.dataFolder(), 512);
                if (!disk->mounted()) {
                    std::cout << "skipped: " << disk->refusal() << "\n";
                    continue;
                }
            }
            const auto program = user.start(tree);
            ASSERT_TRUE(pumpUntil([&] { return QFileInfo(user.dataFolder() + "Playlists").isDir(); }, 30000));
            QTest::qWait(300); // the event loop runs
            if (fullDisk) {
                disk->fill();
            } else {
                QFile::remove(user.dataFolder() + "tarvo.ini");
                ASSERT_TRUE(QDir().mkpath(user.dataFolder() + "tarvo.ini"));
            }
            QElapsedTimer clock;
            clock.start();
            ::kill(pid_t(program->processId()), signal);
            ASSERT_TRUE(program->waitForFinished(5000)) << "still running after 5 s";
            EXPECT_LT(clock.elapsed(), 5000);
            EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
            EXPECT_TRUE(QString::fromLocal8Bit(program->readAllStandardError())
                            .contains("tarvo: Unable to write to " + user.dataFolder() + "tarvo.ini"));
        }
    }
}

// One instance per graphical session and data folder, over the session bus
// where there is one and over the socket where not: a start on another
// display, or of another data folder, opens its own window; a start on the
// same display (another screen of it) hands its files over.
TEST(InstalledProgram, TwoDisplaysGetTwoWindows)
{
    InstalledTree tree;
    ASSERT_EQ(tree.install.exitCode, 0) << tree.install.output.toStdString();
    for (const bool withBus : {false, true}) {
        SCOPED_TRACE(withBus ? "session bus" : "socket");
        std::optional<SessionBus> bus;
        User user;
        if (withBus) {
            bus.emplace();
            ASSERT_FALSE(bus->address.isEmpty()) << "no dbus-daemon";
            user.busAddress = bus->address;
        }
        user.display = ":71";
        const auto first = user.start(tree);
        ASSERT_TRUE(pumpUntil([&] { return QFileInfo(user.dataFolder() + "Playlists").isDir(); }, 30000));
        QTest::qWait(300);

        user.display = ":72";
        const auto second = user.start(tree, {"song.mp3"});
        EXPECT_TRUE(runsOnItsOwn(*second));
        user.display = ":72.0";
        const auto sameDisplay = user.start(tree, {"song.mp3"});
        EXPECT_TRUE(handedOver(*sameDisplay));
        user.display = ":71";
        const auto firstDisplay = user.start(tree, {"song.mp3"});
        EXPECT_TRUE(handedOver(*firstDisplay));
        if (bus) {
            QDBusConnection watcher = QDBusConnection::connectToBus(bus->address, "watcher");
            EXPECT_TRUE(watcher.interface()->isServiceRegistered(SessionInstanceChannel::serviceName(user.instance())));
            QDBusConnection::disconnectFromBus("watcher");
        }

        // A copy with data of its own on the first display.
        QProcessEnvironment otherData = user.environment();
        otherData.insert("XDG_DATA_HOME", user.dir.path() + "/other-data");
        QProcess ownData;
        ownData.setProcessEnvironment(otherData);
        ownData.setWorkingDirectory(user.music());
        ownData.start(tree.executable(), {"song.mp3"});
        EXPECT_TRUE(runsOnItsOwn(ownData));

        stop(ownData);
        stop(*second);
        stop(*first);
    }
}

// Idle connections that use up every descriptor of the instance: it waits
// instead of spinning, and a start that hands its files over is served once
// the idle ones have been dropped.
TEST(InstalledProgram, FloodOfIdleConnectionsNeitherSpinsNorLosesTheInstance)
{
    InstalledTree tree;
    ASSERT_EQ(tree.install.exitCode, 0) << tree.install.output.toStdString();
    User user;
    const auto instance = user.start(tree, {}, [] {
        const rlimit low{64, 64};
        ::setrlimit(RLIMIT_NOFILE, &low);
    });
    const QString socket = user.instanceSocketFolder() + user.instance();
    ASSERT_TRUE(pumpUntil([&] { return QFileInfo::exists(socket); }, 30000));
    QTest::qWait(300);

    sockaddr_un addr;
    ASSERT_TRUE(unixSocketAddress(socket, addr));
    // Connections until the instance takes no more and more wait in its
    // queue: at least one for every descriptor it has.
    const QString descriptors = QStringLiteral("/proc/%1/fd").arg(instance->processId());
    const auto inUse = [&] { return int(QDir(descriptors).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size()); };
    const int own = inUse();
    std::vector<int> flood;
    int refusedUnchanged = 0;
    int seen = -1;
    QElapsedTimer connecting;
    connecting.start();
    while (!(refusedUnchanged >= 10 && int(flood.size()) + own >= 64) && connecting.elapsed() < 20000) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0) {
            flood.push_back(fd);
            refusedUnchanged = 0;
        } else {
            ::close(fd);
            const int now = inUse();
            refusedUnchanged = now == seen ? refusedUnchanged + 1 : 0;
            seen = now;
            QTest::qWait(50);
        }
    }
    ASSERT_GE(int(flood.size()) + own, 64) << flood.size() << " connections";
    // Descriptors stay free for the rest of the program: out of them it
    // could not even start a thread.
    EXPECT_LE(inUse(), 56);
    // Time the instance spent on the processor meanwhile, in clock ticks.
    const auto ticks = [&] {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(instance->processId()));
        stat.open(QIODevice::ReadOnly);
        const QList<QByteArray> fields = stat.readAll().split(')').value(1).split(' ');
        return fields.value(12).toLongLong() + fields.value(13).toLongLong(); // utime, stime
    };
    const long long before = ticks();
    QTest::qWait(2000);
    const long long spent = ticks() - before;
    EXPECT_LT(spent, ::sysconf(_SC_CLK_TCK) / 2) << "of " << 2 * ::sysconf(_SC_CLK_TCK) << " ticks";

    EXPECT_TRUE(SocketInstanceChannel(user.instanceSocketFolder(), 20000, user.instance()).handOver({user.music() + "song.mp3"}));
    for (int fd : flood)
        ::close(fd);
    EXPECT_EQ(instance->state(), QProcess::Running);
    stop(*instance);
}

// Without XDG_RUNTIME_DIR the folders in /tmp are the first choice; when
// another user has made them first, Tarvo's sockets go to a private folder
// in the user's cache instead, and a later start still hands over.
TEST(InstalledProgram, FoldersInTmpTakenByAnotherUserDoNotStopTheHandOver)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run as two other users";
    InstalledTree tree;
    ASSERT_EQ(tree.install.exitCode, 0) << tree.install.output.toStdString();
    const uid_t owner = 61000 + uid_t(::getpid() % 1000) * 2;
    const uid_t other = owner + 1;
    QStringList taken;
    for (const QString &name : {QStringLiteral("tarvo"), QStringLiteral("tarvo-windows")}) {
        const QString folder = QStringLiteral("/tmp/%1-%2").arg(name).arg(owner);
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkdir(folder));
        ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), other, other), 0);
        ::chmod(QFile::encodeName(folder).constData(), 0700);
        taken << folder;
    }
    ::chmod(QFile::encodeName(tree.dir.path()).constData(), 0755);
    User user;
    user.display = ":73";
    ASSERT_EQ(run("chown", {"-R", QStringLiteral("%1:%1").arg(owner), user.dir.path()}).exitCode, 0);
    QProcessEnvironment env = user.environment();
    env.remove("XDG_RUNTIME_DIR");
    env.remove("XDG_CACHE_HOME");
    const auto asOwner = [owner] {
        ::setgroups(0, nullptr);
        if (::setgid(owner) != 0 || ::setuid(owner) != 0)
            ::_exit(97);
    };
    auto start = [&](const QStringList &arguments) {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(env);
        process->setWorkingDirectory(user.music());
        process->setChildProcessModifier(asOwner);
        process->start(tree.executable(), arguments);
        return process;
    };
    const auto first = start({});
    const QString socket = user.home() + QStringLiteral(".cache/tarvo/runtime-%1/tarvo/%2")
                                             .arg(QSysInfo::machineHostName(), user.instance());
    EXPECT_TRUE(pumpUntil([&] { return QFileInfo::exists(socket); }, 30000)) << socket.toStdString();
    const auto later = start({"song.mp3"});
    EXPECT_TRUE(handedOver(*later));
    EXPECT_EQ(first->state(), QProcess::Running);
    stop(*first);
    for (const QString &folder : taken)
        QDir(folder).removeRecursively();
}

TEST(Package, DebianPackageBuildsWithItsDependencies)
{
    QTemporaryDir out;
    const Outcome cpack = run(TARVO_CPACK, {"-G", "DEB", "-B", out.path(), "--config",
                                        TARVO_BUILD_ROOT "/CPackConfig.cmake"});
    ASSERT_EQ(cpack.exitCode, 0) << cpack.output.toStdString();
    const QStringList debs = QDir(out.path()).entryList({"tarvo_*.deb"}, QDir::Files);
    ASSERT_EQ(debs.size(), 1);
    const QString deb = out.path() + u'/' + debs[0];
    const QString depends = run("dpkg-deb", {"-f", deb, "Depends"}).output;
    for (const char *package : {"libqt6widgets6", "libasound2", "libblkid1", "qt6-qpa-plugins"})
        EXPECT_TRUE(depends.contains(package)) << package << " missing from: " << depends.toStdString();
    // A Wayland desktop needs the toolkit's Wayland plug-in to show Tarvo natively.
    const QString recommends = run("dpkg-deb", {"-f", deb, "Recommends"}).output;
    EXPECT_TRUE(recommends.contains("qt6-wayland")) << recommends.toStdString();
    const QString contents = run("dpkg-deb", {"-c", deb}).output;
    for (const char *path : {"./usr/bin/tarvo -> ../lib/tarvo/tarvo", "./usr/lib/tarvo/plugins/resource.tvr",
                             "./usr/share/applications/Tarvo.desktop",
                             "./usr/share/icons/hicolor/scalable/apps/tarvo.svg",
                             "./usr/share/doc/tarvo/copyright", "./usr/share/doc/tarvo/changelog.gz",
                             "./usr/share/man/man1/tarvo.1.gz", "./usr/share/man/man1/tarvo-bridge.1.gz"})
        EXPECT_TRUE(contents.contains(path)) << path;

    // Debian's own checks, the pedantic ones included: no error, no warning.
    if (QStandardPaths::findExecutable("lintian").isEmpty())
        GTEST_SKIP() << "lintian is not installed (scripts/common.sh installs it)";
    const Outcome lintian = run("lintian", {"--pedantic", "--fail-on", "error,warning", deb});
    EXPECT_EQ(lintian.exitCode, 0) << lintian.output.toStdString();
    EXPECT_FALSE(lintian.output.contains(QRegularExpression("^[EW]: ", QRegularExpression::MultilineOption)))
        << lintian.output.toStdString();
}

} // namespace
