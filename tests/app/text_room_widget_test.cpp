// The dialogs laid out by pixel grow with the desktop's font: at every font
// size and screen scale each text has the room it needs.
#include "mainwindow/about.h"
#include "mainwindow/cool_combo_box.h"
#include "options/options.h"
#include "tags/id3_form.h"

#include "options_state.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

using namespace tarvo;
using namespace tarvo::testing;

namespace {

// Every text of window that lacks room, with what it needs and what it has.
QStringList clipped(const QWidget *window)
{
    QStringList out;
    const auto lacks = [&out](const QWidget *w, const QString &what, int need, int room) {
        if (need > room)
            out << QStringLiteral("%1 %2: needs %3, has %4").arg(w->objectName(), what).arg(need).arg(room);
    };
    for (const QWidget *w : window->findChildren<QWidget *>()) {
        if (w->isWindow() || w->width() <= 0 || w->objectName().startsWith(QLatin1String("qt_")) ||
            qobject_cast<const QTabBar *>(w->parentWidget())) // the tab bar's own scroll buttons
            continue;
        const QFontMetrics fm = w->fontMetrics();
        if (const QWidget *parent = w->parentWidget(); parent && !parent->layout()) {
            lacks(w, "left edge", 0, w->x());
            lacks(w, "right edge", w->geometry().right(), parent->width() - 1);
            lacks(w, "bottom edge", w->geometry().bottom(), parent->height() - 1);
        }
        if (const auto *label = qobject_cast<const QLabel *>(w); label && !label->text().isEmpty()) {
            if (label->wordWrap()) {
                lacks(w, "wrapped height", label->heightForWidth(label->width()), label->height());
            } else {
                lacks(w, "width", fm.horizontalAdvance(label->text()), label->contentsRect().width());
                lacks(w, "height", fm.height(), label->contentsRect().height());
            }
        } else if (const auto *button = qobject_cast<const QPushButton *>(w); button && !button->text().isEmpty()) {
            lacks(w, "width", fm.horizontalAdvance(QString(button->text()).remove(u'&')), button->width() - 4);
            lacks(w, "height", fm.height(), button->height());
        } else if (const auto *radio = qobject_cast<const QRadioButton *>(w)) {
            lacks(w, "width", radio->sizeHint().width(), radio->width());
            lacks(w, "height", fm.height(), radio->height());
        } else if (const auto *group = qobject_cast<const QGroupBox *>(w)) {
            lacks(w, "title", fm.horizontalAdvance(group->title()), group->width());
        } else if (const auto *box = qobject_cast<const CoolComboBox *>(w)) {
            // The caption, in the box's own font, starts two pixels right of its square.
            const QFontMetrics caption(box->captionFont());
            lacks(w, "caption", int(box->square().right()) + 3 + caption.horizontalAdvance(box->caption()),
                  box->width());
            lacks(w, "caption height", caption.height(), box->height());
            lacks(w, "square", int(box->square().bottom()), box->height());
        } else if (const auto *tree = qobject_cast<const QTreeWidget *>(w)) {
            // Each page's caption whole, without scrolling sideways.
            for (QTreeWidgetItemIterator it(const_cast<QTreeWidget *>(tree)); *it; ++it)
                lacks(w, "item " + (*it)->text(0), tree->visualItemRect(*it).left() +
                                                       fm.horizontalAdvance((*it)->text(0)),
                      tree->viewport()->width());
        } else if (qobject_cast<const QLineEdit *>(w)) {
            lacks(w, "height", fm.height() + 2, w->height());
        }
    }
    return out;
}

struct TextRoom : ::testing::Test {
    ~TextRoom() override { QApplication::setFont(designFont); }

    const QFont designFont = QApplication::font();
    OptionsState program{{"WinAMP", "Unreal Player"}};
    AppState &state = program.state;
};

TEST_F(TextRoom, EveryTextOfTheDialogsHasRoomFrom8To16Points)
{
    for (const int points : {8, 10, 12, 14, 16}) {
        SCOPED_TRACE(points);
        QFont font = designFont;
        font.setPointSize(points);
        QApplication::setFont(font);

        TfrmOptions options(program.host());
        options.showOptions(); // the first player's location prompt in place
        EXPECT_EQ(clipped(&options), QStringList());
        EXPECT_GE(options.width(), 546);
        if (points == 16)
            EXPECT_GE(options.width(), 546 * 3 / 2); // grown with the font, not only clipped less

        TID3Form tags(state.playlist, &program.prompts);
        EXPECT_EQ(clipped(&tags), QStringList());

        // The About box, its credits drawn in the desktop's size too.
        TfrmAbout about;
        about.show();
        for (int tab = 0; tab < about.PageControl1->count(); ++tab) {
            about.PageControl1->setCurrentIndex(tab); // the tabs lay out the page they show
            QCoreApplication::processEvents();
            QStringList aboutClipped = clipped(about.PageControl1->currentWidget());
            // placed left of its page by design, its lines centred
            aboutClipped.removeIf([](const QString &l) { return l.startsWith("Label1 left edge"); });
            EXPECT_EQ(aboutClipped, QStringList()) << tab;
        }
        EXPECT_EQ(clipped(about.cmdOk), QStringList());
        const QSize credits = TfrmAbout::creditsNeed();
        EXPECT_LE(credits.width(), about.Credits->width());
        EXPECT_LE(credits.height(), about.Credits->height());
        if (points == 16)
            EXPECT_GT(about.width(), 433);
        about.hide();

        QMessageBox box(QMessageBox::Information, "Tarvo", "Please specify the location of WinAMP.",
                        QMessageBox::Ok | QMessageBox::Cancel);
        box.show();
        EXPECT_EQ(clipped(&box), QStringList());
        box.hide();
    }
}

// The same at the screen scales of HiDPI desktops, each in a program of its own.
TEST(TextRoomScaled, EveryTextHasRoomAtScale15And2)
{
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
        GTEST_SKIP() << "already the scaled run";
    for (const char *scale : {"1.5", "2"}) {
        SCOPED_TRACE(scale);
        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_SCALE_FACTOR", scale);
        run.setProcessEnvironment(env);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=TextRoom.*"});
        ASSERT_TRUE(run.waitForFinished(120000));
        const QString output = QString::fromLocal8Bit(run.readAll());
        EXPECT_EQ(run.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    }
}

} // namespace
