/*
 * Checks the volume arithmetic, its use of a mixer that may be absent or lack a volume control,
 * the drawn bar, and the star field's movement. FakeMixer keeps the level and counts the sets, so
 * a test sees what reached the mixer.
 */
#include "mainwindow/star_field.h"
#include "mainwindow/volume.h"
#include "platform/mixer.h"

#include "fake_mixer.h"

#include <gtest/gtest.h>

using namespace tarvo;
using tarvo::testing::FakeMixer;

namespace {

TEST(Volume, ScaleAndClamp)
{
    // The level read is the upper 16 bits, and one percent is 655 steps in whole-number division:
    // 65535 / 655 = 100, 655 / 655 = 1, 654 / 655 = 0.
    EXPECT_EQ(volume::percentFromSystem(65535u << 16), 100);
    EXPECT_EQ(volume::percentFromSystem(655u << 16 | 65535u), 1); // the left channel is ignored
    EXPECT_EQ(volume::percentFromSystem(654u << 16), 0);
    // The results fit the position minus 2, held within 1 to 100: 52 gives 50, while 2 gives 0 and
    // is raised to 1.
    EXPECT_EQ(volume::percentFromMouse(0), 1);
    EXPECT_EQ(volume::percentFromMouse(2), 1);
    EXPECT_EQ(volume::percentFromMouse(52), 50);
    EXPECT_EQ(volume::percentFromMouse(500), 100);
    EXPECT_EQ(volume::levelFromPercent(50), 32750);
    EXPECT_EQ(volume::levelFromPercent(100), 65500);
}

TEST(Volume, MixerOrNone)
{
    FakeMixer mixer;
    mixer.level = 32750u << 16;
    EXPECT_EQ(volume::read(&mixer), 50);
    volume::set(&mixer, 50);
    EXPECT_EQ(mixer.level, (32750u << 16) | 32750u);
    mixer.control = false;
    EXPECT_EQ(volume::read(&mixer), 0);
    volume::set(&mixer, 80);
    EXPECT_EQ(mixer.sets, 1); // only the bar changes
    EXPECT_EQ(volume::read(nullptr), 0);
}

TEST(Volume, StripesAtOddColumnsBelowTheValue)
{
    SkinColours colours;
    const QImage bar = volume::drawBar(QSize(102, 10), 50, colours);
    int stripes = 0;
    for (int x = 1; x < 101; ++x)
        if (bar.pixelColor(x, 5) == QColor(0x80, 0xFF, 0xFF)) // MiscForeColorOn 0xFFFF80
            ++stripes;
    // Columns 1, 3, 5 up to 49 make 25 stripes for the value 50.
    EXPECT_EQ(stripes, 25);
    EXPECT_EQ(bar.pixelColor(49, 5), QColor(0x80, 0xFF, 0xFF));
    EXPECT_NE(bar.pixelColor(51, 5), QColor(0x80, 0xFF, 0xFF));
    EXPECT_EQ(bar.pixelColor(0, 0), QColor(0x00, 0x80, 0xC0)); // frame: MiscForeColorOff
}

TEST(StarField, Arithmetic)
{
    StarField::Star s;
    s.x = 3;
    s.y = 2;
    s.z = 250;
    StarField::step(s);
    EXPECT_EQ(s.z, -255); // 260 wraps
    EXPECT_EQ(s.distance, 1);
    EXPECT_EQ(s.screenX, 3 * 2038);
    EXPECT_EQ(s.screenY, 2 * 2038);
    StarField::Star corner;
    // Sixty steps of 10 cover more than the range from -255 to 255, so the wrap is passed too.
    for (int i = 0; i < 60; ++i) {
        StarField::step(corner);
        EXPECT_EQ(corner.screenX, 0);
        EXPECT_EQ(corner.screenY, 0);
    }
    EXPECT_EQ(StarField::greyLevel(0), 0); // invisible on black
    EXPECT_EQ(StarField::greyLevel(10), 246);
    EXPECT_EQ(StarField::greyLevel(-255), 255);

    std::mt19937 random(7);
    StarField field;
    field.scatter(random);
    for (const auto &star : field.stars) {
        EXPECT_GE(star.x, 0);
        EXPECT_LE(star.x, 10);
        EXPECT_LE(star.y, 9);
        EXPECT_LE(star.z, 255);
    }
}

} // namespace
