// Loads the built plugins/resource.tvr as the program does and checks its
// outer face: the ten entry points, the tables, the lists' ownership and the
// embedded pictures. This program links nothing of the plug-in.
#include "shipped_types.h"
#include "tarvo/plugin_abi.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QLibrary>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <QSet>
#include <cstring>

namespace {

// Keeps the library handle together with the lookup that gives an exported name its function type.
// The path comes from the RESOURCE_PLUGIN_PATH macro, and nothing is loaded until load() is
// called.
struct Plugin {
    QLibrary library{QStringLiteral(RESOURCE_PLUGIN_PATH)};

    // The cast is unchecked: Fn has to match the exported function's real signature. A missing
    // name gives a null pointer, and a pointer that was found is good only while the library stays
    // loaded.
    template <typename Fn>
    Fn entry(const char *name)
    {
        return reinterpret_cast<Fn>(library.resolve(name));
    }
};

// Turns one list entry point's answer into Qt strings. The texts are decoded as UTF-8 into copies
// first, so the result outlives the list and even the library.
QStringList take(tarvo_list_fn fn)
{
    tarvo_string_list *list = fn();
    QStringList items;
    for (int i = 0; i < list->count; ++i)
        items.append(QString::fromUtf8(list->items[i]));
    // The list goes back through its own release pointer, because its memory belongs to the
    // plug-in's allocator. After this line neither list nor its items may be read.
    list->release(list);
    return items;
}

// GoogleTest builds a new fixture for each test, so each one loads the library for itself and
// leaves it unloaded for the next.
class ResourcePlugin : public ::testing::Test {
protected:
    // A fatal failure here skips the test body, so the tests may resolve names without asking
    // again whether the library is loaded.
    void SetUp() override { ASSERT_TRUE(plugin.library.load()) << plugin.library.errorString().toStdString(); }
    // Also runs after a test that has unloaded the library itself; QLibrary::unload then just
    // returns false.
    void TearDown() override { plugin.library.unload(); }
    Plugin plugin;
};

// The entry points that return a tarvo_string_list. The ownership test below calls each of them
// through the same function type, so a name with another signature must not be added.
const char *const kListEntries[] = {"_get_player_names", "_get_new_extensions", "_get_filename",
                                    "_get_new_descriptions", "_get_URL", "_get_plugin_info"};

TEST_F(ResourcePlugin, ExportsTheTenEntryPoints)
{
    // Only resolves the names without calling them, and uses EXPECT so that one run reports every
    // missing export.
    for (const char *name : {"_get_player_names", "_get_version", "_get_new_extensions", "_get_filename",
                             "_get_new_descriptions", "_get_URL", "_get_media_duration", "_show_media_info",
                             "_get_plugin_info", "_get_author_name"})
        EXPECT_NE(plugin.library.resolve(name), nullptr) << name;
}

TEST_F(ResourcePlugin, AnswersItsTables)
{
    // An exact comparison: the entry has to return the very double that the literal 2.03 gives,
    // and a value widened from float would differ.
    EXPECT_EQ(plugin.entry<tarvo_version_fn>("_get_version")(), 2.03);
    const char *author = plugin.entry<tarvo_text_fn>("_get_author_name")();
    ASSERT_NE(author, nullptr);
    EXPECT_GT(std::strlen(author), 0u);
    // Compares the two addresses, not the letters: a second call has to return the same pointer,
    // so a caller has nothing to free.
    EXPECT_EQ(author, plugin.entry<tarvo_text_fn>("_get_author_name")()) << "a constant text";

    const QStringList players = take(plugin.entry<tarvo_list_fn>("_get_player_names"));
    EXPECT_EQ(players, QStringList({"WinAMP", "Sonique", "K-Jofol", "FreeAMP", "Unreal Player", "NAD",
                                    "Aries Breathe", "MM Jukebox", "Media Player", "Pulse", "WinJey", "WPlay"}));
    EXPECT_EQ(take(plugin.entry<tarvo_list_fn>("_get_filename")),
              QStringList({"Winamp.exe", "Sonique.exe", "kjofol.exe", "freeamp.exe", "unreal.exe", "nad.exe",
                           "breathe.exe", "mmjb.exe", "MPLAYER*.EXE", "pulse.exe", "WinJey.exe", "wplay.exe"}));
    const QStringList urls = take(plugin.entry<tarvo_list_fn>("_get_URL"));
    ASSERT_EQ(urls.size(), 12);
    for (const QString &url : urls)
        EXPECT_TRUE(url.startsWith("https://")) << url.toStdString();
    // A set drops duplicates, so its size stays 12 only if no two addresses are equal.
    EXPECT_EQ(QSet<QString>(urls.begin(), urls.end()).size(), 12) << "one home page per player";

    const QStringList extensions = take(plugin.entry<tarvo_list_fn>("_get_new_extensions"));
    // The first seventeen rows as they always were, today's containers after
    // them, and every type added since after those.
    EXPECT_EQ(extensions, tarvo::testing::shippedFileTypeList());
    // The first thirty rows, seventeen old and thirteen newer, are spelled out here as well, so a
    // change to shippedFileTypeList() cannot move them unnoticed.
    EXPECT_EQ(extensions.mid(0, 30), QStringList({"AAC", "MP1", "MP2", "MP3", "MP4", "VQF", "WMA", "WAV", "IT", "MOD",
                                       "XM", "S3M", "MID", "CDA", "AVI", "M3U", "PLS", "FLAC", "OGG", "OGA",
                                       "OPUS", "M4A", "M4B", "WV", "APE", "AIFF", "AIF", "MPC", "TTA", "SPX"}));
    const QStringList descriptions = take(plugin.entry<tarvo_list_fn>("_get_new_descriptions"));
    // The two lists run in parallel: the description at an index belongs to the extension at the
    // same index, so a row added to one needs its partner in the other.
    EXPECT_EQ(descriptions.size(), extensions.size());
    EXPECT_EQ(descriptions.mid(0, 30),
              QStringList({"Advanced Audio Coding", "MPEG Layer I", "MPEG Layer II", "MPEG Layer III",
                           "MPEG Layer IV", "TwinVQ", "Microsoft Windows Media 4.0", "Microsoft Windows Wave",
                           "Impulse Tracker Module", "ProTracker Module", "eXtended Module",
                           "Screamtracker Module", "MIDI Audio File", "CD Audio", "Video File", "Playlist File",
                           "Playlist File", "Free Lossless Audio Codec", "Ogg Vorbis", "Ogg Audio", "Opus Audio",
                           "MPEG-4 Audio", "MPEG-4 Audio Book", "WavPack", "Monkey's Audio",
                           "Audio Interchange File Format", "Audio Interchange File Format", "Musepack",
                           "True Audio", "Ogg Speex"}));
    // Rows 15 and 16 are M3U and PLS. They share one text, so a description does not identify a
    // type.
    EXPECT_EQ(descriptions.at(15), "Playlist File");
    EXPECT_EQ(descriptions.at(16), "Playlist File");

    EXPECT_EQ(take(plugin.entry<tarvo_list_fn>("_get_plugin_info")),
              QStringList({"A lot of the this plugin has now changed.",
                           "It can display the length of mp1, mp2, mp3 (no VBR)",
                           "wave files, avi files, CD Audio (Using MCI).",
                           "Added support to read headers of xm, s3m modules",
                           "so show info on xm and s3m will show its header, ",
                           "unfortunately, I don't know how to calcualte xm,",
                           "s3m lengths yet. Will do this in the future."}));
}

TEST_F(ResourcePlugin, HandsEveryCallANewListThatItsReleaseFrees)
{
    // Two lists from the same entry are held at once, which is what shows whether they share a
    // header, an item array or texts.
    for (const char *name : kListEntries) {
        auto fn = plugin.entry<tarvo_list_fn>(name);
        tarvo_string_list *first = fn();
        tarvo_string_list *second = fn();
        // Fatal, because with one shared list the two releases below would free the same memory
        // twice.
        ASSERT_NE(first, second) << name;
        ASSERT_NE(first->release, nullptr) << name;
        // Fatal too: the loop below indexes both lists by first->count.
        ASSERT_EQ(first->count, second->count) << name;
        EXPECT_NE(first->items, second->items) << name;
        for (int i = 0; i < first->count; ++i) {
            EXPECT_STREQ(first->items[i], second->items[i]) << name;
            EXPECT_NE(first->items[i], second->items[i]) << name << ": texts are the list's own";
        }
        // Released once each, in either order; the other list stays whole.
        first->release(first);
        EXPECT_GT(second->count, 0) << name;
        // Reads the last text of the second list after the first is gone, to show that releasing
        // one does not take the other's texts with it.
        EXPECT_GT(std::strlen(second->items[second->count - 1]), 0u) << name;
        second->release(second);
    }
}

TEST_F(ResourcePlugin, EmbedsItsIconsAndPicture)
{
    // Loading the library registered its pictures.
    const int kTypes = int(tarvo::testing::shippedFileTypeList().size());
    // Icons are numbered from 1 and list rows from 0, so row i has icon i + 1: MP1 to MP4 in rows
    // 1 to 4 have icons 2 to 5, and XM in row 10 has icon 11.
    for (int n = 1; n <= kTypes; ++n) {
        const QString path = QStringLiteral(":/resource.tvr/icons/%1.png").arg(n);
        const QImage icon(path);
        ASSERT_FALSE(icon.isNull()) << path.toStdString();
        EXPECT_EQ(icon.size(), QSize(16, 16)) << path.toStdString();
        EXPECT_TRUE(icon.hasAlphaChannel()) << path.toStdString();
    }
    // Checks both ends of the numbering, so an icon left over without a file type fails as well as
    // a missing one.
    EXPECT_FALSE(QFile::exists(QStringLiteral(":/resource.tvr/icons/%1.png").arg(kTypes + 1)));
    EXPECT_FALSE(QFile::exists(":/resource.tvr/icons/0.png"));
    // The 16-colour icons: MP1..MP4 and XM.
    for (int n : {2, 3, 4, 5, 11}) {
        const QImage icon(QStringLiteral(":/resource.tvr/icons/%1.png").arg(n));
        EXPECT_EQ(icon.format(), QImage::Format_Indexed8) << n;
        EXPECT_LE(icon.colorCount(), 17) << n << ": 16 colours and transparency";
    }
    const QImage picture(QStringLiteral(":/resource.tvr/bitmaps/1000.png"));
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(110, 127));
    EXPECT_FALSE(picture.hasAlphaChannel());
    // 24-bit: 8-bit RGB in the PNG header (bit depth, colour type 2)
    QFile png(QStringLiteral(":/resource.tvr/bitmaps/1000.png"));
    ASSERT_TRUE(png.open(QIODevice::ReadOnly));
    // The PNG signature takes 8 bytes and the chunk length 4, so IHDR stands at 12, width at 16,
    // height at 20, bit depth at 24 and colour type at 25. The raw bytes are read because a
    // decoded QImage has a format of its own.
    const QByteArray header = png.read(26);
    EXPECT_EQ(header.mid(12, 4), "IHDR");
    EXPECT_EQ(int(header.at(24)), 8);
    EXPECT_EQ(int(header.at(25)), 2);
    png.close();
    // Dark enough for white text where the player names stand.
    double light = 0;
    for (int y = 7; y < 91; ++y)
        for (int x = 14; x < 100; ++x)
            light += qGray(picture.pixel(x, y));
    // The sum covers x 14 to 99 and y 7 to 90, which is 86 by 84 pixels, so this is the mean grey
    // on a scale of 0 to 255.
    EXPECT_LT(light / (84 * 86), 70);

    // Unloaded ahead of TearDown to see the resources go, so this has to stay the last use of the
    // plug-in's pictures in the test.
    plugin.library.unload();
    EXPECT_FALSE(QFile::exists(":/resource.tvr/bitmaps/1000.png")) << "unregistered with the library";
}

TEST_F(ResourcePlugin, MeasuresAndShowsThroughItsPathEntryPoints)
{
    QTemporaryDir dir;
    // Writes a file into the temporary directory and returns its path in the 8-bit file name
    // encoding. The QFile closes when the lambda ends, so the bytes are on disk before the caller
    // uses the path.
    auto write = [&dir](const QString &name, const QByteArray &bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return QFile::encodeName(file.fileName());
    };
    QByteArray mp3(4000000, '\x55');
    // This header means MPEG-1 Layer III at 128 kbit/s and 44.1 kHz. The rest is 0x55 without
    // another sync, so the length follows from the size: 4000000 * 8 / 128000 = 250 seconds.
    mp3.replace(0, 4, QByteArray::fromHex("FFFB9064"));
    const QByteArray mp3Path = write("song.mp3", mp3);
    auto duration = plugin.entry<tarvo_duration_fn>("_get_media_duration");
    EXPECT_EQ(duration(mp3Path.constData()), 250);
    // The temporary path lives until the end of the full expression, so constData() stays valid
    // during the call. A blank module, an empty path and a null path all have to give 0.
    EXPECT_EQ(duration(write("song.xm", QByteArray(400, 0)).constData()), 0);
    EXPECT_EQ(duration(""), 0);
    EXPECT_EQ(duration(nullptr), 0);

    auto show = plugin.entry<tarvo_show_info_fn>("_show_media_info");
    // Types without a dialog return at once, showing nothing.
    for (const char *name : {"clip.avi", "Track01.cda", "song.ogg", "noextension"}) {
        // No timer is queued here to close a dialog, so one opened for these types would hold up
        // the call.
        show(write(name, QByteArray(100, 0)).constData());
        EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty()) << name;
    }

    // An MPEG file: a modal dialog of its own, gone once it has been closed.
    QStringList seen;
    // song.mp3 comes twice to show that a dialog can open again after the first has closed.
    // song.wav and song.s3m were not written above, so their dialogs have to open without a file
    // behind the path.
    for (const char *name : {"song.mp3", "song.mp3", "song.wav", "song.s3m"}) {
        // Has to be queued before show(), which blocks in the dialog's own event loop. The zero
        // timer fires inside that loop, notes the title and closes the dialog, and only then does
        // show() return.
        QTimer::singleShot(0, [&seen] {
            QWidget *modal = QApplication::activeModalWidget();
            ASSERT_NE(modal, nullptr);
            seen.append(modal->windowTitle());
            modal->close();
        });
        show(QFile::encodeName(dir.filePath(name)).constData());
    }
    EXPECT_EQ(seen, QStringList({"MPEG File Info", "MPEG File Info", "WAV File Info box", "Module Info Box"}));
    // Deferred deletions wait for an event loop, and none runs at this level, so they are
    // delivered by hand before the widgets are counted.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty()) << "every dialog destroyed after it closed";
}

} // namespace
