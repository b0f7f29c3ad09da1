// Revert's question as the user meets it: a key pressed in haste (Return,
// Escape) keeps the changes; only Yes throws them away.
#include "library/revert_playlist.h"
#include "platform/qt_prompts.h"

#include "app_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace tarvo;
using tarvo::testing::AppFixture;

// Uses the real message box, since which button a key reaches is decided there and scripted
// answers would bypass it.
TEST(RevertQuestion, ReturnAndEscapeKeepTheChangesYesRevertsThem)
{
    AppFixture f;
    QtPrompts qtPrompts;
    f.state.prompts = &qtPrompts;
    const QString a = f.media("a.mp3");
    QFile list(f.state.paths.playlistsFolder + "Party.m3u");
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write((a + "\r\n").toUtf8());
    list.close();
    f.state.currentPlaylistName = "Party";
    f.state.listMode = ListModeSavedPlaylist;
    f.putEntries({"/m/unsaved.mp3"});

    // The order matters: the first two cases need the unsaved entry still in the list, and Yes
    // replaces it, so Yes comes last.
    const struct {
        const char *answer;
        std::function<void(QMessageBox *)> give;
        QStringList after;
    } cases[] = {
        {"Return", [](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Return); }, {"/m/unsaved.mp3"}},
        {"Escape", [](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Escape); }, {"/m/unsaved.mp3"}},
        {"Yes", [](QMessageBox *box) { box->button(QMessageBox::Yes)->click(); }, {a}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        bool asked = false;
        // Queued before the call because revertPlaylist does not return until the box is answered;
        // the timer fires inside the box's own event loop.
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            asked = true;
            // The cast brings both sides to one pointer type: defaultButton() gives a QPushButton,
            // button() a QAbstractButton.
            EXPECT_EQ(static_cast<QAbstractButton *>(box->defaultButton()), box->button(QMessageBox::No));
            c.give(box);
            if (box->isVisible())
                box->done(QMessageBox::No); // a failing key must not leave the test waiting
        });
        revertPlaylist(f.state);
        f.state.playlist.work().settle();
        // Without this, a revert that never asked would pass the Return and Escape cases, as the
        // list would be unchanged there too.
        EXPECT_TRUE(asked);
        EXPECT_EQ(f.paths(), c.after);
    }
}
