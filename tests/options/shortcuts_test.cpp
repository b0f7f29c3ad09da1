/*
 * Checks the text of a desktop entry and the two functions that write it into the desktop and
 * quick-launch folders. The expected text comes from desktopEntry itself, while the tests supply
 * the folders through a ShortcutFolders override pointing into a temporary TestFolder. So the
 * user's real desktop is never named, and results are read back from disk.
 */
#include "options/shortcuts.h"
#include "test_folder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace tarvo;
using namespace tarvo::testing;

namespace {

// The overrides return the current field values, so a test can redirect or clear a folder between
// two calls. Paths end in a slash, because file names are appended directly.
struct FolderPair : ShortcutFolders {
    QString desktop;
    QString quickLaunch;
    QString desktopFolder() const override { return desktop; }
    QString quickLaunchFolder() const override { return quickLaunch; }
};

// Returns what follows the first "Exec=", or an empty string without such a line. Splitting at
// real line breaks matters: an unescaped newline in the path would cut the value short and fail
// the comparison.
QString execLine(const QString &target)
{
    for (const QString &line : QString::fromUtf8(desktopEntry(target)).split(u'\n'))
        if (line.startsWith("Exec="))
            return line.mid(5);
    return {};
}

} // namespace

TEST(Shortcuts, EntryNamesTheProgramAndQuotesItsPath)
{
    const QString entry = QString::fromUtf8(desktopEntry("/opt/tarvo/tarvo"));
    EXPECT_TRUE(entry.startsWith("[Desktop Entry]\n"));
    for (const char *line : {"Type=Application", "Name=Tarvo", "Comment=Tarvo", "Terminal=false"})
        EXPECT_TRUE(entry.contains(QString::fromLatin1(line) + u'\n')) << line;

    // The path stays one argument whatever it holds: quotes, shell
    // characters and field codes are escaped, backslashes twice (once for
    // the quoting, once for the file's string escapes).
    const struct {
        const char *target;
        // Raw literals, so the backslashes stand as they do in the file. The single one in
        // back\slash becomes two by quoting and four by the string escape.
        const char *exec;
    } cases[] = {
        {"/opt/tarvo/tarvo", R"("/opt/tarvo/tarvo")"},
        {"/home/a b/tarvo", R"("/home/a b/tarvo")"},
        {"/x/\"q\"/t", R"("/x/\\"q\\"/t")"},
        {"/x/$(rm)/`t`", R"("/x/\\$(rm)/\\`t\\`")"},
        {"/x/back\\slash", R"("/x/back\\\\slash")"},
        {"/x/100%f", R"("/x/100%%f")"},
        {"/x/new\nline", R"("/x/new\nline")"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(execLine(QString::fromUtf8(c.target)), QString::fromUtf8(c.exec)) << c.target;
}

TEST(Shortcuts, WrittenTwiceLeavesOneFileReplaced)
{
    TestFolder home;
    FolderPair folders;
    folders.desktop = home.mkdir("Desktop");
    folders.quickLaunch = home.mkdir("applications");
    // The first call already meets a file of that name, so replacing is tested against foreign
    // content too.
    home.write("Desktop/Tarvo.desktop", "old");

    EXPECT_TRUE(addDesktopShortcut(folders, "/opt/first/tarvo"));
    EXPECT_TRUE(addDesktopShortcut(folders, "/opt/second/tarvo"));
    EXPECT_EQ(QDir(folders.desktop).entryList(QDir::Files), QStringList{"Tarvo.desktop"});
    EXPECT_EQ(home.read("Desktop/Tarvo.desktop"), desktopEntry("/opt/second/tarvo"));
    EXPECT_TRUE(QFile::permissions(folders.desktop + "Tarvo.desktop") & QFileDevice::ExeOwner);

    EXPECT_TRUE(addQuickLaunchShortcut(folders, "/opt/second/tarvo"));
    EXPECT_TRUE(addQuickLaunchShortcut(folders, "/opt/second/tarvo"));
    EXPECT_EQ(QDir(folders.quickLaunch).entryList(QDir::Files), QStringList{"Tarvo.desktop"});
}

TEST(Shortcuts, MissingFoldersCreateNothing)
{
    TestFolder home;
    FolderPair folders;
    folders.desktop = home.path() + "Desktop/";
    folders.quickLaunch = home.mkdir("applications");
    // No desktop folder: neither shortcut is made, nor the folder.
    EXPECT_FALSE(addDesktopShortcut(folders, "/opt/tarvo"));
    // The applications folder does exist here, so this refusal comes from the missing desktop
    // folder.
    EXPECT_FALSE(addQuickLaunchShortcut(folders, "/opt/tarvo"));
    EXPECT_FALSE(QFile::exists(folders.desktop));
    EXPECT_TRUE(QDir(folders.quickLaunch).isEmpty());

    // The quick-launch folder missing: nothing there either.
    folders.desktop = home.mkdir("Desktop");
    folders.quickLaunch = home.path() + "share/applications/";
    EXPECT_FALSE(addQuickLaunchShortcut(folders, "/opt/tarvo"));
    EXPECT_FALSE(QFile::exists(folders.quickLaunch));
    // With an empty folder, appending the file name would give a path relative to the current
    // directory.
    folders.desktop.clear();
    EXPECT_FALSE(addDesktopShortcut(folders, "/opt/tarvo"));
}
