/*
 * Checks the tick box in three parts: the colour rule for its cross, the pixels that render()
 * draws, and who reacts to a click. Rendering goes to an image, so pixels are read without a
 * screen grab.
 */
#include "core/colours.h"
#include "mainwindow/cool_combo_box.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using tarvo::CoolComboBox;

namespace {

TEST(CoolComboBox, CrossColourFollowsTheBoxColourOnly)
{
    // Taken by channel, 00 becomes 64, 80 becomes E4 (0x80 + 0x64) and FF becomes 9B (0xFF -
    // 0x64).
    EXPECT_EQ(CoolComboBox::crossColorFor(0x00FF00), 0x649B64u);
    EXPECT_EQ(CoolComboBox::crossColorFor(0x000000), 0x646464u);
    EXPECT_EQ(CoolComboBox::crossColorFor(0x800000), 0xE46464u);
    CoolComboBox box;
    EXPECT_EQ(box.size(), QSize(200, 15));
    EXPECT_EQ(box.caption(), "CoolComboBox");
    box.setBackColor(0x123456);
    EXPECT_EQ(box.crossColor(), 0x649B64u);
    box.setBoxColor(0);
    EXPECT_EQ(box.crossColor(), 0x646464u);
}

TEST(CoolComboBox, DrawsBoxCaptionAndCross)
{
    CoolComboBox box;
    box.setBoxColor(0x000000);
    box.setBackColor(0xFFFFFF);
    QImage off = box.render();
    EXPECT_EQ(off.pixelColor(3, 3), QColor(Qt::black));   // the square
    EXPECT_EQ(off.pixelColor(8, 8), QColor(Qt::white));   // its inside
    EXPECT_EQ(off.pixelColor(190, 7), QColor(Qt::white)); // background
    box.setChecked(true);
    const QImage on = box.render();
    EXPECT_EQ(on.pixelColor(8, 8), tarvo::winColor(0x646464)); // the cross
}

TEST(CoolComboBox, ClickTogglesUnlessTheOwnerHandlesIt)
{
    CoolComboBox box;
    QSignalSpy toggled(&box, &CoolComboBox::toggled);
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(box.checked());
    EXPECT_EQ(toggled.count(), 1);
    int handled = 0;
    // With a handler installed the click runs only the handler; the box no longer toggles itself.
    box.setClickHandler([&] { ++handled; });
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(handled, 1);
    EXPECT_TRUE(box.checked()); // the handler decides
}

} // namespace
