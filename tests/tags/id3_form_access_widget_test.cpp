// The tag editor from the keyboard, seen as a screen reader sees it.
#include "core/language_texts.h"
#include "core/virtual_playlist.h"
#include "support/scripted_prompts.h"
#include "tags/id3_form.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace tarvo;

namespace {

TEST(TagEditorKeyboard, FieldsAreNamedByTheirLabelsAndTabWalksThemInOrder)
{
    LanguageTexts texts;
    texts.setDefaults();
    VirtualPlaylist playlist{&texts};
    tarvo::testing::ScriptedPrompts prompts;
    TID3Form form(playlist, &prompts);
    form.show();
    QApplication::setActiveWindow(&form);
    // The fields in the order Tab visits them, with the names a screen reader gives them.
    const struct {
        QWidget *field;
        const char *name;
    } fields[] = {{form.txtTitle, "Title:"},  {form.txtArtist, "Artist:"}, {form.txtAlbum, "Album:"},
                  {form.txtYear, "Year:"},    {form.cmbGenre, "Genre:"},   {form.txtComments, "Comments:"}};
    for (const auto &f : fields) // enabled as for a list with entries
        f.field->setEnabled(true);
    form.txtFilename->setFocus(Qt::TabFocusReason);
    for (const auto &f : fields) {
        SCOPED_TRACE(f.name);
        QAccessibleInterface *field = QAccessible::queryAccessibleInterface(f.field);
        if (qobject_cast<QComboBox *>(f.field)) {
            // A combo box is read by its item, with its label as the label relation.
            const auto labels = field->relations(QAccessible::Label);
            ASSERT_EQ(labels.size(), 1);
            EXPECT_EQ(labels[0].first->text(QAccessible::Name), f.name);
        } else {
            EXPECT_EQ(field->text(QAccessible::Name), f.name);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), f.field);
    }
}

} // namespace
