// The program's folders at start-up.
#include "app/main_form.h"

#include "main_window_fixture.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace tarvo;
using tarvo::testing::MainWindowTest;

namespace {

const QString kPlaylists = "Tarvo was NOT able to create the Playlists directory.";
const QString kMediaCds = "Tarvo was NOT able to create the Media CDs directory.";

struct BlockedFolders {
    QStringList blocked; // regular files where these folders belong
    QString message;
    QStringList made;
};

struct FoldersAtStart : MainWindowTest, ::testing::WithParamInterface<BlockedFolders> {};

// The Media CDs folder is looked at first (its store exists before the main
// window), then the Playlists folder; the first that cannot be made ends the
// program with its message, and nothing further of the start runs.
TEST_P(FoldersAtStart, OneThatCannotBeMadeEndsTheProgram)
{
    const BlockedFolders &c = GetParam();
    // A regular file where the folder belongs: no one can make the folder,
    // root included.
    for (const QString &name : c.blocked)
        folder.write(name);
    EXPECT_TRUE(open()->terminateRequested());
    close();
    ASSERT_EQ(prompts.asked.size(), 1);
    EXPECT_EQ(prompts.asked[0].text, c.message);
    EXPECT_EQ(prompts.asked[0].caption, "Tarvo");
    EXPECT_EQ(prompts.asked[0].buttons, Prompts::Buttons::Ok);
    EXPECT_TRUE(errors.isEmpty());
    QStringList made;
    for (const QString &name : {QStringLiteral("Playlists"), QStringLiteral("Media CDs")})
        if (QFileInfo(folder.path() + name).isDir())
            made.append(name);
    EXPECT_EQ(made, c.made);
    EXPECT_FALSE(QFileInfo::exists(folder.path() + "tarvo.ini"));
}

INSTANTIATE_TEST_SUITE_P(Blocked, FoldersAtStart,
                         ::testing::Values(BlockedFolders{{"Playlists"}, kPlaylists, {"Media CDs"}},
                                           BlockedFolders{{"Media CDs"}, kMediaCds, {}},
                                           BlockedFolders{{"Playlists", "Media CDs"}, kMediaCds, {}}),
                         [](const auto &info) {
                             return info.param.blocked.join("And").remove(' ').toStdString();
                         });

} // namespace
