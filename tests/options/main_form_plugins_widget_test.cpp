/*
 * Opens the main window with test plug-ins in its folder and checks what they change: captions and
 * messages from a language plug-in, Export To items from export plug-ins, and the settings that
 * the Options dialog writes and reloads. Plug-ins are installed before open(), because the window
 * has already taken their texts and menu names when open() returns. The language plug-in writes
 * each item's position into its text, so a caption such as "main 80" tells which position reached
 * the control.
 */
#include "core/ini_file.h"
#include "app/main_form.h"
#include "mainwindow/active_label.h"
#include "options/options.h"
#include "options/test_plugins.h"
#include "playlist/adding.h"
#include "playlist/playlist_model.h"
#include "playlist/playlist_view.h"
#include "pluginhost/export_plugins.h"
#include "pluginhost/language_plugin.h"
#include "main_window_fixture.h"
#include "tags/id3_form.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTimer>
#include <QTest>
#include <gtest/gtest.h>

using namespace tarvo;
using namespace tarvo::testing;

namespace {

// Adds plug-in installation and caption lookup to the window fixture. Errors are collected in a
// list, so a test can demand that loading a plug-in raised none.
class MainWindowPlugins : public MainWindowTest {
protected:
    MainWindowPlugins() : MainWindowTest(MainWindowOptions().collectingErrors()) {}

    // Installs a built plug-in under a name of the test's choice and returns its path, which
    // recorded() and isMapped() take. The name matters for the export recorder, which derives its
    // menu text from its own file: recorder.tvx installed as b.tvx offers "Export b".
    QString install(const char *built, const char *name)
    {
        return installTestPlugin(folder, QString::fromLatin1(built), QString::fromLatin1(name));
    }

    // Every control of the window a row names: by object name, and the few
    // actions made without one by their window member.
    static QList<QObject *> targets(TfrmMain &w, const char *name)
    {
        QList<QObject *> found = w.findChildren<QObject *>(QString::fromLatin1(name));
        const struct {
            const char *name;
            QAction *action;
        } unnamed[] = {{"mnuShowFileInfo", w.mnuShowFileInfo}, {"mnuAbout", w.mnuAbout},
                       {"mnuExitTarvo", w.mnuExitTarvo},       {"mnuShow", w.mnuShow},
                       {"mnuExit", w.mnuExit}};
        // The contains() check keeps an action that was already found by its object name from
        // being listed twice.
        for (const auto &u : unnamed)
            if (qstrcmp(u.name, name) == 0 && u.action && !found.contains(u.action))
                found.append(u.action);
        return found;
    }
    static QString caption(QObject *o)
    {
        if (auto *l = qobject_cast<QLabel *>(o))
            return l->text();
        if (auto *a = qobject_cast<QAction *>(o))
            return a->text();
        if (auto *m = qobject_cast<QMenu *>(o))
            return m->title();
        // No expected text equals this, so a row that names another kind of object fails the
        // comparison instead of passing unnoticed.
        return QStringLiteral("<no caption>");
    }
    static QString listNameCaption(TfrmMain &w)
    {
        // The List Name caption is no widget but the header of the playlist model's column 1, so
        // targets() cannot find it.
        return w.playlistModel().headerData(1, Qt::Horizontal, Qt::DisplayRole).toString();
    }

};

} // namespace

// Gives the built-in wording that the tests with a plug-in compare against, both on controls and
// in the text table behind hints and messages.
TEST_F(MainWindowPlugins, WithoutLanguagePluginTheDesignedCaptionsStay)
{
    TfrmMain *w = open();
    EXPECT_EQ(w->lblMyOrgTree->text(), "My Organization Tree:");
    EXPECT_EQ(w->VolumeLabel->text(), "Volume:");
    EXPECT_EQ(w->mnuPlayCurrentPlaylist->text(), "Play Current Playlist");
    EXPECT_EQ(w->lblLength->text(), "Length:");
    EXPECT_EQ(listNameCaption(*w), "List Name");
    EXPECT_EQ(w->state().lang.text(20), "Play the Current playlist.");
    EXPECT_EQ(w->state().lang.text(91), "There is nothing in your playlist.");
    EXPECT_TRUE(w->exportToItems.isEmpty());
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(MainWindowPlugins, FullMainListChangesEveryCaptionOfBothTables)
{
    install("language_full.dll", "language.dll");
    TfrmMain *w = open();
    ASSERT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
    for (int table : {1, 2})
        for (const LanguageRow &row : mainLanguageRows(table)) {
            // The list's 120 items; a position past them keeps its wording.
            const QString expected = row.number < 120 ? QStringLiteral("main %1").arg(row.number)
                                                      : LanguageTexts::defaultText(row.number);
            EXPECT_EQ(w->state().lang.text(row.number), expected);
            for (const char *name : {row.control, row.control2}) {
                // control2 is null in a row that names a single control.
                if (!name)
                    continue;
                const QList<QObject *> found = targets(*w, name);
                // A row whose control cannot be found is a failure, so renaming a control without
                // changing its table row shows up here.
                EXPECT_FALSE(found.isEmpty()) << "row " << row.number << ": no control " << name;
                for (QObject *target : found)
                    EXPECT_EQ(caption(target), expected) << "row " << row.number << ": " << name;
            }
        }
    // The loop above takes its expected number from the row itself and would agree with a wrong
    // one. These literal positions check the tables independently.
    EXPECT_EQ(w->mnuAdd_File->text(), "main 80");
    EXPECT_EQ(w->AddM3UPlaylist->text(), "main 52");
    EXPECT_EQ(w->mnuSaveAs->text(), "main 89");
    EXPECT_EQ(w->mnuDisplayAllSavedPlaylists->text(), "main 113");
    EXPECT_EQ(w->mnuPlaySelectedTemp->text(), "main 97");
    EXPECT_EQ(w->mnuAbout->text(), "main 79");
    EXPECT_EQ(w->mnuShow->text(), "main 103");
    EXPECT_EQ(w->mnuExit->text(), "main 104");
    EXPECT_EQ(w->mnuShowFileInfo->text(), "main 108");
    EXPECT_EQ(w->mnuExitTarvo->text(), "main 111");
    EXPECT_EQ(w->lblLength->text(), "main 92");
    EXPECT_EQ(listNameCaption(*w), "main 114");
    // The play command's caption and its hint are the same text.
    EXPECT_EQ(w->mnuPlayCurrentPlaylist->text(), w->state().lang.text(20));

    // Right-aligned beside their controls, after the fonts were applied
    // (a hidden window learns of its labels' new sizes when it is shown).
    w->show();
    // QRect::right() is x + width - 1, so 1 is added to get the true edge; the gap to the control
    // is 5 pixels.
    EXPECT_EQ(w->VolumeLabel->geometry().right() + 1, w->pnlVolume->x() - 5);
    EXPECT_EQ(w->lblSearch->geometry().right() + 1, w->txtSearch->x() - 5);
    EXPECT_EQ(w->VolumeLabel->text(), "main 3");

    // Messages use the plug-in's texts.
    w->mnuPlayCurrentPlaylist->trigger();
    // The playlist is empty, so the play command only shows text 91.
    EXPECT_EQ(prompts.messages(), QStringList{"main 91"});
}

TEST_F(MainWindowPlugins, ShortMainListLeavesTheSecondTableAlone)
{
    install("language_short.dll", "language.dll"); // 90 items
    TfrmMain *w = open();
    EXPECT_EQ(w->lblMyOrgTree->text(), "main 1");
    // Ninety items fill positions 0 to 89. This control takes the last of them, while positions
    // 92, 97 and 114 checked below lie past the end.
    EXPECT_EQ(w->mnuSaveAs->text(), "main 89");
    EXPECT_EQ(w->lblLength->text(), "Length:");
    EXPECT_EQ(w->mnuPlaySelectedTemp->text(), "Play Selected");
    EXPECT_EQ(listNameCaption(*w), "List Name");
    // Their texts keep the built-in wording.
    w->mnuPlayCurrentPlaylist->trigger();
    EXPECT_EQ(prompts.messages(), QStringList{"There is nothing in your playlist."});
}

TEST_F(MainWindowPlugins, TagEditorTakesTheId3AndMainLists)
{
    install("language_full.dll", "language.dll");
    TfrmMain *w = open();
    QString title, artist, artistOnWindow = w->lblArtist->text(), genre;
    // mnuID3Click() blocks in the modal tag editor. The queued lambda runs inside that dialog's
    // event loop, copies the captions out and rejects the form, which lets the call return.
    QTimer::singleShot(0, [&] {
        auto *form = qobject_cast<TID3Form *>(QApplication::activeModalWidget());
        ASSERT_TRUE(form);
        title = form->windowTitle();
        artist = form->findChild<QLabel *>("lblArtist")->text();
        genre = form->findChild<QLabel *>("lblGenre")->text();
        form->reject();
    });
    w->mnuID3Click();
    EXPECT_EQ(title, "id3 0");
    EXPECT_EQ(genre, "id3 3");
    // The artist label comes from the main list, not the id3 list, so the editor and the window
    // share one text.
    EXPECT_EQ(artist, "main 35");
    EXPECT_EQ(artist, artistOnWindow);
}

TEST_F(MainWindowPlugins, ExportToItemsRunTheirPlugins)
{
    // b is installed before a, yet the items below come out as a, then b: the order does not
    // follow the installation.
    const QString b = install("recorder.tvx", "b.tvx");
    const QString a = install("recorder.tvx", "a.tvx");
    TfrmMain *w = open();
    ASSERT_EQ(w->exportToItems.size(), 2);
    EXPECT_EQ(w->exportToItems[0]->text(), "Export a");
    EXPECT_EQ(w->exportToItems[1]->text(), "Export b");
    EXPECT_TRUE(w->exportToItems[0]->icon().isNull());

    // An empty playlist: nothing is handed over.
    w->exportToItems[1]->trigger();
    // The recorder logs even a call with no paths, as "execute 0", so an empty log proves that it
    // was not called.
    EXPECT_TRUE(recorded(b).isEmpty());

    const QString one = folder.write("music/one.mp3", "x");
    const QString two = folder.write("music/two.mp3", "x");
    addEntry(w->state(), one, QString());
    addEntry(w->state(), two, QString());
    w->exportToItems[1]->trigger();
    // The first line holds the number of paths, then each path follows in playlist order.
    EXPECT_EQ(recorded(b), QStringList({"execute 2", one, two}));
    EXPECT_TRUE(recorded(a).isEmpty());
    // The plug-in is not kept loaded once its command has run.
    EXPECT_FALSE(isMapped(b));
    EXPECT_TRUE(prompts.asked.isEmpty());
}

TEST_F(MainWindowPlugins, ItemsWithTheSameMenuNameBothRunTheFirst)
{
    // Both copies return the menu name "Send Away", so the name alone cannot tell the two items
    // apart.
    const QString x = install("same_menu.tvx", "x.tvx");
    const QString y = install("same_menu.tvx", "y.tvx");
    TfrmMain *w = open();
    ASSERT_EQ(w->exportToItems.size(), 2);
    addEntry(w->state(), folder.write("music/one.mp3", "x"), QString());
    w->exportToItems[1]->trigger();
    w->exportToItems[0]->trigger();
    // Each run logs two lines, "execute 1" and the path, so four lines mean that both items ran x.
    EXPECT_EQ(recorded(x).size(), 4);
    EXPECT_TRUE(recorded(y).isEmpty());
}

TEST_F(MainWindowPlugins, OptionsButtonShowsTheDialogAndApplyReloadsTheSettings)
{
    // The restored player has no location: every settings load says so.
    TfrmMain *w = open("[Settings]\r\nSelectedPlayer=0\r\n");
    const QString message = "Please go to the prefrences menu and specify the location of:  WinAMP.";
    EXPECT_EQ(prompts.messages(), QStringList{message});

    const auto optionsDialog = w->createOptionsDialog();
    TfrmOptions &options = *optionsDialog;
    EXPECT_EQ(options.txtResourcePluginName->text().right(9), "v. 2.03 )");
    EXPECT_FALSE(options.isVisible());
    QTest::mouseClick(w->cmdOptions, Qt::LeftButton);
    // The dialog exists from createOptionsDialog() on, but the button is what shows it, and it
    // does not block the window.
    EXPECT_TRUE(options.isVisible());
    EXPECT_FALSE(options.isModal());
    EXPECT_EQ(options.lstMP3Players->item(0)->text(), "WinAMP");

    // Apply without a change rewrites the file and runs the settings load
    // again, player selection restore included.
    options.apply();
    // One message came from opening the window and the second from the settings load that apply()
    // runs.
    EXPECT_EQ(prompts.messages(), QStringList(2, message));
    // The opened file had no colour, so apply() wrote the default 0x800000, in decimal.
    EXPECT_EQ(IniFile(w->state().paths.settingsFile).readString("Settings", "MainBackColor"), "8388608");

    // A changed colour reaches the window; a typed location is live at once.
    options.BackColor->setColour(0x0000FF);
    const QString winamp = folder.write("bin/winamp", "#");
    options.lstMP3Players->setCurrentRow(0);
    // The path is typed key by key, and the setting takes it before anything is applied.
    QTest::keyClicks(options.txtLocation, winamp);
    EXPECT_EQ(w->state().settings.playerLocations.value(0), winamp);
    options.cmdOKClick();
    EXPECT_FALSE(options.isVisible());
    EXPECT_EQ(prompts.messages().size(), 2); // WinAMP is found now
    EXPECT_EQ(w->state().settings.colours.mainBack, 0x0000FFu);
    EXPECT_EQ(w->palette().color(QPalette::Window), QColor(255, 0, 0));
    EXPECT_EQ(w->state().settings.playerLocations.value(0), winamp);
}
