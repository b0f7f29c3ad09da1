// Opening a long list: its rows show before its files are asked for, the
// rows on screen are asked for first, missing entries are marked as they
// are found and leave the list, with the message, once every answer is in.
#include "library/saved_playlists.h"
#include "platform/file_existence.h"
#include "platform/native_path.h"

#include "app_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>

using namespace tarvo;
using tarvo::testing::AppFixture;

namespace {

// Answers from the names ("gone" in a name: missing), holding each batch
// after the first until the test lets it through.
class HeldChecker : public ExistenceChecker {
public:
    std::vector<uint8_t> check(const std::vector<QByteArray> &paths, const std::atomic<bool> &) override
    {
        std::unique_lock lock(m_mutex);
        m_batches.push_back(paths);
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_released || m_batches.size() == 1; });
        std::vector<uint8_t> answers;
        for (const QByteArray &path : paths)
            answers.push_back(!path.contains("gone"));
        return answers;
    }
    void release()
    {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }
    std::vector<QByteArray> firstBatch()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return !m_batches.empty(); });
        return m_batches.front();
    }
    size_t batches()
    {
        std::lock_guard lock(m_mutex);
        return m_batches.size();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::vector<QByteArray>> m_batches;
    bool m_released = false;
};

bool waitFor(const std::function<bool()> &done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

TEST(ListLoading, RowsFirstThenTheRowsOnScreenAreAskedForFirstAndMissingOnesGoAtTheEnd)
{
    AppFixture f;
    AppState &s = f.state;
    HeldChecker checker;
    s.existence = &checker;
    QStringList messages;
    QObject::connect(&s.events, &AppEvents::messageLine, [&](const QString &m) { messages << m; });
    // 4,000 lines, every tenth one missing: long enough to come in on a worker.
    QStringList lines;
    for (int i = 0; i < 4000; ++i)
        lines << f.folder.path() + QStringLiteral("lib/%1/%2_%3.mp3").arg(i % 50).arg(i % 10 == 3 ? "gone" : "here").arg(i);
    QFile file(s.paths.playlistsFolder + "Big.m3u");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    for (const QString &line : lines)
        file.write(nativePath(line) + "\r\n");
    file.close();
    s.playlist.setShownRows(3000, 3039);

    s.listMode = ListModeAllPlaylists;
    loadPlaylist(s, "Big");
    // Every row shows before the first answer is in.
    ASSERT_TRUE(waitFor([&] { return s.playlist.shownRowCount() == 4000; }));
    const std::vector<QByteArray> first = checker.firstBatch();
    ASSERT_EQ(first.size(), 40u) << "the rows on screen, alone";
    for (int k = 0; k < 40; ++k)
        EXPECT_EQ(first[size_t(k)], nativePath(lines[3000 + k]));
    // Their answers arrive while the rest is held: the missing rows on screen
    // are marked, nothing has gone yet, and the selection may change.
    ASSERT_TRUE(waitFor([&] { return s.playlist.rowFlags(3003) & EntryMissing; }));
    EXPECT_EQ(s.playlist.rowFlags(3004) & EntryMissing, 0);
    EXPECT_EQ(s.playlist.rowFlags(3), 0) << "not asked yet";
    EXPECT_TRUE(s.playlist.work().pending());
    EXPECT_EQ(s.playlist.shownRowCount(), 4000);
    EXPECT_TRUE(s.playlist.work().selectionFree());
    s.playlist.inputSelection().setSelected(3004, true); // clicked: a row that stays

    checker.release();
    ASSERT_TRUE(waitFor([&] { return !s.playlist.work().pending(); }));
    EXPECT_GT(checker.batches(), 1u);
    QStringList found;
    for (const QString &line : lines)
        if (!line.contains("gone"))
            found << line;
    EXPECT_EQ(f.paths(), found);
    EXPECT_EQ(s.playlist.rowCount(), 3600);
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.last().startsWith("400 files of the list not found")) << messages.last().toStdString();
    // The selected row kept to its entry; saving writes the missing lines back.
    EXPECT_EQ(s.playlist.selection().selectedRows(), std::vector<int>({int(found.indexOf(lines[3004]))}));
    EXPECT_EQ(s.playlist.list().pathsToSave().toStringList(), lines);
}

} // namespace
