// A folder of music as today's tools make it: listed whole through the
// program's add paths, and every length as the plug-in tells it within
// max(1 s, 0.5 %) of what a full decode by ffmpeg gives.
#include "shipped_types.h"
#include "app/main_form.h"
#include "options/options.h"
#include "playlist/adding.h"
#include "playlist/adding_commands.h"

#include "main_window_fixture.h"
#include "todays_music.h"

#include <QProcess>
#include <QRegularExpression>
#include <QListWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

using namespace tarvo;
using namespace tarvo::testing;

namespace {

TEST_F(MainWindowTest, TodaysCollectionIsListedWholeWithTrueLengths)
{
    if (const QString missing = missingEncoder(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    QTemporaryDir sources;
    QString error;
    const QStringList made = makeTodaysMusic(sources.path() + "/", folder.mkdir("music"), error);
    ASSERT_EQ(error, "");
    const QString music = folder.path() + "music/";

    TfrmMain &window = *open();
    AppState &state = window.state();
    // The file list of a folder, and the folder handed to the program.
    fillFileList(state, music);
    EXPECT_EQ(window.LstMusicListAll->rowCount(), made.size());
    openPaths(state, {music.chopped(1)});
    QStringList listed = state.playlist.list().paths();
    listed.sort();
    EXPECT_EQ(listed, made);
    // Every type's extension is hidden, four letters or two as well as three.
    for (int row = 0; row < state.playlist.list().count(); ++row)
        EXPECT_FALSE(state.playlist.rowCaption(row).contains('.')) << state.playlist.rowCaption(row).toStdString();

    for (const QString &path : made) {
        const int ours = window.resourcePlugin().mediaDuration(path);
        const double decoded = decodedSeconds(path);
        ASSERT_GT(decoded, 0) << path.toStdString();
        EXPECT_LE(std::abs(ours - decoded), std::max(1.0, 0.005 * decoded))
            << path.toStdString() << ": " << ours << " s, decoded " << decoded << " s";
    }
}

} // namespace

namespace {

// A tarvo.ini of before today's types: they have no key of their own, so
// they are enabled, ticked in Options, and their files pass the type test.
TEST_F(MainWindowTest, TodaysTypesAreTickedAndEnabledInAnOlderSettingsFile)
{
    TfrmMain &window = *open("[Advanced]\r\nMP3=0\r\nWAV=1\r\n");
    const QStringList &enabled = window.state().settings.enabledTypes;
    EXPECT_FALSE(enabled.contains("MP3"));
    for (const char *type : {"FLAC", "OGG", "OPUS", "M4A", "WV", "AIFF"})
        EXPECT_TRUE(enabled.contains(type)) << type;
    EXPECT_TRUE(passesTypeTest(enabled, folder.path() + "song.Flac"));

    const auto options = window.createOptionsDialog();
    options->load();
    QListWidget *list = options->lstExtensions;
    ASSERT_EQ(list->count(), shippedFileTypeList().size());
    EXPECT_EQ(list->item(3)->checkState(), Qt::Unchecked); // MP3
    EXPECT_EQ(list->item(17)->text(), "Free Lossless Audio Codec (FLAC)");
    for (int row = 17; row < list->count(); ++row) {
        EXPECT_EQ(list->item(row)->checkState(), Qt::Checked) << row;
        EXPECT_FALSE(list->item(row)->icon().isNull()) << row;
    }
}

} // namespace
