/*
 * Binds resource plug-in libraries, the shipped one and small fakes, and checks what reaches the
 * program's tables. Each test puts a library into a temporary program folder, or leaves it out,
 * and passes its path to bind with the default texts and three sort icons. The returned binding
 * tells whether the library loaded and which parts it offered, while the lists land in the tables.
 * Later calls such as mediaDuration go through the same plug-in object, which keeps the library in
 * use after bind.
 */
#include "shipped_types.h"
#include "pluginhost/resource_plugin.h"

#include "test_folder.h"

#include <QFile>
#include <dlfcn.h>
#include <gtest/gtest.h>

using namespace tarvo;
using tarvo::testing::TestFolder;

namespace {

QString fake(const char *variant)
{
    return QStringLiteral(TARVO_FAKES_DIR "/fake_resource_%1.so").arg(QLatin1String(variant));
}

// Null icons are enough, since the tests count the places these three take after the types' icons.
QVector<QIcon> sortIcons() { return {QIcon(), QIcon(), QIcon()}; }

LanguageTexts defaults()
{
    LanguageTexts t;
    t.setDefaults();
    return t;
}

TEST(ResourceBinding, ShippedPluginFillsEveryTable)
{
    TestFolder folder;
    folder.installResourcePlugin();
    ResourcePlugin plugin;
    ResourceTables tables;
    const ResourceBinding b =
        plugin.bind(folder.path() + "plugins/resource.tvr", defaults(), sortIcons(), tables);
    ASSERT_TRUE(b.loaded);
    EXPECT_EQ(tables.playerNames.size(), 12);
    EXPECT_EQ(tables.playerNames.at(0), "WinAMP");
    EXPECT_EQ(tables.playerNames.at(1), "Sonique");
    EXPECT_EQ(tables.playerNames.at(5), "NAD");
    EXPECT_EQ(tables.playerExecutables.at(8), "MPLAYER*.EXE");
    EXPECT_EQ(tables.playerHomePages.size(), 12);
    const int types = int(tarvo::testing::shippedFileTypeList().size());
    EXPECT_EQ(tables.fileTypes, tarvo::testing::shippedFileTypeList());
    EXPECT_EQ(tables.fileTypeLabels.at(3), "MPEG Layer III (MP3)");
    EXPECT_EQ(tables.fileTypeLabels.at(17), "Free Lossless Audio Codec (FLAC)");
    EXPECT_EQ(tables.fileTypeIcons.size(), types + 3); // the types and three sort indicators
    // The three sort icons follow the types at types, types + 1 and types + 2; the neutral one is
    // the last.
    EXPECT_EQ(tables.neutralIcon(), types + 2);
    EXPECT_FALSE(tables.fileTypeIcons.at(types - 1).isNull()) << "the last type has its own icon";
    EXPECT_EQ(tables.pluginInfo.size(), 7);
    EXPECT_FALSE(tables.author.isEmpty());
    ASSERT_TRUE(b.version.has_value());
    EXPECT_EQ(pluginVersionCaption(*b.version), "v. 2.03");
    EXPECT_TRUE(b.hasPlayerNames);
}

TEST(ResourceBinding, MissingOrBrokenLibraryGivesTheMessage)
{
    TestFolder folder;
    ResourcePlugin plugin;
    ResourceTables tables;
    ResourceBinding b = plugin.bind(folder.path() + "plugins/resource.tvr", defaults(), sortIcons(), tables);
    EXPECT_FALSE(b.loaded);
    EXPECT_EQ(b.failureMessage,
              "Please go to the prefrences menu and specify the location of:  plugins/resource.tvr");

    // The file now exists but cannot be loaded as a library. The same plug-in object is bound
    // again, so a failed bind must leave it usable, and the tables stay empty.
    folder.write("plugins/resource.tvr", "this is not a library");
    b = plugin.bind(folder.path() + "plugins/resource.tvr", defaults(), sortIcons(), tables);
    EXPECT_FALSE(b.loaded);
    EXPECT_TRUE(tables.playerNames.isEmpty());
    EXPECT_TRUE(tables.fileTypes.isEmpty());
}

TEST(ResourceBinding, ShortListsAreReadWithinBounds)
{
    TestFolder folder;
    ResourcePlugin plugin;
    ResourceTables tables;
    const ResourceBinding b =
        plugin.bind(folder.installResourcePlugin(fake("seven")), defaults(), sortIcons(), tables);
    ASSERT_TRUE(b.loaded);
    EXPECT_EQ(tables.playerNames.size(), 7);
    EXPECT_EQ(tables.fileTypes, QStringList({"MP3", "WAV", "OGG"}));
    // The third type has no description and no icon of its own.
    EXPECT_EQ(tables.fileTypeLabels.at(2), " (OGG)");
    // Three types and three sort icons: a type without an icon still takes its place, or the sort
    // icons would shift.
    EXPECT_EQ(tables.fileTypeIcons.size(), 6);
    // This fake exports neither the plug-in information nor the information dialog, so the list
    // stays empty and showMediaInfo returns false.
    EXPECT_TRUE(tables.pluginInfo.isEmpty());
    EXPECT_EQ(tables.author, "Fake Author");
    EXPECT_EQ(pluginVersionCaption(*b.version), "v. 1.5");
    // The fake gives the length of the path as the duration, so 4 proves that the path arrived
    // whole.
    EXPECT_EQ(plugin.mediaDuration("/abc"), 4);
    EXPECT_FALSE(plugin.showMediaInfo("/abc"));
}

TEST(ResourceBinding, MissingEntryPointsSkipTheirSteps)
{
    TestFolder folder;
    ResourcePlugin plugin;
    ResourceTables tables;
    const ResourceBinding b =
        plugin.bind(folder.installResourcePlugin(fake("names_only")), defaults(), sortIcons(), tables);
    // A library with nothing but player names still counts as loaded; each absent function leaves
    // its own part unset, and the duration falls back to 0.
    ASSERT_TRUE(b.loaded);
    EXPECT_EQ(tables.playerNames, QStringList({"One", "Two", "Three"}));
    EXPECT_FALSE(b.version.has_value());
    EXPECT_FALSE(b.hasFileTypes);
    EXPECT_TRUE(tables.fileTypeIcons.isEmpty()); // no sort indicators either
    EXPECT_EQ(plugin.mediaDuration("/abc"), 0);
}

TEST(ResourceBinding, EveryReturnedListIsReleasedExactlyOnce)
{
    TestFolder folder;
    const QString path = folder.installResourcePlugin(fake("counting"));
    // A handle of our own keeps the library mapped after the plug-in lets go.
    void *probe = dlopen(QFile::encodeName(path).constData(), RTLD_NOW);
    // Opening the same path twice in one process gives the same loaded library, so these functions
    // read the very counters that bind changes.
    ASSERT_NE(probe, nullptr);
    auto created = reinterpret_cast<int (*)()>(dlsym(probe, "fake_created"));
    auto released = reinterpret_cast<int (*)()>(dlsym(probe, "fake_released"));
    {
        // The inner block ends the plug-in's life while the probe is still open, so the last
        // release can be counted afterwards.
        ResourcePlugin plugin;
        ResourceTables tables;
        ASSERT_TRUE(plugin.bind(path, defaults(), sortIcons(), tables).loaded);
        // One list each for player names, extensions, descriptions, file names, home pages and
        // plug-in information.
        EXPECT_EQ(created(), 6);
        EXPECT_EQ(released(), 5); // the description list is kept for the whole run
        EXPECT_EQ(tables.pluginInfo, QStringList({"line one", "line two"}));
    }
    // Destroying the plug-in releases the description list: 5 + 1 = 6, equal to the number
    // created, so none is leaked or released twice.
    EXPECT_EQ(released(), 6);
    // Must come after the last call through created or released, as both point into the library.
    dlclose(probe);
}

} // namespace
