// The second collection of a 2027 user (downloads, video, phone recordings,
// old WAVs, DSD, files whose headers do not tell): listed whole through the
// folder listing and the command line's paths, with every extension hidden,
// and every length within max(1 s, 0.5 %) of what a full decode by ffmpeg
// gives (for a chained file the sum of its links' decodes, for audio after
// junk the decode of the audio alone).
#include "app/main_form.h"
#include "playlist/adding.h"
#include "playlist/adding_commands.h"

#include "main_window_fixture.h"
#include "todays_media.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

using namespace tarvo;
using namespace tarvo::testing;

namespace {

TEST_F(MainWindowTest, TodaysOtherMediaAreListedWholeWithTrueLengths)
{
    if (const QString missing = missingMediaEncoder(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    QTemporaryDir sources;
    QString error;
    const std::vector<MadeMedia> made = makeTodaysMedia(sources.path() + "/", folder.mkdir("media"), error);
    ASSERT_EQ(error, "");
    QStringList paths;
    for (const MadeMedia &m : made)
        paths.append(m.path);
    const QString media = folder.path() + "media/";

    TfrmMain &window = *open();
    AppState &state = window.state();
    fillFileList(state, media);
    EXPECT_EQ(window.LstMusicListAll->rowCount(), paths.size());
    openPaths(state, {media.chopped(1)});
    QStringList listed = state.playlist.list().paths();
    listed.sort();
    EXPECT_EQ(listed, paths);
    for (int row = 0; row < state.playlist.list().count(); ++row)
        EXPECT_FALSE(state.playlist.rowCaption(row).contains('.')) << state.playlist.rowCaption(row).toStdString();

    for (const MadeMedia &m : made) {
        const int ours = window.resourcePlugin().mediaDuration(m.path);
        double decoded = 0;
        for (const QString &part : m.truth) {
            const double seconds = decodedSeconds(part);
            ASSERT_GT(seconds, 0) << part.toStdString();
            decoded += seconds;
        }
        EXPECT_LE(std::abs(ours - decoded), std::max(1.0, 0.005 * decoded))
            << m.path.toStdString() << ": " << ours << " s, decoded " << decoded << " s";
    }
}

} // namespace
