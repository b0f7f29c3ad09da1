// The export's save dialog as the user sees it: a name typed without its
// extension is asked about when the file with the extension exists.
#include "library/playlist_export.h"
#include "platform/qt_prompts.h"

#include "app_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

using namespace tarvo;
using tarvo::testing::AppFixture;

namespace {

// Closes whatever dialog is still open, so a failing step cannot leave the
// test waiting on one.
void closeDialogs()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<QDialog *>(w); dialog && dialog->isVisible())
            dialog->reject();
}

struct SaveDialog : AppFixture, ::testing::Test {
    QtPrompts qtPrompts;
    QString question; // the replace question, when one was asked

    SaveDialog() { state.prompts = &qtPrompts; }

    // Types name into the save dialog about to open in folder and presses
    // Save; a replace question gets the button replace.
    void typeOnOpen(const QString &dir, const QString &name, QMessageBox::StandardButton replace)
    {
        question.clear();
        QTimer::singleShot(0, [this, dir, name, replace] {
            QPointer<QFileDialog> dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog) {
                ADD_FAILURE() << "no save dialog";
                closeDialogs();
                return;
            }
            dialog->setDirectory(dir);
            dialog->selectFile(name);
            QTimer::singleShot(0, dialog.data(), [this, dialog, replace] {
                if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                    question = box->text();
                    box->button(replace)->click();
                }
                // Still open after "No": the user gives up.
                QTimer::singleShot(0, dialog.data(), [dialog] {
                    if (dialog->isVisible())
                        dialog->reject();
                });
            });
            static_cast<QDialog *>(dialog.data())->accept(); // Save
        });
    }
};

TEST_F(SaveDialog, ANameWithoutTheExtensionIsAskedAboutAsTheFileWritten)
{
    const struct {
        const char *typed;
        void (*run)(AppState &);
        QMessageBox::StandardButton replace;
        const char *asked; // the file named in the question, or "" for none
        QStringList files;
        QByteArray party; // party.m3u afterwards
    } cases[] = {
        {"party", exportPlaylistAsM3U, QMessageBox::No, "party.m3u", {"party.m3u"}, "/old.mp3\r\n"},
        {"party", exportPlaylistAsM3U, QMessageBox::Yes, "party.m3u", {"party.m3u"}, "/new.mp3\r\n"},
        {"party.m3u", exportPlaylistAsM3U, QMessageBox::No, "party.m3u", {"party.m3u"}, "/old.mp3\r\n"},
        {"fresh", exportPlaylistAsM3U, QMessageBox::No, "", {"fresh.m3u", "party.m3u"}, "/old.mp3\r\n"},
        {"party", exportPlaylistAsPLS, QMessageBox::No, "", {"party.m3u", "party.pls"}, "/old.mp3\r\n"},
    };
    putEntries({"/new.mp3"});
    int n = 0;
    for (const auto &c : cases) {
        const QString dir = folder.mkdir(QStringLiteral("out%1").arg(++n));
        folder.write(QStringLiteral("out%1/party.m3u").arg(n), "/old.mp3\r\n");
        typeOnOpen(dir, QString::fromLatin1(c.typed), c.replace);
        c.run(state);
        closeDialogs();
        EXPECT_EQ(question.section(u' ', 0, 0), QString::fromLatin1(c.asked)) << n;
        EXPECT_EQ(QDir(dir).entryList(QDir::Files, QDir::Name), c.files) << n;
        EXPECT_EQ(folder.read(QStringLiteral("out%1/party.m3u").arg(n)), c.party) << n;
    }
}

} // namespace
