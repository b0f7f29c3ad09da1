// The Options dialog from the keyboard alone, seen as a screen reader sees it.
#include "mainwindow/cool_combo_box.h"
#include "options/options.h"
#include "options_state.h"

#include <QAccessible>
#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace tarvo;
using namespace tarvo::testing;

namespace {

// Shown and activated for each test, because only widgets of an active window can take the
// keyboard focus.
struct OptionsKeyboard : ::testing::Test {
    OptionsKeyboard()
    {
        dialog = std::make_unique<TfrmOptions>(program.host());
        dialog->showOptions();
        QApplication::setActiveWindow(dialog.get());
    }

    // Tab from the page tree until target has the focus.
    bool tabTo(QWidget *target) const
    {
        dialog->OptionsTree->setFocus(Qt::TabFocusReason);
        // The focus widget is asked for anew in every round, since each Tab moves it on. The bound
        // of 60 ends the search when target is out of Tab's reach, so the caller gets false
        // instead of a test that hangs.
        for (int i = 0; i < 60 && !target->hasFocus(); ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        return target->hasFocus();
    }

    // Declared before dialog, so it is built first and destroyed last: the dialog is built on
    // program.host(), and prompts refers into the same object.
    OptionsState program{{"WinAMP", "NAD"}};
    ScriptedPrompts &prompts = program.prompts;
    std::unique_ptr<TfrmOptions> dialog;
};

TEST_F(OptionsKeyboard, EveryTickBoxIsANamedCheckBoxThatSpaceToggles)
{
    int boxes = 0;
    for (int page = 0; page < dialog->OptionsTree->topLevelItemCount(); ++page) {
        QTreeWidgetItem *top = dialog->OptionsTree->topLevelItem(page);
        for (int n = 0; n < top->childCount(); ++n) {
            dialog->OptionsTree->setCurrentItem(top->child(n)); // as the arrow keys in the tree would
            // findChildren returns the boxes of all pages; the test below keeps those of the page
            // just selected. Disabled boxes are left out too, as Tab skips them.
            for (CoolComboBox *box : dialog->findChildren<CoolComboBox *>()) {
                if (!box->isVisible() || !box->isEnabled())
                    continue;
                SCOPED_TRACE(box->objectName().toStdString());
                ++boxes;
                QAccessibleInterface *i = QAccessible::queryAccessibleInterface(box);
                EXPECT_EQ(i->role(), QAccessible::CheckBox);
                EXPECT_EQ(i->text(QAccessible::Name), box->caption().trimmed());
                EXPECT_TRUE(i->state().checkable);
                ASSERT_TRUE(tabTo(box));
                // Space and then the toggle action flip the box twice, so it ends as it began:
                // from unticked, Space ticks it and the action unticks it again.
                const bool before = box->checked();
                EXPECT_EQ(bool(i->state().checked), before);
                QTest::keyClick(box, Qt::Key_Space);
                EXPECT_NE(box->checked(), before);
                EXPECT_EQ(bool(i->state().checked), box->checked());
                i->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
                EXPECT_EQ(box->checked(), before);
            }
        }
    }
    // Without this floor the test would also pass if no box had been visible.
    EXPECT_GE(boxes, 12);
}

TEST_F(OptionsKeyboard, EditsAndColourSamplesAreNamedByTheirLabels)
{
    const struct {
        QWidget *control;
        const char *name;
        QAccessible::Role role;
    } controls[] = {
        {dialog->txtLocation,
         "Please specify the location of WinAMP.", QAccessible::EditableText},
        {dialog->BackColor, "Background Color.",
         QAccessible::Button},
        {dialog->txtBackgroundImage, "Background Image.",
         QAccessible::EditableText},
        {dialog->FontSize, "Playlist Font Size:",
         QAccessible::EditableText},
        {dialog->IconTrackBar, "System Tray Icon:",
         QAccessible::Slider},
        {dialog->RandomizeTimes,
         "Randomze my playlist this many times:", QAccessible::EditableText},
        {dialog->txtAutoPlaylister,
         "When new files are detected at the following directory:", QAccessible::EditableText},
    };
    // No page is selected before this loop, so names and roles have to be right whichever page is
    // showing.
    for (const auto &c : controls) {
        SCOPED_TRACE(c.name);
        QAccessibleInterface *i = QAccessible::queryAccessibleInterface(c.control);
        EXPECT_EQ(i->text(QAccessible::Name), QString::fromLatin1(c.name));
        EXPECT_EQ(i->role(), c.role);
    }
    // A colour sample opens its colour dialog from the keyboard.
    prompts.colourAnswers.push_back(0x123456);
    // Tab reaches visible widgets only, so the page with the sample is brought up first. The
    // answer is queued already, because the key is handled before keyClick returns.
    dialog->OptionsTree->setCurrentItem(dialog->OptionsTree->topLevelItem(0)->child(1));
    ASSERT_TRUE(tabTo(dialog->BackColor));
    QTest::keyClick(dialog->BackColor, Qt::Key_Return);
    EXPECT_EQ(dialog->BackColor->colour(), 0x123456u);
}

} // namespace
