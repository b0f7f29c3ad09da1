// Every file the program writes, on a disk that takes only part of the data:
// the write is reported as it fails, and the file keeps what it held.
#include "core/ini_file.h"
#include "core/settings_keys.h"
#include "core/settings_load.h"
#include "library/media_cd_register.h"
#include "library/media_cds.h"
#include "library/playlist_export.h"
#include "library/saved_playlists.h"
#include "platform/atomic_file.h"

#include "app_fixture.h"
#include "raised_error.h"

#include <QDir>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>

using namespace tarvo;
using tarvo::testing::AppFixture;
using tarvo::testing::raisedError;

namespace {

// Provides two entries, so that the list writers have something new to put in place of the old
// content.
struct FullDisk : AppFixture, ::testing::Test {
    FullDisk()
    {
        QDir().mkpath(state.paths.mediaCdsFolder);
        putEntries({"/m/new one.mp3", "/m/new two.mp3"});
    }

    // What the command reported: the error it raised, else the last message.
    QString run(const std::function<void()> &command)
    {
        // The command runs first, because its messages exist only afterwards. A raised error wins
        // over a message, and with neither the result is empty. The messages are those of the
        // whole prompt log, so the log has to be cleared before each case or an older message
        // could be taken for this one's.
        const QString error = raisedError(command);
        return !error.isEmpty() || prompts.messages().isEmpty() ? error : prompts.messages().last();
    }
};

TEST_F(FullDisk, EveryWriterReportsTheFailureAndKeepsTheOldFile)
{
    const QByteArray oldList = "/m/kept 1.mp3\r\n/m/kept 2.mp3\r\n/m/kept 3.mp3\r\n";
    const QByteArray oldIni = "[Settings]\r\nLastDir=/music/\r\nSearchMode=1\r\n";
    const QByteArray oldPls = "[playlist]\r\nFile1=/m/kept.mp3\r\nNumberOfEntries=1\r\n";
    // Each case names a file, the content it holds beforehand and the command that would replace
    // it. A null report stands for the usual message with the file's path, and the M3U export has
    // a fixed text without a path.
    const struct {
        const char *writer;
        const char *file;
        QByteArray old;
        std::function<void()> command;
        const char *report; // the error, or "Unable to write to <the file>"
    } cases[] = {
        {"settings", "tarvo.ini", oldIni,
         [&] {
             IniFile ini(state.paths.settingsFile);
             settings::writeText(ini, settings::LastDir, "/elsewhere/");
         },
         nullptr},
        {"state save at Exit", "tarvo.ini", oldIni, [&] { runStateSave(state, WindowState{}); }, nullptr},
        {"saved playlist", "Playlists/Party.m3u", oldList,
         [&] {
             // Mode and name are set by hand, without loading Party, so the list to be saved is
             // the fixture's two entries and not the three lines in the file.
             state.listMode = ListModeSavedPlaylist;
             state.currentPlaylistName = "Party";
             savePlaylist(state);
         },
         nullptr},
        {"send to", "Playlists/Party.m3u", oldList,
         [&] {
             // Sending works on the selection, here the first row alone, and its target is a
             // playlist that already has three lines.
             select({0});
             sendSelectedToPlaylist(state, "Party");
         },
         nullptr},
        {"catalogue", "Media CDs/Jazz.mcd", oldList,
         [&] {
             state.listMode = ListModeMediaCd;
             state.currentMediaCdName = "Jazz";
             saveMediaCd(state);
         },
         nullptr},
        {"disc register", "Media CDs//media_cds.ini", "[Settings]\r\nJazz=439041088\r\n",
         [&] { MediaCdRegister(state.paths.mediaCdIndex).write("Rock", 12345); }, nullptr},
        {"M3U export", "out/list.m3u", oldList,
         [&] {
             // The scripted answer picks the file that already exists, so the export has old
             // content to lose.
             prompts.saveFileAnswers = {folder.path() + "out/list.m3u"};
             exportPlaylistAsM3U(state);
         },
         "Can't Write to File."},
        {"PLS export onto a PLS", "out/list.pls", oldPls,
         [&] {
             prompts.saveFileAnswers = {folder.path() + "out/list.pls"};
             exportPlaylistAsPLS(state);
         },
         nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.writer);
        // The old file is written before the short write begins. The returned path goes into the
        // expected message and is compared as text, so its spelling has to match the one the
        // writer reports.
        const QString path = folder.write(QString::fromLatin1(c.file), c.old);
        const QDir dir(QFileInfo(path).path());
        // Hidden files are listed too, so a temporary file with a leading dot would also be seen.
        const QStringList before = dir.entryList(QDir::Files | QDir::Hidden);
        prompts.asked.clear();
        QString report;
        {
            // The limit holds only inside this block. If it lasted longer, writing the next case's
            // old file would fall under it as well.
            const ShortWriteForTesting fullDisk(7);
            report = run(c.command);
        }
        EXPECT_EQ(report, c.report ? QString::fromLatin1(c.report) : "Unable to write to " + path);
        EXPECT_EQ(folder.read(QString::fromLatin1(c.file)), c.old);
        // Nothing half-written is left beside it.
        EXPECT_EQ(dir.entryList(QDir::Files | QDir::Hidden), before);
    }

    // An imported M3U is copied whole or not at all.
    prompts.openFileAnswers = {{folder.write("elsewhere/Imported.m3u", oldList)}};
    {
        // The file to import was written above at full length, so only the copy into the playlists
        // folder meets the limit.
        const ShortWriteForTesting fullDisk(7);
        EXPECT_EQ(run([&] { importM3UPlaylist(state); }),
                  "Unable to write to " + state.paths.playlistsFolder + "Imported.m3u");
    }
    // The failed import had no older file to keep, so here the proof is that no playlist of that
    // name appears.
    EXPECT_FALSE(savedPlaylistNames(state).contains("Imported"));
}

} // namespace
