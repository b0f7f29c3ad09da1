/*
 * Checks the table of export plug-ins built by discover and the calls made through it. The tests
 * copy built test libraries into a plugins folder of their own, run discover on it and then
 * address the plug-ins by table index. A library is loaded just for a registration or a call, so
 * isMapped must be false afterwards. The recorder library writes down what it was called with, and
 * recorded reads that back.
 */
#include "options/test_plugins.h"
#include "pluginhost/export_plugins.h"

#include <QDir>
#include <QLibrary>
#include <QThread>
#include <gtest/gtest.h>

using namespace tarvo;
using namespace tarvo::testing;

namespace {

class ExportPluginsTest : public ::testing::Test {
protected:
    QString plugins() const { return program.path() + QStringLiteral("plugins/"); }
    QString install(const char *built, const char *name)
    {
        return installTestPlugin(program, QString::fromLatin1(built), QString::fromLatin1(name));
    }

    TestFolder program;
    ExportPlugins exports;
};

} // namespace

TEST_F(ExportPluginsTest, NoFolderOrNoPluginsGivesEmptyTables)
{
    // A missing folder and a folder without plug-ins both give an empty table, not an error.
    exports.discover(plugins());
    EXPECT_EQ(exports.count(), 0);
    program.mkdir("plugins");
    program.write("plugins/readme.txt", "x");
    exports.discover(plugins());
    EXPECT_EQ(exports.count(), 0);
}

TEST_F(ExportPluginsTest, RegistersInFileOrderAndSkipsWhatIsNoPlugin)
{
    // b before a on disk; the tables are sorted, letter case aside.
    const QString b = install("recorder.tvx", "b.tvx");
    // The pause sets the two files apart in time, so an order by age would put b first.
    QThread::msleep(5);
    const QString a = install("recorder.tvx", "a.tvx");
    // The extension counts in any letter case. Compared byte by byte, C would come before a; here
    // it comes last.
    install("recorder.tvx", "C.TVX");
    install("incomplete.tvx", "aa.tvx");      // no _get_menu_name
    program.write("plugins/ab.tvx", "not a library");
    program.mkdir("plugins/folder.tvx");

    exports.discover(plugins());
    ASSERT_EQ(exports.count(), 3);
    EXPECT_EQ(exports.plugins()[0].path, a);
    EXPECT_EQ(exports.plugins()[1].path, b);
    EXPECT_EQ(exports.plugins()[2].path, plugins() + "C.TVX");

    const ExportPlugin &first = exports.plugins()[0];
    EXPECT_EQ(first.author, "Tarvo Tests");
    EXPECT_EQ(first.version, "1.5");
    EXPECT_EQ(first.name, "Plugin a");
    EXPECT_EQ(first.menuName, "Export a");
    EXPECT_EQ(exports.optionsLine(0), "Plugin a  v.1.5   (a.tvx )");
    EXPECT_EQ(exports.optionsLine(2), "Plugin C  v.1.5   (C.TVX )");

    // Registration leaves no library loaded.
    for (const ExportPlugin &p : exports.plugins())
        EXPECT_FALSE(isMapped(p.path)) << p.path.toStdString();
}

TEST_F(ExportPluginsTest, ExecuteHandsOverEveryPathInOrderAndUnloads)
{
    const QString a = install("recorder.tvx", "a.tvx");
    {
        // The check below sees a loaded library.
        QLibrary loaded(a);
        ASSERT_TRUE(loaded.load());
        EXPECT_TRUE(isMapped(a));
        loaded.unload();
    }
    exports.discover(plugins());
    const QStringList paths = {"/music/one.mp3", "/music/Björk – Jóga.mp3", "/music/three.wav"};
    EXPECT_TRUE(exports.execute(0, paths));
    // The first line holds the number of paths, then one line follows for each, four in all. The
    // accented name must come through unchanged.
    EXPECT_EQ(recorded(a), QStringList({"execute 3"}) + paths);
    EXPECT_FALSE(isMapped(a));

    // An empty list, or no such plug-in: nothing is called.
    EXPECT_FALSE(exports.execute(0, {}));
    EXPECT_FALSE(exports.execute(1, paths));
    EXPECT_FALSE(exports.execute(-1, paths));
    EXPECT_EQ(recorded(a).size(), 4);
}

TEST_F(ExportPluginsTest, SameMenuNameFindsTheFirstPlugin)
{
    install("same_menu.tvx", "x.tvx");
    install("same_menu.tvx", "y.tvx");
    exports.discover(plugins());
    ASSERT_EQ(exports.count(), 2);
    EXPECT_EQ(exports.plugins()[1].menuName, "Send Away");
    // Letter case does not count and the lower index wins, but the whole name must match, so
    // "Send" finds nothing.
    EXPECT_EQ(exports.indexOfMenuName("send AWAY"), 0);
    EXPECT_EQ(exports.indexOfMenuName("Send"), -1);
}

TEST_F(ExportPluginsTest, ConfigureAndAboutCallTheirWindows)
{
    const QString a = install("recorder.tvx", "a.tvx");
    exports.discover(plugins());
    EXPECT_TRUE(exports.showConfigWindow(0));
    EXPECT_TRUE(exports.showAboutWindow(0));
    EXPECT_FALSE(exports.showAboutWindow(1));
    EXPECT_EQ(recorded(a), QStringList({"config", "about"}));
    EXPECT_FALSE(isMapped(a));

    // A plug-in whose file went away after the start shows nothing.
    QFile::remove(a);
    // The library is needed again for each window, so a file removed since discover makes the call
    // return false.
    EXPECT_FALSE(exports.showConfigWindow(0));
}
