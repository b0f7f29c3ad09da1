// The program as a user gets it: `cmake --install` of this build into a
// staging folder, the installed program started from there, its desktop
// files checked by the desktop's own validators, and the Debian package.
#include "platform/single_instance.h"
#include "platform/writable_folder.h"

#include "app_fixture.h"
#include "players/stand_in.h"
#include "read_only_mount.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace tarvo;
using tarvo::testing::kShippedFileTypes;
using tarvo::testing::ReadOnlyMount;
using tarvo::testing::kPlayerTimeoutMs;
using tarvo::testing::pumpUntil;

namespace {

struct Outcome {
    int exitCode = -1;
    QString output;
};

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
    QTemporaryDir dir;
    Outcome install;

    InstalledTree()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DESTDIR", dir.path());
        install = run(TARVO_CMAKE, {"--install", TARVO_BUILD_ROOT, "--prefix", "/usr"}, env);
    }
    QString usr() const { return dir.path() + "/usr/"; }
    QString programFolder() const { return usr() + "lib/tarvo/"; }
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
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home());
        env.insert("XDG_DATA_HOME", dir.path() + "/data");
        env.insert("XDG_RUNTIME_DIR", runtime());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        return env;
    }
    std::unique_ptr<QProcess> start(const InstalledTree &tree, const QStringList &arguments = {}) const
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment());
        process->setWorkingDirectory(music());
        process->start(tree.executable(), arguments);
        return process;
    }
};

QByteArray readLink(const QString &path)
{
    char target[4096];
    const ssize_t n = ::readlink(QFile::encodeName(path).constData(), target, sizeof target);
    return n > 0 ? QByteArray(target, n) : QByteArray();
}

void stop(QProcess &process)
{
    process.terminate();
    if (!process.waitForFinished(5000))
        process.kill();
    process.waitForFinished(5000);
}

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
    if (::geteuid() == 0) {
        mount.emplace(tree.programFolder());
        if (!mount->active())
            GTEST_SKIP() << mount->error().toStdString();
    } else {
        ::chmod(QFile::encodeName(tree.programFolder()).constData(), 0555);
    }
    ASSERT_FALSE(isWritableFolder(tree.programFolder()));
    const QStringList shipped = QDir(tree.programFolder()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
    User user;

    // The first start makes the data folder with its sub-folders.
    {
        const auto first = user.start(tree);
        EXPECT_TRUE(pumpUntil([&] {
            return QFileInfo(user.dataFolder() + "Playlists").isDir() &&
                   QFileInfo(user.dataFolder() + "Media CDs").isDir();
        }, 30000));
        stop(*first);
    }

    // The settings are read there and written back there: the last folder
    // returns with its trailing slash.
    const QString ini = user.dataFolder() + "tarvo.ini";
    {
        QFile file(ini);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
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
    EXPECT_EQ(running->state(), QProcess::Running);
    stop(*running);

    EXPECT_EQ(QDir(tree.programFolder()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), shipped);
    if (!mount)
        ::chmod(QFile::encodeName(tree.programFolder()).constData(), 0755);
}

TEST(InstalledProgram, WritableProgramFolderKeepsThePortableLayout)
{
    InstalledTree tree;
    ASSERT_EQ(tree.install.exitCode, 0) << tree.install.output.toStdString();
    if (!isWritableFolder(tree.programFolder()))
        GTEST_SKIP() << "the staging folder is not writable";
    User user;
    const auto program = user.start(tree);
    EXPECT_TRUE(pumpUntil([&] { return QFileInfo(tree.programFolder() + "Playlists").isDir(); }, 30000));
    stop(*program);
    EXPECT_TRUE(QFileInfo(tree.programFolder() + "Media CDs").isDir());
    EXPECT_FALSE(QFileInfo::exists(user.dataFolder()));
}

TEST(InstalledProgram, HandsItsCommandLineToTheRunningInstanceAsAbsolutePaths)
{
    InstalledTree tree;
    ASSERT_EQ(tree.install.exitCode, 0) << tree.install.output.toStdString();
    User user;
    // This test plays the running Tarvo.
    SocketInstanceChannel instance(user.runtime() + "tarvo/");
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
