// The program's folders at start-up.
#include "app/main_form.h"
#include "core/error_report.h"

#include "scripted_prompts.h"
#include "test_folder.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace tarvo;
using tarvo::testing::ScriptedPrompts;
using tarvo::testing::TestFolder;

namespace {

// The Media CDs folder is looked at first (its store exists before the main
// window), then the Playlists folder; the first that cannot be made ends the
// program with its message, and nothing further of the start runs.
TEST(FoldersAtStart, OneThatCannotBeMadeEndsTheProgram)
{
    const QString playlists = "Tarvo was NOT able to create the Playlists directory.";
    const QString mediaCds = "Tarvo was NOT able to create the Media CDs directory.";
    const struct {
        QStringList blocked;
        QString message;
        QStringList made;
    } cases[] = {
        {{"Playlists"}, playlists, {"Media CDs"}},
        {{"Media CDs"}, mediaCds, {}},
        {{"Playlists", "Media CDs"}, mediaCds, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.blocked.join(", ").toStdString());
        TestFolder folder;
        ScriptedPrompts prompts;
        QStringList errors;
        folder.installResourcePlugin();
        setErrorReporter([&errors](const QString &m) { errors << m; });
        // A regular file where the folder belongs: no one can make the
        // folder, root included.
        for (const QString &name : c.blocked)
            folder.write(name);
        {
            TfrmMain form(folder.path(), prompts);
            EXPECT_TRUE(form.terminateRequested());
        }
        setErrorReporter({});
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
}

} // namespace
