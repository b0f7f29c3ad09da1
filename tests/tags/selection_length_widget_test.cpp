// The total length of several selected files, added up in the background:
// the same total as adding up at once, a new selection drops the old sum,
// kept durations follow the files, and calls into the plug-in never overlap.
#include "support/scripted_prompts.h"
#include "tag_fixtures.h"
#include "core/language_texts.h"
#include "core/virtual_playlist.h"
#include "pluginhost/resource_plugin.h"
#include "support/test_folder.h"
#include "tags/id3_class.h"
#include "tags/info_panel.h"
#include "tags/selection_length.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLibrary>
#include <QSignalSpy>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>

#include <utime.h>

using namespace tarvo;
using tarvo::testing::appendEntry;
using tarvo::testing::audioBytes;
using tarvo::testing::ScriptedPrompts;
using tarvo::testing::TestFolder;

namespace {

// Waits for the sum's report; its seconds, or -1 when none came.
qint64 reported(QSignalSpy &ready)
{
    QElapsedTimer clock;
    clock.start();
    while (ready.isEmpty() && clock.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return ready.isEmpty() ? -1 : ready.takeFirst().at(0).toLongLong();
}

struct Length : ::testing::Test {
    TestFolder folder;
    ScriptedPrompts prompts;
    LanguageTexts texts;
    VirtualPlaylist playlist{&texts};
    id3_class reader{&prompts};
    std::atomic<int> asked{0};
    // name_N.mp3 lasts N seconds.
    InfoPanel::DurationFn duration = [this](const QString &path) {
        ++asked;
        return QStringView(path).mid(path.lastIndexOf(u'_') + 1).toString().section(u'.', 0, 0).toInt();
    };
    InfoPanel panel{texts, reader, duration};
    SelectionLength background{duration};

    Length()
    {
        texts.setDefaults();
        // Written well before the sums (kept durations need settled files).
        for (int i = 0; i < 300; ++i)
            add(QStringLiteral("t%1_%2.mp3").arg(i).arg(i % 50), i % 13 != 0);
        for (int i = 0; i < 300; ++i) {
            const QByteArray file = QFile::encodeName(playlist.list().pathAt(i));
            const utimbuf longAgo{1000000000, 1000000000};
            ::utime(file.constData(), &longAgo);
        }
        QThread::sleep(3); // the files' change times settle too
    }

    void add(const QString &name, bool exists)
    {
        const QString path = folder.path() + "music/" + name;
        if (exists)
            folder.write("music/" + name, audioBytes(100));
        appendEntry(playlist, path);
    }

    // The synchronous panel's length line for the selection.
    QString atOnce()
    {
        InfoPanelLines lines = panel.bareLines();
        panel.refresh(playlist, lines);
        return lines.length;
    }
};

TEST_F(Length, TheBackgroundTotalIsTheTotalAtOnce)
{
    playlist.selection().selectAll();
    const QString expected = atOnce();
    ASSERT_NE(expected, "Length: ");

    QSignalSpy ready(&background, &SelectionLength::ready);
    InfoPanelLines lines = panel.bareLines();
    ASSERT_TRUE(panel.refresh(playlist, lines, &background));
    EXPECT_EQ(lines.length, "Length: ") << "the prefix alone until the total is ready";
    EXPECT_EQ(panel.bareLines().length + formatDuration(reported(ready)), expected);

    // Asked again: the kept durations answer, except for a file that changed.
    asked = 0;
    QFile changed(playlist.list().pathAt(1));
    ASSERT_TRUE(changed.open(QIODevice::Append));
    changed.write(audioBytes(100));
    changed.close();
    panel.refresh(playlist, lines, &background);
    EXPECT_EQ(panel.bareLines().length + formatDuration(reported(ready)), expected);
    EXPECT_EQ(asked, 1);
}

TEST_F(Length, ANewSelectionDropsTheSumOfTheOldOne)
{
    QSignalSpy ready(&background, &SelectionLength::ready);
    playlist.selection().selectAll();
    InfoPanelLines lines = panel.bareLines();
    panel.refresh(playlist, lines, &background);

    // Before the first total came: two rows, then one row selected.
    playlist.selection().clear();
    playlist.selection().setSelected(1, true);
    playlist.selection().setSelected(2, true);
    const QString two = atOnce();
    panel.refresh(playlist, lines, &background);
    EXPECT_EQ(panel.bareLines().length + formatDuration(reported(ready)), two);
    EXPECT_TRUE(ready.isEmpty());

    panel.refresh(playlist, lines, &background);
    playlist.selection().setSelected(2, false);
    panel.refresh(playlist, lines, &background); // one row: no sum
    QCoreApplication::processEvents();
    QThread::msleep(200);
    QCoreApplication::processEvents();
    EXPECT_TRUE(ready.isEmpty()) << "the dropped sum never shows";
}

// The real binding over a stand-in plug-in that counts calls entering while
// another one runs: the worker adds up while this thread asks as well.
TEST_F(Length, CallsIntoThePluginNeverOverlap)
{
    const QString library = QStringLiteral(TARVO_TEST_BIN_DIR "/tags_plugin/resource.tvr");
    ResourcePlugin plugin;
    ResourceTables tables;
    ASSERT_TRUE(plugin.bind(library, texts, {}, tables).loaded);
    SelectionLength bound([&plugin](const QString &path) { return plugin.mediaDuration(path); });
    QStringList paths = playlist.list().paths();
    for (int round = 0; round < 3; ++round)
        paths += paths;
    QSignalSpy ready(&bound, &SelectionLength::ready);
    bound.start(paths);
    for (int i = 0; i < 2000; ++i)
        plugin.mediaDuration(paths[i % paths.size()]);
    bound.finish();
    ASSERT_EQ(ready.size(), 1);
    QLibrary stand(library);
    ASSERT_TRUE(stand.load());
    const auto overlapping = reinterpret_cast<int (*)()>(stand.resolve("tarvo_test_overlapping_calls"));
    ASSERT_NE(overlapping, nullptr);
    EXPECT_EQ(overlapping(), 0);
}

} // namespace
