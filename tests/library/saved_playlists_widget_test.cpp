// The Playlists folder at start-up.
#include "app/main_form.h"

#include "main_window_fixture.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace tarvo;
using tarvo::testing::MainWindowTest;

namespace {

struct PlaylistsFolderAtStart : MainWindowTest {};

TEST_F(PlaylistsFolderAtStart, OneThatCannotBeMadeEndsTheProgram)
{
    // A regular file where the folder belongs: no one can make the folder,
    // root included.
    folder.write("Playlists");
    EXPECT_TRUE(open()->terminateRequested());
    close();
    ASSERT_EQ(prompts.asked.size(), 1);
    EXPECT_EQ(prompts.asked[0].text, "Tarvo was NOT able to create the Playlists directory.");
    EXPECT_EQ(prompts.asked[0].caption, "Tarvo");
    EXPECT_EQ(prompts.asked[0].buttons, Prompts::Buttons::Ok);
    EXPECT_TRUE(errors.isEmpty());
    // Nothing further of the start ran.
    EXPECT_FALSE(QFileInfo::exists(folder.path() + "Media CDs"));
    EXPECT_FALSE(QFileInfo::exists(folder.path() + "tarvo.ini"));
}

} // namespace
