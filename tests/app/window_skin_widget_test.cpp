#include "app/main_form.h"
#include "mainwindow/active_label.h"
#include "playlist/playlist_view.h"

#include "main_window_fixture.h"

#include <QApplication>
#include <QTableWidget>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

using namespace tarvo;
using tarvo::testing::MainWindowTest;

namespace {

struct WindowSkin : MainWindowTest {
    // Adds the section header itself, so callers pass only key lines, each ended by "\r\n".
    TfrmMain *openWith(const QByteArray &settings) { return open("[Settings]\r\n" + settings); }

    // A picture of one colour, saved where the settings can name it.
    QString picture(int w, int h, QRgb colour)
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(colour);
        // Every call writes the same file, so a second picture in one test replaces the first. PNG
        // keeps colours exactly, which lets a grabbed pixel be compared for equality.
        const QString path = folder.path() + "back.png";
        image.save(path);
        return path;
    }
};

// One press and whether it may move the window. The target is looked up through a function, so the
// table works on whatever form it is given.
struct Press {
    const char *what;
    std::function<QWidget *(TfrmMain &)> target;
    QPoint at; // inside the target; (-1,-1) for its centre
    bool moves;
};

TEST_F(WindowSkin, PressesOnTheBackgroundAndPassivePartsMoveTheWindowAndOnControlsDoNot)
{
    open();
    form->show();
    int moves = 0;
    // The mover only counts, so a request to move is seen without a real move taking place.
    form->setWindowMover([&] { ++moves; });

    const Press presses[] = {
        {"bare background between the tree and the file list", [](TfrmMain &f) { return &f; },
         QPoint(120, 281), true},
        {"\"Volume:\"", [](TfrmMain &f) { return static_cast<QWidget *>(f.VolumeLabel); }, {-1, -1}, true},
        {"the title strip", [](TfrmMain &f) { return static_cast<QWidget *>(f.picToolBar); }, {100, 8}, true},
        {"the message bar", [](TfrmMain &f) { return static_cast<QWidget *>(f.lblMessage); }, {-1, -1}, true},
        {"a player label", [](TfrmMain &f) { return static_cast<QWidget *>(f.lblPlayer[0]); }, {-1, -1}, false},
        {"the playlist", [](TfrmMain &f) { return f.LstMusicList->viewport(); }, {-1, -1}, false},
        {"the player box", [](TfrmMain &f) { return static_cast<QWidget *>(f.imgPlayerBox); }, {5, 5}, false},
    };
    for (const Press &press : presses) {
        QWidget *target = press.target(*form);
        ASSERT_NE(target, nullptr) << press.what;
        const QPoint at = press.at == QPoint(-1, -1) ? target->rect().center() : press.at;
        if (target == form.get()) {
            // A child at this point would take a real user's press, and the row would no longer
            // stand for bare background.
            ASSERT_EQ(form->childAt(at), nullptr) << "the point must be bare background";
        }
        moves = 0;
        QTest::mousePress(target, Qt::LeftButton, {}, at);
        QTest::mouseRelease(target, Qt::LeftButton, {}, at);
        // Only whether the mover was called matters, not how often, as the count covers press and
        // release together.
        EXPECT_EQ(moves > 0, press.moves) << press.what;
    }
}

TEST_F(WindowSkin, ATiledPictureStartsBelowTheTitleStripAndACentredOneSitsInTheMiddle)
{
    // One window at a time, as the program has.
    {
        const QString tile = picture(100, 50, qRgb(200, 10, 10));
        TfrmMain *tiled = openWith("back_image=" + tile.toUtf8() + "\r\nback_image_type=0\r\n");
        // The pixel tested below, (704, 119), is in the column of tiles that starts at x = 700 and
        // on the first line of the third row, 19 + 2 * 50.
        const QImage shot = tiled->grab().toImage();
        // Tiles at y = 19, 69...; x = 0, 100, ..., 700. The column past
        // x = 700 is covered by no control.
        EXPECT_EQ(shot.pixel(704, 19 + 100), qRgb(200, 10, 10));
        EXPECT_TRUE(tiled->picBack->isHidden());
    }
    {
        const QString centre = picture(300, 200, qRgb(10, 200, 10));
        TfrmMain *centred = openWith("back_image=" + centre.toUtf8() + "\r\nback_image_type=1\r\n");
        // The picture keeps its own 300 x 200 size; its middle lies at 204 + 150 = 354 and 140 +
        // 100 = 240.
        EXPECT_EQ(centred->picBack->geometry(), QRect(204, 140, 300, 200));
    }
    {
        TfrmMain *missing =
            openWith("back_image=" + folder.path().toUtf8() + "gone.png\r\nback_image_type=1\r\n");
        EXPECT_TRUE(missing->picBack->isHidden());
    }
}

TEST_F(WindowSkin, MinimisingTakesTheOtherWindowsAlongUntilRestored)
{
    open();
    form->show();
    // Without a parent, neither tool window would follow the form by Qt's own parent and child
    // rules; the form has to hide and show them itself.
    QWidget tool(nullptr, Qt::Tool);
    tool.show();
    QWidget closed(nullptr, Qt::Tool); // not shown: stays hidden after restore

    form->ToolbarMinClick();
    EXPECT_FALSE(tool.isVisible());
    form->restoreFromTray();
    EXPECT_TRUE(tool.isVisible());
    EXPECT_FALSE(closed.isVisible());
    EXPECT_TRUE(form->isVisible());
}

// The plain Qt parts of the window (both lists, the tree, the search box)
// are black on white whatever the desktop's colours: here a dark theme,
// which would otherwise darken some of them and not others.
TEST_F(WindowSkin, PlainPartsAreBlackOnWhiteUnderADarkTheme)
{
    const QPalette desktop = QApplication::palette();
    QPalette dark = desktop;
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        dark.setColor(group, QPalette::Base, QColor(30, 30, 30));
        dark.setColor(group, QPalette::AlternateBase, QColor(40, 40, 40));
        dark.setColor(group, QPalette::Window, QColor(45, 45, 45));
        dark.setColor(group, QPalette::Text, QColor(230, 230, 230));
        dark.setColor(group, QPalette::WindowText, QColor(230, 230, 230));
        dark.setColor(group, QPalette::Highlight, QColor(200, 120, 0));
    }
    QApplication::setPalette(dark);
    auto form = open();
    form->show();
    const struct {
        const char *name;
        QWidget *part;
        QWidget *area; // where it shows its ground
    } parts[] = {{"virtual playlist", form->LstMusicList, form->LstMusicList->viewport()},
                 {"file list", form->LstMusicListAll, form->LstMusicListAll->viewport()},
                 {"tree", form->MyTree, form->MyTree->viewport()},
                 {"search box", form->txtSearch, form->txtSearch}};
    for (const auto &p : parts) {
        EXPECT_EQ(p.part->palette().color(QPalette::Base).name(), "#ffffff") << p.name;
        EXPECT_EQ(p.part->palette().color(QPalette::Text).name(), "#000000") << p.name;
        // One selection colour for all of them.
        EXPECT_EQ(p.part->palette().color(QPalette::Highlight), form->LstMusicList->palette().color(QPalette::Highlight))
            << p.name;
        // What it shows: its empty area white.
        const QImage shown = p.area->grab().toImage();
        EXPECT_EQ(QColor(shown.pixel(shown.width() / 2, shown.height() - 5)).name(), "#ffffff") << p.name;
    }
    QApplication::setPalette(desktop);
}

} // namespace
