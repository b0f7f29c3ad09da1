/*
 * Drives the tray icon and the About box without a real tray or browser. Tray messages go straight
 * into handleTrayMessage and link clicks are emitted as signals, and the results are read from
 * signal spies or from lambdas that stand in for the taskbar, the tray check and the URL opener.
 * Those lambdas must be installed before the call whose effect they capture.
 */
#include "mainwindow/about.h"
#include "mainwindow/status_icon.h"

#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace tarvo;
using Msg = TStatusIcon::TrayMessage;

namespace {

TEST(StatusIcon, DoubleClickReportsOneClickAndOneDoubleClick)
{
    TStatusIcon icon;
    QSignalSpy clicks(&icon, &TStatusIcon::OnClick);
    QSignalSpy doubles(&icon, &TStatusIcon::OnDblClick);
    QSignalSpy ups(&icon, &TStatusIcon::OnMouseUp);
    // One double click arrives as down, up, double click, up. The second release must not report
    // another click, so OnClick stays at 1 while OnMouseUp counts both releases.
    for (Msg m : {Msg::LeftDown, Msg::LeftUp, Msg::LeftDblClick, Msg::LeftUp})
        icon.handleTrayMessage(m);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(doubles.count(), 1);
    EXPECT_EQ(ups.count(), 2);
    icon.handleTrayMessage(Msg::LeftUp); // the flag was cleared
    EXPECT_EQ(clicks.count(), 2);
}

TEST(StatusIcon, EnabledAddsAndRemovesOnce)
{
    TStatusIcon icon;
    icon.setSystrayIcons(QVector<QIcon>(10));
    icon.setIconIndex(14);
    EXPECT_EQ(icon.iconIndex(), 9); // beyond the last: the last
    icon.setEnabled(true);
    // Setting the state the icon already has must not add it a second time; the same holds for the
    // repeated removal below.
    icon.setEnabled(true);
    EXPECT_EQ(icon.timesAdded(), 1);
    icon.setEnabled(false);
    icon.setEnabled(false);
    EXPECT_EQ(icon.timesRemoved(), 1);
    // Starts as true, so the last check can pass only if the handler really ran with false.
    bool taskbar = true;
    icon.setTaskbarHandler([&](bool visible) { taskbar = visible; });
    icon.setTrayAvailability([] { return true; }); // the button goes only where a tray is
    icon.setHideApplication(true);
    EXPECT_FALSE(taskbar);
}

TEST(StatusIcon, RightReleaseWithoutAutomaticMenuIsOnlyMouseUp)
{
    TStatusIcon icon;
    QMenu menu;
    menu.addAction("x");
    icon.setPopupMenu(&menu, false);
    QSignalSpy ups(&icon, &TStatusIcon::OnMouseUp);
    icon.handleTrayMessage(Msg::RightUp);
    EXPECT_EQ(ups.count(), 1);
    EXPECT_FALSE(menu.isVisible());
}

TEST(AboutBox, LinksOpenTheirPages)
{
    const QStringList players = {"WinAMP", "Sonique", "NAD"};
    const QStringList pages = {"https://a.example/", "https://b.example/", "https://nad.example/"};
    TfrmAbout about(players, pages);
    EXPECT_EQ(about.windowTitle(), "About Tarvo v3.6 Plena");
    EXPECT_EQ(about.size(), QSize(433, 390));
    QList<QUrl> opened;
    about.setUrlOpener([&](const QUrl &u) { opened << u; });
    // value(0) gives a null pointer when no item matches, which is why the first lookup is
    // asserted before its result is used.
    auto find = [&](const QString &text) {
        return about.Links->findItems(text, Qt::MatchExactly | Qt::MatchRecursive).value(0);
    };
    ASSERT_TRUE(find("MP3 Players"));
    // A group node has no page of its own, so clicking it opens nothing.
    emit about.Links->itemClicked(find("MP3 Players"), 0);
    EXPECT_TRUE(opened.isEmpty());
    emit about.Links->itemClicked(find("NAD"), 0);
    emit about.Links->itemClicked(find("Main Page"), 0);
    emit about.Links->itemClicked(find("musicbrainz.org"), 0);
    ASSERT_EQ(opened.size(), 3);
    // Names and pages are paired by position: NAD is players[2] and so opens pages[2].
    EXPECT_EQ(opened[0], QUrl("https://nad.example/"));
    EXPECT_EQ(opened[1], TfrmAbout::makerPage("Main Page"));
    EXPECT_EQ(find("MP3 Players")->childCount(), 3);
    EXPECT_TRUE(about.Label1->text().startsWith(
        "Tarvo Plena - The standard in Multimedia Oranizers for Windows 95/98/NT\n"));
}

TEST(AboutBox, ShowingRestartsTheAnimationFromBlack)
{
    TfrmAbout about;
    about.show();
    EXPECT_TRUE(about.timer->isActive());
    EXPECT_EQ(about.timer->interval(), 1);
    EXPECT_EQ(about.frame().size(), QSize(390, 233));
    // Advances the animation by hand, so the test needs no wait for the timer.
    about.tick();
    about.close();
    EXPECT_FALSE(about.timer->isActive());
    about.show();
    // A fresh black picture: the far corner has nothing drawn yet.
    EXPECT_EQ(about.frame().toImage().pixelColor(389, 232), QColor(Qt::black));
}

} // namespace
