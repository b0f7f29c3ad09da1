#include "app/main_form.h"
#include "mainwindow/active_label.h"
#include "mainwindow/status_icon.h"
#include "platform/mixer.h"

#include "fake_mixer.h"
#include "main_window_fixture.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

using namespace tarvo;
using tarvo::testing::FakeMixer;
using tarvo::testing::MainWindowTest;

namespace {

struct Window : MainWindowTest {
    FakeMixer *mixer = nullptr;
    bool trayAvailable = true; // whether the desktop has a notification area

    // A window over a fake mixer: 37 % when it has a volume control.
    void openWithMixer(const QByteArray &ini = {}, bool control = true)
    {
        if (!ini.isEmpty())
            folder.write("tarvo.ini", ini);
        open();
        form->IconTray->setTrayAvailability([this] { return trayAvailable; });
        auto fake = std::make_unique<FakeMixer>();
        fake->control = control;
        fake->level = 24236u << 16; // 37 %
        mixer = fake.get();
        form->setMixer(std::move(fake));
        form->settingsLoad();
    }
};

TEST_F(Window, VolumeBarReadsAndSetsTheMixer)
{
    openWithMixer();
    EXPECT_EQ(form->lblVolume->text(), "37%");
    QTest::mousePress(form->imgVolume, Qt::LeftButton, {}, QPoint(0, 5));
    EXPECT_EQ(form->volumePercent(), 1);
    QTest::mouseMove(form->imgVolume, QPoint(52, 5));
    form->imgVolumeMouseMove(QPoint(52, 5));
    EXPECT_EQ(form->volumePercent(), 50);
    EXPECT_EQ(mixer->level, (32750u << 16) | 32750u);
    form->imgVolumeMouseMove(QPoint(400, 5)); // beyond the bar's end
    EXPECT_EQ(form->lblVolume->text(), "100%");
    QTest::mouseRelease(form->imgVolume, Qt::LeftButton, {}, QPoint(400, 5));
    form->imgVolumeMouseMove(QPoint(10, 5)); // no button held: nothing
    EXPECT_EQ(form->volumePercent(), 100);
}

TEST_F(Window, WithoutVolumeControlOnlyTheBarChanges)
{
    openWithMixer({}, false);
    EXPECT_EQ(form->lblVolume->text(), "0%");
    form->imgVolumeMouseDown(QPoint(30, 5));
    EXPECT_EQ(form->lblVolume->text(), "28%");
    EXPECT_EQ(mixer->level, 24236u << 16);
}

TEST_F(Window, ShowInModes)
{
    openWithMixer("[Settings]\r\nshow_in=1\r\nsystem_tray_icon=3\r\n");
    form->show();
    EXPECT_TRUE(form->IconTray->enabled());
    EXPECT_FALSE(form->taskbarVisible());
    EXPECT_EQ(form->IconTray->iconIndex(), 3);
    form->ToolbarMinClick();
    form->IconTray->handleTrayMessage(TStatusIcon::TrayMessage::LeftDown);
    form->IconTray->handleTrayMessage(TStatusIcon::TrayMessage::LeftUp);
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->taskbarVisible()); // stays hidden in mode 1

    form->state().settings.showIn = "0";
    form->restoreFromTray();
    EXPECT_FALSE(form->IconTray->enabled());
    EXPECT_TRUE(form->taskbarVisible());

    form->applyShowIn("7"); // changes nothing
    EXPECT_FALSE(form->IconTray->enabled());
    form->ToolbarExitClick();
    EXPECT_FALSE(form->IconTray->enabled());
}

// In mode 1 on a desktop without a notification area the task bar button
// stays, or a minimised window could not be brought back; once there is one,
// the button goes as usual.
TEST_F(Window, WithoutATrayModeOneKeepsTheTaskBarButton)
{
    trayAvailable = false;
    open("[Settings]\r\nshow_in=1\r\n");
    form->show();
    EXPECT_TRUE(form->taskbarVisible());
    form->ToolbarMinClick();
    EXPECT_TRUE(form->isMinimized());
    EXPECT_TRUE(form->taskbarVisible());
    form->restoreFromTray();
    EXPECT_TRUE(form->taskbarVisible());

    trayAvailable = true;
    form->ToolbarMinClick();
    EXPECT_FALSE(form->taskbarVisible());
    EXPECT_TRUE(form->IconTray->enabled());
}

} // namespace
