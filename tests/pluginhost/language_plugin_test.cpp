#include "options/test_plugins.h"
#include "pluginhost/language_plugin.h"
#include "core/language_texts.h"

#include <gtest/gtest.h>

using namespace tarvo;
using namespace tarvo::testing;

namespace {

class LanguagePluginTest : public ::testing::Test {
protected:
    QString install(const char *variant)
    {
        return installTestPlugin(program, QString::fromLatin1(variant), QStringLiteral("language.dll"));
    }
    QString path() const { return program.path() + QStringLiteral("plugins/language.dll"); }

    TestFolder program;
    LanguageTexts texts;
};

QString item(const char *list, int n) { return QStringLiteral("%1 %2").arg(QLatin1String(list)).arg(n); }

} // namespace

TEST_F(LanguagePluginTest, WithoutThePluginEveryTextHasItsDefault)
{
    EXPECT_FALSE(loadMainLanguage(path(), texts));
    EXPECT_EQ(texts.text(91), "There is nothing in your playlist.");
    EXPECT_EQ(texts.text(27), "<none>");
    EXPECT_FALSE(loadTagEditorLanguage(path()));
    EXPECT_FALSE(loadOptionsLanguage(path()));
}

TEST_F(LanguagePluginTest, FullMainListReplacesEveryTextOfBothTables)
{
    install("language_full.dll");
    const auto list = loadMainLanguage(path(), texts);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->size(), 120);
    int rows = 0;
    for (int table : {1, 2})
        for (const LanguageRow &row : mainLanguageRows(table)) {
            if (row.number < list->size()) {
                EXPECT_EQ(texts.text(row.number), item("main", row.number));
            }
            ++rows;
        }
    EXPECT_EQ(rows, 117); // 1..120 without 9, 12 and 90
    // The program's own text past the 120 positions keeps its wording.
    EXPECT_EQ(texts.text(120), LanguageTexts::defaultText(120));
    EXPECT_FALSE(texts.text(120).isEmpty());
    // Positions that are not read keep nothing, but for 90, which no plug-in
    // fills: the program's own count of names it could not read.
    for (int unread : {0, 9, 12})
        EXPECT_EQ(texts.text(unread), QString()) << unread;
    EXPECT_EQ(texts.text(90), LanguageTexts::defaultText(90));
    EXPECT_FALSE(texts.text(90).isEmpty());
}

TEST_F(LanguagePluginTest, ShortMainListKeepsTheDefaultsItDoesNotCarry)
{
    install("language_short.dll"); // 90 items: positions 0 to 89
    const auto list = loadMainLanguage(path(), texts);
    ASSERT_TRUE(list);
    EXPECT_EQ(texts.text(89), "main 89");
    EXPECT_EQ(texts.text(1), "main 1");
    // The second table is not applied; its texts keep their wording rather
    // than going empty.
    EXPECT_EQ(texts.text(91), "There is nothing in your playlist.");
    EXPECT_EQ(texts.text(102), "There is Nothing Selected.");
}

TEST_F(LanguagePluginTest, RowsPastTheEndOfAListAreNeverRead)
{
    // Options rows: 44 in the first table (2..47 without 10 and 36), 31 in the second.
    const auto count = [](int size) {
        int applied = 0;
        QStringList list;
        for (int i = 0; i < size; ++i)
            list << item("options", i);
        forEachLanguageRow(list, optionsLanguageRows(1), optionsLanguageRows(2), kOptionsSecondTableAfter,
                           [&](const LanguageRow &row, const QString &text) {
                               EXPECT_LT(row.number, size);
                               EXPECT_EQ(text, item("options", row.number));
                               ++applied;
                           });
        return applied;
    };
    EXPECT_EQ(count(0), 0);
    EXPECT_EQ(count(30), 27);  // 2..29 without 10
    EXPECT_EQ(count(48), 44);  // the whole first table
    EXPECT_EQ(count(49), 45);  // and position 48 of the second
    EXPECT_EQ(count(79), 75);  // both tables
}

TEST_F(LanguagePluginTest, TagEditorNeedsBothLists)
{
    install("language_full.dll");
    const auto lists = loadTagEditorLanguage(path());
    ASSERT_TRUE(lists);
    EXPECT_EQ(lists->id3.size(), 9);
    EXPECT_EQ(lists->id3.value(3), "id3 3");
    EXPECT_EQ(lists->main.value(35), "main 35");

    TestFolder other;
    installTestPlugin(other, "language_no_id3.dll", "language.dll");
    EXPECT_FALSE(loadTagEditorLanguage(other.path() + "plugins/language.dll"));
}

TEST_F(LanguagePluginTest, OptionsListIsCopied)
{
    install("language_short.dll");
    const auto list = loadOptionsLanguage(path());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->size(), 49);
    EXPECT_EQ(list->value(48), "options 48");
}
