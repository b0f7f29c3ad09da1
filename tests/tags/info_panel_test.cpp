// The information panel's lines and the hover line, with durations given by
// the test.
#include "support/scripted_prompts.h"
#include "tag_fixtures.h"
#include "core/language_texts.h"
#include "core/virtual_playlist.h"
#include "support/test_folder.h"
#include "tags/id3_class.h"
#include "tags/info_panel.h"

#include <QHash>
#include <gtest/gtest.h>

using namespace tarvo;
using tarvo::testing::appendEntry;
using tarvo::testing::audioBytes;
using tarvo::testing::RawTag;
using tarvo::testing::ScriptedPrompts;
using tarvo::testing::TestFolder;

namespace {

TEST(FormatDuration, Table)
{
    // The rows sit on the edges where the layout changes. 0 and negative values give an empty
    // text, below 3600 there are only minutes and seconds, and from 3600 an hours field comes in
    // front: 3725 is 1 * 3600 + 2 * 60 + 5, so "01:02:05". The hours are padded to two digits but
    // never cut, as 360000 shows.
    const std::pair<qint64, const char *> cases[] = {
        {0, ""},           {1, "00:01"},         {45, "00:45"},        {60, "01:00"},
        {125, "02:05"},    {3599, "59:59"},      {3600, "01:00:00"},   {3725, "01:02:05"},
        {35999, "09:59:59"}, {36000, "10:00:00"}, {360000, "100:00:00"}, {-5, ""},
    };
    for (const auto &[seconds, text] : cases)
        EXPECT_EQ(formatDuration(seconds), QString::fromLatin1(text)) << seconds;
}

// Builds a panel over a real folder and a real tag reader; only the durations and the prompts are
// made up. The order of the members matters: the reader is given the address of the prompts, and
// the panel is given the texts and the reader, so each must be declared before what uses it.
class InfoPanelTest : public ::testing::Test {
protected:
    InfoPanelTest()
    {
        // Runs after the panel member has been built, so the panel has to look its texts up when
        // it refreshes and not copy them at construction.
        texts.setDefaults();
        panel.setId3ReadEnabled(true);
    }

    // Adds an entry; a duration < 0 means the file is not created.
    int add(const QString &name, int seconds, const QByteArray &tag = QByteArray())
    {
        const QString path = folder.path() + "music/" + name;
        // The tag goes behind the audio because an ID3v1 tag is the last block of a file.
        if (seconds >= 0)
            folder.write("music/" + name, audioBytes(1000) + tag);
        // A duration is recorded even for a file that is not created, so a test can tell whether
        // the panel asked for it.
        durations.insert(path, seconds);
        return appendEntry(playlist, path);
    }

    // Adds to the selection and never clears it. A test that selects twice has both sets selected
    // unless it calls clear() in between.
    void select(std::initializer_list<int> rows, int focus)
    {
        for (int row : rows)
            playlist.selection().setSelected(row, true);
        playlist.selection().setFocused(focus);
    }

    TestFolder folder;
    ScriptedPrompts prompts;
    LanguageTexts texts;
    VirtualPlaylist playlist{&texts};
    id3_class reader{&prompts};
    QHash<QString, int> durations;
    QStringList durationsAsked;
    // Logs each path before answering, so a test can check which files were asked about and in
    // what order. A path without an entry gives 0.
    InfoPanel panel{texts, reader, [this](const QString &path) {
                        durationsAsked.append(path);
                        return durations.value(path);
                    }};
    // Stands for what the panel showed before. Since no refresh would produce these values, a line
    // that still holds one was left alone.
    const InfoPanelLines previous{"T", "A", "B", "Y", "L", "Path: /earlier/"};
};

TEST_F(InfoPanelTest, OneSelectedFileShowsItsTrimmedTagLengthAndFolder)
{
    add("a.mp3", 10);
    // The leading blanks of the artist and the blank padding of the tag must both be gone from the
    // lines. The row is the second one, so a panel that always used the first entry would fail.
    const int row = add("song.mp3", 125, RawTag{"Song", "  Band", "Album", "1999", "", 0, ' '}.bytes());
    select({row}, row);
    InfoPanelLines lines = previous;
    ASSERT_TRUE(panel.refresh(playlist, lines));
    EXPECT_EQ(lines, (InfoPanelLines{"Title: Song", "Artist: Band", "Album: Album", "Year: 1999",
                                     "Length: 02:05", "Path: " + folder.path() + "music/"}));
}

TEST_F(InfoPanelTest, SingleSelectionEdgeCases)
{
    // The length prefix keeps its trailing blank while the tag prefixes have none.
    const InfoPanelLines bareKeepingPath{"Title:", "Artist:", "Album:", "Year:", "Length: ",
                                         previous.path};
    const int tagless = add("tagless.mp3", 60);
    // A tag with empty fields differs from no tag: the expected lines are "Artist: " with a blank
    // here, but the bare "Artist:" for the file without a tag.
    const int silent = add("silent.mp3", 0, RawTag{"S", "", "", "", ""}.bytes());
    const int gone = add("gone.mp3", -1);
    struct Case {
        const char *name;
        int row;
        int focus;
        InfoPanelLines expected;
    };
    const QString folderLine = "Path: " + folder.path() + "music/";
    const Case cases[] = {
        {"no tag: bare tag lines, length and path shown", tagless, tagless,
         {"Title:", "Artist:", "Album:", "Year:", "Length: 01:00", folderLine}},
        {"duration 0 shows the prefix alone", silent, silent,
         {"Title: S", "Artist: ", "Album: ", "Year: ", "Length: ", folderLine}},
        {"a missing file: bare lines, path kept", gone, gone, bareKeepingPath},
        {"no focused entry: bare lines, path kept", tagless, -1, bareKeepingPath},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Needed because select() only adds; otherwise the second case would already have two
        // selected files and get the summed layout.
        playlist.selection().clear();
        select({c.row}, c.focus);
        InfoPanelLines lines = previous;
        ASSERT_TRUE(panel.refresh(playlist, lines));
        EXPECT_EQ(lines, c.expected);
    }
    // Not even the missing file may lead to a question to the user.
    EXPECT_TRUE(prompts.asked.isEmpty());
}

TEST_F(InfoPanelTest, SeveralSelectedFilesShowTheSummedLength)
{
    // This file has a tag, yet the title line stays bare: with several files selected, no single
    // tag is shown.
    const int a = add("a.mp3", 60, RawTag{"A"}.bytes());
    add("skipped.mp3", 999);
    const int b = add("b.mp3", 60);
    const int gone = add("gone.mp3", -1);
    const int c = add("c.mp3", 125);
    durations[playlist.list().pathAt(gone)] = 1000; // never asked: the file is missing
    // Given out of list order on purpose, to show that the scan does not follow the order of
    // selecting. The sum is 60 + 60 + 125 = 245 seconds, or 04:05; counting the missing file would
    // make it 20:45.
    select({c, a, gone, b}, c);
    InfoPanelLines lines = previous;
    ASSERT_TRUE(panel.refresh(playlist, lines));
    EXPECT_EQ(lines, (InfoPanelLines{"Title:", "Artist:", "Album:", "Year:", "Length: 04:05", "Path:"}));
    // Scanned in list order, existing files only.
    EXPECT_EQ(durationsAsked, (QStringList{playlist.list().pathAt(a), playlist.list().pathAt(b),
                                           playlist.list().pathAt(c)}));
}

TEST_F(InfoPanelTest, NothingSelectedChangesNothing)
{
    add("a.mp3", 60);
    InfoPanelLines lines = previous;
    // The false return tells the caller that there is nothing new to show, and the lines passed in
    // keep their contents.
    EXPECT_FALSE(panel.refresh(playlist, lines));
    EXPECT_EQ(lines, previous);
}

TEST_F(InfoPanelTest, SwitchedOffReadsNeitherTagsNorDurations)
{
    const int a = add("a.mp3", 60, RawTag{"Song"}.bytes());
    const int b = add("b.mp3", 60);
    panel.setId3ReadEnabled(false);

    select({a}, a);
    InfoPanelLines lines = previous;
    ASSERT_TRUE(panel.refresh(playlist, lines));
    EXPECT_EQ(lines, (InfoPanelLines{"Title:", "Artist:", "Album:", "Year:", "Length: ", previous.path}));

    // Row a is still selected, so this refresh sees two files. That is why the path is the bare
    // "Path:" here and not the earlier one, as it was with a single file.
    select({b}, b);
    lines = previous;
    ASSERT_TRUE(panel.refresh(playlist, lines));
    EXPECT_EQ(lines.length, "Length: ");
    EXPECT_EQ(lines.path, "Path:");
    EXPECT_TRUE(durationsAsked.isEmpty());

    // No value at all, unlike the empty text a file without a tag gives while reading is on. Both
    // overloads, by row and by path, have to obey the switch.
    EXPECT_EQ(panel.hoverSummary(playlist, a), std::nullopt);
    EXPECT_EQ(panel.hoverSummary(playlist.list().pathAt(a)), std::nullopt);
}

TEST_F(InfoPanelTest, HoverSummary)
{
    const int tagged = add("t.mp3", 1, RawTag{"Song ", "Band", "Live", "1999", "c", 0, ' '}.bytes());
    const int tagless = add("n.mp3", 1);
    const QString expected = "[Artist:] Band*---*[Title:] Song*---*[Album:] Live*---*[Year:] 1999";
    EXPECT_EQ(panel.hoverSummary(playlist, tagged), expected);
    EXPECT_EQ(panel.hoverSummary(playlist.list().pathAt(tagged)), expected);
    // A null and an empty QString compare equal, but an optional without a value does not, so this
    // does require a text to be returned.
    EXPECT_EQ(panel.hoverSummary(playlist, tagless), QString());
    EXPECT_EQ(panel.hoverSummary(folder.path() + "nowhere.mp3"), QString());
    // Rows 0 and 1 exist, so -1 and 2 lie just outside the list on either side. They give no
    // value, while a path that does not exist gives an empty text.
    EXPECT_EQ(panel.hoverSummary(playlist, -1), std::nullopt);
    EXPECT_EQ(panel.hoverSummary(playlist, 2), std::nullopt);
    EXPECT_TRUE(durationsAsked.isEmpty()); // the hover line reads tags only
}

TEST_F(InfoPanelTest, PrefixesAreTheLanguageTexts)
{
    texts.setText(35, "Kunstner:");
    texts.setText(36, "Titel:");
    // The length prefix carries its own blank and the duration follows it directly, giving
    // "Laengde 01:01". The other prefixes end at the colon, and the panel puts the blank in.
    texts.setText(92, "Laengde ");
    texts.setText(39, "Sti:");
    const int row = add("t.mp3", 61, RawTag{"Sang", "Band"}.bytes());
    select({row}, row);
    InfoPanelLines lines;
    ASSERT_TRUE(panel.refresh(playlist, lines));
    EXPECT_EQ(lines.title, "Titel: Sang");
    EXPECT_EQ(lines.artist, "Kunstner: Band");
    EXPECT_EQ(lines.length, "Laengde 01:01");
    EXPECT_EQ(lines.path, "Sti: " + folder.path() + "music/");
    // The hover line takes its labels from the same texts, set in brackets. Only the start is
    // compared because the album and year labels keep their defaults.
    EXPECT_TRUE(panel.hoverSummary(playlist, row)->startsWith("[Kunstner:] Band*---*[Titel:] Sang"));
}

} // namespace
