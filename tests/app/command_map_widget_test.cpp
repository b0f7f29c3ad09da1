#include "app/error_report.h"
#include "app/main_form.h"
#include "mainwindow/active_label.h"
#include "playlist/playlist_view.h"

#include "scripted_prompts.h"
#include "test_folder.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace tarvo;
using tarvo::testing::ScriptedPrompts;
using tarvo::testing::TestFolder;

namespace {

struct CommandMap : ::testing::Test {
    TestFolder folder;
    ScriptedPrompts prompts;
    std::unique_ptr<TfrmMain> form;

    CommandMap()
    {
        folder.installResourcePlugin();
        setErrorReporter([](const QString &) {});
        form = std::make_unique<TfrmMain>(folder.path(), prompts);
    }
    ~CommandMap() override { setErrorReporter({}); }

    // Captions of a menu's visible items; "-" for a separator, "name>" for a submenu.
    static QStringList items(QMenu *menu)
    {
        QStringList out;
        for (QAction *a : menu->actions()) {
            if (!a->isVisible())
                continue;
            if (a->isSeparator())
                out << "-";
            else if (a->menu())
                out << a->text() + ">";
            else
                out << a->text() + (a->shortcut().isEmpty() ? QString() : " [" + a->shortcut().toString() + "]");
        }
        return out;
    }
};

TEST_F(CommandMap, ControlsSitWhereTheLayoutPutsThem)
{
    struct Place {
        const char *name;
        QRect rect; // width/height 0: position only
    } places[] = {
        {"picToolBar", {0, 0, 710, 20}},       {"ToolbarMin", {634, 4, 13, 13}},
        {"ToolbarExit", {658, 4, 13, 13}},     {"lblMyOrgTree", {10, 30, 0, 0}},
        {"MyTree", {10, 46, 239, 232}},        {"pnlMyComputer", {251, 208, 73, 20}},
        {"pnlMyPlaylists", {251, 233, 73, 20}}, {"pnlMyMediaCD", {251, 258, 73, 20}},
        {"lblFilesInDir", {11, 282, 0, 0}},    {"LstMusicListAll", {10, 296, 340, 158}},
        {"VolumeLabel", {175, 282, 0, 0}},     {"pnlVolume", {218, 284, 102, 10}},
        {"lblVolume", {324, 283, 0, 0}},       {"picMP3Bakcground", {254, 45, 110, 127}},
        {"lblMP3PluginVer", {260, 157, 0, 0}}, {"picAbout", {280, 25, 53, 20}},
        {"lblPlayer0", {268, 52, 0, 0}},       {"lblPlayer5", {268, 122, 0, 0}},
        {"pnlUnlimitedMP3", {268, 136, 87, 21}}, {"picArrowsBackground", {327, 177, 43, 78}},
        {"picUp", {337, 193, 24, 21}},         {"picDown", {337, 219, 24, 21}},
        {"lblVirtualPlaylist", {369, 29, 0, 0}}, {"lblSearch", {492, 30, 0, 0}},
        {"txtSearch", {533, 23, 138, 21}},     {"pnlSearchType", {675, 23, 21, 21}},
        {"LstMusicList", {369, 47, 329, 206}}, {"Shape1", {369, 292, 329, 60}},
        {"Panel1", {384, 307, 305, 42}},       {"Shape3", {369, 354, 329, 102}},
        {"Panel3", {384, 371, 305, 81}},       {"imgMessage", {8, 458, 689, 18}},
        {"lblMessage", {13, 460, 0, 0}},
    };
    for (const Place &p : places) {
        auto *w = form->findChild<QWidget *>(QString::fromLatin1(p.name));
        ASSERT_NE(w, nullptr) << p.name;
        const QRect r(w->mapTo(form.get(), QPoint(0, 0)), w->size());
        EXPECT_EQ(r.topLeft(), p.rect.topLeft()) << p.name;
        if (p.rect.width())
            EXPECT_EQ(r.size(), p.rect.size()) << p.name;
    }
    // The seven round buttons, in their holders, left to right.
    const char *round[] = {"cmdOptions", "cmdCommands", "cmdSort", "cmdSortza",
                           "cmdRandom", "cmdStop", "cmdPlay"};
    const int lefts[] = {496, 528, 557, 586, 615, 644, 673};
    for (int i = 0; i < 7; ++i) {
        auto *w = form->findChild<QWidget *>(QString::fromLatin1(round[i]));
        EXPECT_EQ(QRect(w->mapTo(form.get(), QPoint(0, 0)), w->size()), QRect(lefts[i], 258, 25, 25)) << round[i];
    }
}

TEST_F(CommandMap, MenusHoldTheirItemsInOrder)
{
    EXPECT_EQ(items(form->mnuCommands),
              QStringList({"Save Playlist [Ctrl+S]", "Save Playlist As", "Play>", "Enable ID3 Read [Ctrl+F3]",
                           "Edit ID3 Tag [F3]", "Show File Info [Ctrl+I]", "-", "Delete>", "Move>", "Select>",
                           "Export To>", "Send To>", "-", "Revert Playlist [Ctrl+R]",
                           "Clone Selected [Ctrl+Alt+C]", "-", "About Tarvo.", "Online>", "Exit [Ctrl+X]"}));
    EXPECT_EQ(items(form->mnuPlay),
              QStringList({"Play Selected [F6]", "Play Current Playlist [F7]", "-", "Enqueue Selected [F8]",
                           "Enqueue Playlist [F9]", "-", "Play All Playlists [F10]",
                           "Play All Playlists (Randomized) [F11]"}));
    EXPECT_EQ(items(form->mnuDelete),
              QStringList({"Delete Broken Files [Ctrl+D]", "Delete Selected [Del]",
                           "Delete All but Selected [Alt+Backspace]", "Delete All [Ctrl+Del]"}));
    EXPECT_EQ(items(form->mnuMove), QStringList({"Move Selected to Top", "Move Selected to Bottom", "-",
                                                 "Move Selected Up", "Move Selected Down"}));
    EXPECT_EQ(items(form->mnuSelect),
              QStringList({"Invert Selection", "Select All [Ctrl+A]", "Select that Have..."}));
    EXPECT_EQ(items(form->mnuOnline),
              QStringList({"Tarvo Home Page", "Tarvo Features Page", "Tarvo Download Page"}));
    emit form->mnuSave->aboutToShow(); // no old playlists: no "Convert Playlist"
    EXPECT_EQ(items(form->mnuSave),
              QStringList({"New Playlist [Ctrl+N]", "Delete Playlist", "Rename Playlist",
                           "Display All Saved Playlists [Ctrl+W]", "Import a Playlist File>"}));
    EXPECT_EQ(items(form->AddPlaylistFile), QStringList({"Import a .M3U Playlist", "Import a .PLS Playlist"}));
    EXPECT_EQ(items(form->mnuMP3CD),
              QStringList({"Add New Media CD", "Remove Media CD", "Rename Media CD", "Display All Media CDs"}));
    EXPECT_EQ(items(form->IconTrayMenu), QStringList({"Show Tarvo", "Exit Tarvo"}));
    EXPECT_TRUE(form->mnuEnableID3Read->isCheckable());
    EXPECT_TRUE(form->mnuEnableID3Read->isChecked());
    EXPECT_TRUE(form->mnuPlaySelected->font().bold()); // default: a double click plays
}

TEST_F(CommandMap, CommandsMenuStatesOnOpening)
{
    folder.write("Playlists/Party.m3u", "");
    folder.write("Playlists/Work.m3u", "");
    form->state().listMode = ListModeAllPlaylists;
    emit form->mnuCommands->aboutToShow();
    QStringList sendTo;
    for (QAction *a : form->mnuSendTo->actions())
        if (a->isVisible() && !a->isSeparator())
            sendTo << a->text();
    EXPECT_EQ(sendTo, QStringList({"Another Folder", "Party", "Work"}));
    EXPECT_FALSE(form->SavePlaylist->isEnabled());
    EXPECT_FALSE(form->SavePlaylistAs->isEnabled());
    form->state().listMode = ListModeMediaCd;
    emit form->mnuCommands->aboutToShow();
    EXPECT_TRUE(form->SavePlaylist->isEnabled());
    EXPECT_FALSE(form->SavePlaylistAs->isEnabled());

    // The add menu from My Computer: no "Add New Media CD"; empty file list.
    form->openOperationsMenu(TfrmMain::OperationsMenu::MyComputer, QPoint(100, 100));
    EXPECT_FALSE(form->AddNewMediaCD1->isVisible());
    EXPECT_FALSE(form->mnuAdd_File->isEnabled());
    EXPECT_FALSE(form->mnuAdd_Files->isEnabled());
    EXPECT_FALSE(form->mnuPlaySelectedTemp->isEnabled());
    form->mnuAdd->close();
}

TEST_F(CommandMap, EveryShortcutReachesItsItem)
{
    form->show();
    QApplication::setActiveWindow(form.get());
    form->LstMusicList->setFocus();
    QAction *actions[] = {form->SavePlaylist, form->mnuPlaySelected, form->mnuPlayCurrentPlaylist,
                          form->mnuEnqueueSelected, form->mnuEnqueuePlaylist, form->mnuPlayAllPlaylists,
                          form->mnuPlayAllPlaylistsRandomized, form->mnuEnableID3Read, form->mnuID3,
                          form->mnuShowFileInfo, form->RemoveAllDeadFiles, form->RemoveAllSelected,
                          form->RemoveAllbutSelected, form->RemoveAll, form->mnuCloneSong, form->mnuSelectAll,
                          form->mnuRevertPlaylist, form->mnuExitTarvo, form->mnuNewPls,
                          form->mnuDisplayAllSavedPlaylists, form->mnuAdd_File, form->mnuAdd_Directory,
                          form->mnuAdd_Files, form->mnuAnotherFolder};
    for (QAction *action : actions) {
        ASSERT_NE(action, nullptr);
        ASSERT_FALSE(action->shortcut().isEmpty()) << action->text().toStdString();
        // A recorder stands in for the command; what matters is that the key arrives.
        QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
        action->setEnabled(true);
        QSignalSpy spy(action, &QAction::triggered);
        const QKeyCombination key = action->shortcut()[0];
        QTest::keyClick(form->LstMusicList, key.key(), key.keyboardModifiers());
        EXPECT_EQ(spy.count(), 1) << action->text().toStdString() << " "
                                  << action->shortcut().toString().toStdString();
    }
}

TEST_F(CommandMap, ButtonsReachTheirCommands)
{
    form->show();
    // Play with an empty playlist says so.
    QTest::mouseClick(form->cmdPlay, Qt::LeftButton, {}, QPoint(12, 12));
    EXPECT_EQ(prompts.messages().value(0), "There is nothing in your playlist.");
    // Sorting and randomizing reach the ordering commands.
    for (const char *p : {"/m/b.mp3", "/m/a.mp3"}) {
        form->state().playlist.list().appendPath(p);
        form->state().playlist.list().appendListName(QString());
        form->state().playlist.displayNames().append(QString::fromLatin1(p));
    }
    form->state().playlist.countRefresh();
    QTest::mouseClick(form->cmdSort, Qt::LeftButton, {}, QPoint(12, 12));
    EXPECT_EQ(form->state().playlist.list().pathAt(0), "/m/a.mp3");
    QTest::mouseClick(form->cmdSortza, Qt::LeftButton, {}, QPoint(12, 12));
    EXPECT_EQ(form->state().playlist.list().pathAt(0), "/m/b.mp3");
    EXPECT_EQ(form->state().playlist.headerImage(), form->state().resources.descendingIcon());
    // Hover feedback of a round button.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(form->cmdStop, &enter);
    EXPECT_EQ(form->lblMessage->text(), "Attempt to Stop the currently selected Media Player.");
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(form->cmdStop, &leave);
    EXPECT_EQ(form->lblMessage->text(), "");
}

} // namespace
