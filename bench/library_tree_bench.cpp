// The media CD poll over 200 catalogues and two CD-ROM drives, the window's
// poll with a disk that takes seconds to answer, and the expansion of a
// folder that holds 10,000 folders.
#include "core/app_state.h"
#include "core/ini_file.h"
#include "formats/m3u.h"
#include "library/media_cd_poll.h"
#include "library/media_cds.h"
#include "library/organisation_tree.h"
#include "mainwindow/artwork.h"

#include "../tests/support/fake_volumes.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

using namespace tarvo;

namespace {

constexpr int kCatalogues = 200;
constexpr int kLinesPerCatalogue = 1000;
constexpr int kSubfolders = 10000;

// An app whose data is in dir, with kCatalogues catalogues of lines
// ("<prefix> 000" ...), catalogue c registered for serial 1000 + c * 64.
void setUpCatalogues(AppState &app, const QTemporaryDir &dir, const QString &prefix, const QStringList &lines)
{
    app.paths = ProgramPaths::forFolder(dir.path() + "/");
    app.lang.setDefaults();
    QDir().mkpath(app.paths.mediaCdsFolder);
    IniFile reg(app.paths.mediaCdIndex);
    IniFile::Batch batch(reg);
    for (int c = 0; c < kCatalogues; ++c) {
        const QString name = prefix + QStringLiteral(" %1").arg(c, 3, 10, QChar(u'0'));
        writeM3UFile(app.paths.mediaCdsFolder + name + ".mcd", lines);
        reg.writeString("Settings", name, QString::number(1000 + c * 64));
    }
}

void BM_MediaCdPoll(benchmark::State &state)
{
    QTemporaryDir dir;
    AppState app;
    // Big catalogues: a tick must not read them.
    QStringList lines;
    for (int i = 0; i < kLinesPerCatalogue; ++i)
        lines.append(QStringLiteral("/Album %1/Track %2.mp3").arg(i / 12).arg(i));
    setUpCatalogues(app, dir, QStringLiteral("Disc"), lines);
    tarvo::testing::FakeVolumes volumes;
    volumes.add(dir.path() + "/cd1", DriveType::CdRom, "A", 1000 + 17 * 64);
    volumes.add(dir.path() + "/cd2", DriveType::CdRom, "B", 1000 + 150 * 64);
    rebuildMediaCdNodes(app);
    for (auto _ : state) {
        // Alternate the discs so that every tick changes two nodes.
        volumes.fakeDrives[0].serial = 1000 + ((state.iterations() & 1) ? 17 : 18) * 64;
        pollMediaCds(app);
    }
    int inserted = 0;
    for (const MediaCdNode &node : app.mediaCdNodes)
        inserted += node.inserted;
    if (inserted != 2)
        state.SkipWithError("the two inserted discs were not found");
}
BENCHMARK(BM_MediaCdPoll)->Unit(benchmark::kMillisecond);

// A disk that takes 2.5 s to say its serial, as one waking from sleep.
struct SleepingDisk : tarvo::testing::FakeVolumes {
    QString sleeping;
    std::optional<uint32_t> serial(const QString &root) override
    {
        if (root == sleeping)
            QThread::msleep(2500);
        return FakeVolumes::serial(root);
    }
};

// What the user waits for: the longest the UI thread is held in one go
// (the request, then each turn of the event loop until the round's answers
// are shown) while a stick answers at once and a disk sleeps.
void BM_WindowPollWithASleepingDisk(benchmark::State &state)
{
    QTemporaryDir dir;
    AppState app;
    setUpCatalogues(app, dir, QStringLiteral("Stick"), {QStringLiteral("/a.mp3")});
    SleepingDisk volumes;
    volumes.add(dir.path() + "/stick", DriveType::Removable, "STICK", 1000 + 17 * 64);
    volumes.sleeping = volumes.add(dir.path() + "/disk", DriveType::Fixed, "DISK", 1000 + 150 * 64, true);
    rebuildMediaCdNodes(app);
    MediaCdPoll poll(app, {600000, 2000, false});
    for (auto _ : state) {
        QElapsedTimer held;
        held.start();
        poll.request();
        qint64 longest = held.nsecsElapsed();
        const int want = poll.roundsApplied() + 1;
        while (poll.roundsApplied() < want) {
            QThread::msleep(1); // waiting is not holding
            held.restart();
            QCoreApplication::processEvents();
            longest = std::max(longest, held.nsecsElapsed());
        }
        state.SetIterationTime(double(longest) / 1e9);
    }
    int inserted = 0;
    for (const MediaCdNode &node : app.mediaCdNodes)
        inserted += node.inserted;
    if (inserted != 1)
        state.SkipWithError("the stick's catalogue was not found");
}
BENCHMARK(BM_WindowPollWithASleepingDisk)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// A drive whose folder "big" holds 10,000 folders, every tenth of them with
// two folders of its own.
struct BigFolder {
    QTemporaryDir dir;
    AppState app;
    tarvo::testing::FakeVolumes volumes;
    QTreeWidget tree;
    // Must stay below app and tree: members are built in order and destroyed in reverse, so both
    // outlive the object that refers to them.
    OrganisationTree organisation{app, &tree, artwork::treeImages()};
    QTreeWidgetItem *big = nullptr;

    BigFolder()
    {
        app.paths = ProgramPaths::forFolder(dir.path() + "/");
        app.lang.setDefaults();
        const QString root = dir.path() + "/drive/";
        for (int i = 0; i < kSubfolders; ++i) {
            // The number is padded to five digits so that order by name equals order by number.
            // Folder 00000 is then the first child, which the benchmark's check relies on.
            const QString folder = root + QStringLiteral("big/Folder %1").arg(i, 5, 10, QChar(u'0'));
            QDir().mkpath(folder);
            if (i % 10 == 0) {
                QDir().mkpath(folder + "/CD1");
                QDir().mkpath(folder + "/CD2");
            }
        }
        volumes.add(root, DriveType::Fixed, "DATA", 1);
        tree.resize(239, 232);
        tree.show();
        organisation.build();
        // The first child of the first top-level item is taken to be the fake drive. "big" is the
        // only folder in that drive's root, so it is the drive's first child.
        QTreeWidgetItem *drive = tree.topLevelItem(0)->child(0);
        drive->setExpanded(true);
        big = drive->child(0);
        // Handles the events left over from the setup, so that they are not charged to the first
        // timed expansion.
        QCoreApplication::processEvents();
    }
};

void BM_ExpandFolderWith10000Subfolders(benchmark::State &state)
{
    BigFolder f;
    // "big" is still collapsed here but must already have its 10,000 children. The timed part
    // therefore starts with these rows present and covers what expanding adds.
    if (f.big->childCount() != kSubfolders) {
        state.SkipWithError("the look-ahead level is incomplete");
        return;
    }
    for (auto _ : state) {
        f.big->setExpanded(true);
        QCoreApplication::processEvents(); // the view lays out and paints the new rows
        state.PauseTiming();
        // Folder 00000 is one of the folders given CD1 and CD2, so two children prove that the
        // expansion listed the level below.
        if (f.big->child(0)->childCount() != 2)
            state.SkipWithError("the folders were not listed");
        // Collapsing and its repaint run with the clock stopped, so each pass begins with a
        // collapsed folder.
        f.big->setExpanded(false);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ExpandFolderWith10000Subfolders)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
