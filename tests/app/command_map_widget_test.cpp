/*
 * Drives the main window through its controls, menus and keys, and compares the outcome with
 * tables. The fixture opens a window before each test body; items() turns a menu into a list of
 * strings, so that one comparison covers captions, shortcuts, pictures, order and visibility. The
 * first tests look at what the window holds, the later ones at whether a key, click or menu item
 * arrives at its command. The last test opens a new window for each row of its table and judges a
 * command by what it leaves behind.
 */
#include "app/main_form.h"
#include "mainwindow/about.h"
#include "mainwindow/active_label.h"
#include "mainwindow/status_icon.h"
#include "playlist/ordering.h"
#include "playlist/playlist_view.h"

#include "main_window_fixture.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

using namespace tarvo;
using tarvo::testing::MainWindowTest;

namespace {

// Opening in the constructor means that form is set before a test body runs; tests which need
// files there from the start must call open() again after writing them.
struct CommandMap : MainWindowTest {
    CommandMap() { open(); }

    // Every item of a menu in order, hidden ones too: the caption, " [key]" for
    // a shortcut, " #n" for picture n of the commands images, "*" before a
    // default item and " (hidden)" after a hidden one; "-" is a separator,
    // "name>" a submenu.
    QStringList items(QMenu *menu) const
    {
        QStringList out;
        // For an item "Play Selected" with the key F6, picture 8 and a bold font, the steps below
        // build "Play Selected", then add " [F6]" and " #8", and last put the star in front:
        // "*Play Selected [F6] #8".
        for (QAction *a : menu->actions()) {
            QString row;
            if (a->isSeparator()) {
                row = "-";
            } else {
                row = a->text() + (a->menu() ? ">" : "");
                if (!a->shortcut().isEmpty())
                    row += " [" + a->shortcut().toString() + "]";
                // An icon that is none of the commands images gives " #?", so a wrong picture
                // shows up in the comparison and is not mistaken for an item without one.
                if (const int n = picture(a->icon()); n != kNoPicture)
                    row += n == kOtherPicture ? QString(" #?") : " #" + QString::number(n);
                if (a->font().bold() || menu->defaultAction() == a)
                    row.prepend('*');
            }
            // This stands after the branch for separators, so a hidden separator reads "-
            // (hidden)" and differs from a visible one.
            if (!a->isVisible())
                row += " (hidden)";
            out << row;
        }
        return out;
    }

    // Both marks are negative because 0 is a real index into commandsImages.
    static constexpr int kNoPicture = -1;
    static constexpr int kOtherPicture = -2;
    // Which of the commands images an item shows, compared pixel by pixel.
    int picture(const QIcon &icon) const
    {
        if (icon.isNull())
            return kNoPicture;
        // Two icons cannot be compared directly, so both are drawn at the same size and their
        // images compared. If two commands images look alike, the lower number is the answer.
        const QImage shown = icon.pixmap(16).toImage();
        for (int n = 0; n < form->commandsImages.size(); ++n)
            if (form->commandsImages[n].pixmap(16).toImage() == shown)
                return n;
        return kOtherPicture;
    }
};

// Compares positions in the coordinates of the window. A control that sits inside a panel is
// listed by where it appears in the window, not by its place in the panel.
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
        // A missing control ends the test here, since the next lines use the pointer.
        ASSERT_NE(w, nullptr) << p.name;
        // mapTo() carries the control's own top left corner through its parents up to the form, so
        // a change in a parent's position fails the test as well.
        const QRect r(w->mapTo(form.get(), QPoint(0, 0)), w->size());
        EXPECT_EQ(r.topLeft(), p.rect.topLeft()) << p.name;
        // A row such as lblSearch, with 0 for its width, has its corner compared and its size left
        // alone.
        if (p.rect.width()) {
            EXPECT_EQ(r.size(), p.rect.size()) << p.name;
        }
    }
    // The seven round buttons, in their holders, left to right.
    const char *round[] = {"cmdOptions", "cmdCommands", "cmdSort", "cmdSortza",
                           "cmdRandom", "cmdStop", "cmdPlay"};
    // The steps are not even: 32 pixels from the first button to the second, then 29 each time.
    // The positions are therefore written out and not calculated from the index.
    const int lefts[] = {496, 528, 557, 586, 615, 644, 673};
    for (int i = 0; i < 7; ++i) {
        auto *w = form->findChild<QWidget *>(QString::fromLatin1(round[i]));
        EXPECT_EQ(QRect(w->mapTo(form.get(), QPoint(0, 0)), w->size()), QRect(lefts[i], 258, 25, 25)) << round[i];
    }
}

TEST_F(CommandMap, MenusHoldTheirItemsInOrder)
{
    // Emitting the signal by hand runs the slots that prepare the menu without popping it up.
    emit form->mnuSave->aboutToShow(); // no old playlists: "Convert Playlist" hidden
    const struct {
        QMenu *menu;
        QStringList items;
    } menus[] = {
        {form->mnuCommands,
         {"Save Playlist [Ctrl+S] #4", "Save Playlist As", "Play>", "Enable ID3 Read [Ctrl+F3]",
          "Edit ID3 Tag [F3]", "Show File Info [Ctrl+I] #11", "-", "Delete>", "Move>", "Select>", "Export To>",
          "Send To>", "-", "Revert Playlist [Ctrl+R] #6", "Clone Selected [Ctrl+Alt+C]", "-",
          "About Tarvo. #0", "Online>", "Exit [Ctrl+X]"}},
        {form->mnuPlay,
         {"*Play Selected [F6] #8", "Play Current Playlist [F7] #7", "-", "Enqueue Selected [F8] #9",
          "Enqueue Playlist [F9]", "-", "Play All Playlists [F10]", "Play All Playlists (Randomized) [F11]"}},
        {form->mnuDelete,
         {"Delete Broken Files [Ctrl+D] #3", "Delete Selected [Del] #5",
          "Delete All but Selected [Alt+Backspace] #10", "Delete All [Ctrl+Del] #2"}},
        {form->mnuMove,
         {"Move Selected to Top", "Move Selected to Bottom", "-", "Move Selected Up", "Move Selected Down"}},
        {form->mnuSelect, {"Invert Selection", "Select All [Ctrl+A]", "Select that Have..."}},
        // The playlist formats of our own, then the export plug-ins' items.
        {form->ExportTo, {"M3U Playlist...", "PLS Playlist...", "-"}},
        // "Another Folder" works, so it is offered; the saved playlists follow.
        {form->mnuSendTo, {"Another Folder [Ctrl+F] #14", "-"}},
        {form->mnuOnline, {"Tarvo Home Page", "Tarvo Features Page", "Tarvo Download Page"}},
        {form->mnuSave,
         {"New Playlist [Ctrl+N]", "Delete Playlist", "Rename Playlist", "Display All Saved Playlists [Ctrl+W]",
          "Import a Playlist File>", "Convert Playlist (hidden)", "Save Playlist [Ctrl+S] (hidden)",
          "Save Playlist As.. (hidden)"}},
        {form->AddPlaylistFile, {"Import a .M3U Playlist", "Import a .PLS Playlist"}},
        {form->mnuAdd,
         {"Add Selected Files. [Shift+Ins]", "Add Directory [Ctrl+Ins]", "Add Files. [Ins]",
          "Add New Media CD (hidden)", "Play This Drive.", "Play Selected"}},
        {form->mnuMP3CD,
         {"Add New Media CD", "Remove Media CD", "Rename Media CD", "Save Media CD (hidden)",
          "Display All Media CDs"}},
        {form->IconTrayMenu, {"*Show Tarvo", "Exit Tarvo"}},
    };
    for (const auto &m : menus) {
        // items() goes through the menu's actions at once, so a null menu has to stop the test
        // before that.
        ASSERT_NE(m.menu, nullptr);
        EXPECT_EQ(items(m.menu), m.items) << m.menu->objectName().toStdString();
    }
    // Each submenu item opens the menu checked above under its name.
    const std::pair<QMenu *, std::vector<std::pair<int, QMenu *>>> submenus[] = {
        {form->mnuCommands,
         {{2, form->mnuPlay}, {7, form->mnuDelete}, {8, form->mnuMove}, {9, form->mnuSelect},
          {10, form->ExportTo}, {11, form->mnuSendTo}, {17, form->mnuOnline}}},
        {form->mnuSave, {{4, form->AddPlaylistFile}}},
    };
    // The number is the place among the menu's actions, counting separators and hidden items. In
    // mnuCommands the separator after "Show File Info" has place 6, so "Delete" is at 7. Inserting
    // an item above moves the numbers below it.
    for (const auto &[menu, subs] : submenus)
        for (const auto &[at, sub] : subs)
            EXPECT_EQ(menu->actions().value(at)->menu(), sub) << sub->objectName().toStdString();
    // The strings of items() say nothing about check marks, so this item's state is looked at
    // separately.
    EXPECT_TRUE(form->mnuEnableID3Read->isCheckable());
    EXPECT_TRUE(form->mnuEnableID3Read->isChecked());
}

TEST_F(CommandMap, CommandsMenuStatesOnOpening)
{
    // The files are written after the window was opened, so their names can get into the menu only
    // if it is filled again when it is about to show.
    folder.write("Playlists/Party.m3u", "");
    folder.write("Playlists/Work.m3u", "");
    form->state().listMode = ListModeAllPlaylists;
    emit form->mnuCommands->aboutToShow();
    EXPECT_EQ(items(form->mnuSendTo), QStringList({"Another Folder [Ctrl+F] #14", "-", "Party #13", "Work #13"}));
    EXPECT_FALSE(form->SavePlaylist->isEnabled());
    EXPECT_FALSE(form->SavePlaylistAs->isEnabled());
    // Between the two openings only the mode changes: Save Playlist comes back for a media CD,
    // while Save Playlist As stays disabled in both modes.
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
    // openOperationsMenu() leaves the menu open, which the visibility check above relies on, so it
    // is closed by hand.
    form->mnuAdd->close();
}

TEST_F(CommandMap, EveryShortcutReachesItsItem)
{
    // Shortcuts of a window work while it is the active one. It is therefore shown and activated
    // first, and the playlist gets the focus because the keys are sent there.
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
        // An empty shortcut has no first key, and reading one below would go out of range.
        ASSERT_FALSE(action->shortcut().isEmpty()) << action->text().toStdString();
        // A recorder stands in for the command; what matters is that the key arrives.
        QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
        // A disabled action does not react to its shortcut. The test is about the key alone, so it
        // does not matter here whether the window's present state would allow the command.
        action->setEnabled(true);
        // The spy is itself a connection to triggered(), so it has to come after the disconnect
        // above, which would remove it too.
        QSignalSpy spy(action, &QAction::triggered);
        const QKeyCombination key = action->shortcut()[0];
        // The key goes to the playlist view, which as an item view has keys of its own, Ctrl+A
        // among them. If the view kept the key, or two actions shared it, triggered() would not be
        // emitted and the count would be 0.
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
    // value(0) gives an empty string if no message came, so that case fails as a difference and
    // not as an access out of range.
    EXPECT_EQ(prompts.messages().value(0), "There is nothing in your playlist.");
    // Sorting and randomizing reach the ordering commands.
    putEntries({"/m/b.mp3", "/m/a.mp3"});
    // The entries start as b, a. The first button must bring a to the front and the second b
    // again, so each click has to change the order to pass.
    QTest::mouseClick(form->cmdSort, Qt::LeftButton, {}, QPoint(12, 12));
    EXPECT_EQ(form->state().playlist.list().pathAt(0), "/m/a.mp3");
    QTest::mouseClick(form->cmdSortza, Qt::LeftButton, {}, QPoint(12, 12));
    EXPECT_EQ(form->state().playlist.list().pathAt(0), "/m/b.mp3");
    EXPECT_EQ(form->state().playlist.headerImage(), form->state().resources.descendingIcon());
    // Hover feedback of a round button.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    // The enter and leave events are sent directly, so the test does not depend on where the real
    // pointer is. sendEvent() returns after the event has been handled, and the label can be read
    // on the next line.
    QApplication::sendEvent(form->cmdStop, &enter);
    EXPECT_EQ(form->lblMessage->text(), "Attempt to Stop the currently selected Media Player.");
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(form->cmdStop, &leave);
    EXPECT_EQ(form->lblMessage->text(), "");
}

// The controls and items not covered above, each reaching its command: seen
// through what the command does, on a window of its own.
TEST_F(CommandMap, RemainingControlsReachTheirCommands)
{
    enum class Gesture { Click, Press, Item };
    // A row sets either control or item, the other being null: Click and Press use the control,
    // Item the action. They are pointers to members, not to objects, because the loop opens a new
    // window for each row and an address taken now would belong to an old one. arrange may be
    // empty, but reached is called without a check and must be set.
    struct Case {
        const char *what;
        Gesture gesture;
        ActiveLabel *TfrmMain::*control;
        QAction *TfrmMain::*item;
        std::function<void()> arrange;
        std::function<void()> reached;
    };
    TfrmAbout about;
    QStringList opened;
    const QStringList ordered = {"/m/a.mp3", "/m/b.mp3", "/m/c.mp3", "/m/d.mp3",
                                 "/m/e.mp3", "/m/f.mp3", "/m/g.mp3", "/m/h.mp3"};
    const QString settingsFile = folder.path() + "tarvo.ini";
    int quitRequests = 0;
    // Shared by the three rows that end the program. It sets the counter back to 0 after finding
    // 1, and so passes the check for 0 that the loop makes after each row; a row that quits
    // without expecting it fails there.
    const auto exited = [&] {
        EXPECT_EQ(quitRequests, 1);
        quitRequests = 0;
        EXPECT_TRUE(QFile::exists(settingsFile)); // the window state was saved
        EXPECT_FALSE(form->IconTray->enabled());
    };
    const auto online = [&](const char *page) {
        // page is a parameter of the outer function and is gone when the check runs, so it is
        // captured by value; opened lives as long as the table and is captured by reference.
        return [&opened, page] {
            const QUrl url = TfrmAbout::makerPage(QString::fromLatin1(page));
            // The expected address comes from makerPage() as well, so an empty one could match on
            // both sides. It must first prove to be a complete address with a host.
            EXPECT_TRUE(url.isValid() && !url.host().isEmpty());
            EXPECT_EQ(opened, QStringList{url.toString()});
        };
    };
    const Case cases[] = {
        {"cmdStop", Gesture::Click, &TfrmMain::cmdStop, nullptr,
         // The player is handed an empty list in place of what it played.
         [&] { folder.write("temp_playlist.m3u", "/m/old.mp3\r\n"); },
         [&] {
             // The file itself must remain: losing the old entry together with the file would not
             // count as handing over an empty list.
             EXPECT_TRUE(QFile::exists(form->state().paths.tempPlaylist));
             EXPECT_FALSE(folder.read("temp_playlist.m3u").contains("old.mp3"));
         }},
        {"cmdRandom", Gesture::Click, &TfrmMain::cmdRandom, nullptr,
         [&] {
             // A fixed seed makes the shuffle repeatable. Eight entries have 40,320 orders, one of
             // them the starting order, and a changing seed could hit it now and then and fail the
             // test by chance.
             seedRandomGenerator(7);
             putEntries(ordered);
         },
         [&] {
             const VirtualPlaylist &playlist = form->state().playlist;
             QStringList shuffled = playlist.list().paths();
             EXPECT_NE(shuffled, ordered);
             for (int i = 0; i < shuffled.size(); ++i) // the rows show the new order
                 EXPECT_TRUE(playlist.rowCaption(i).contains(QFileInfo(shuffled[i]).completeBaseName()));
             // Sorting comes last because the loop above needs the shuffled order to match rows by
             // index. Sorted again, the list equals the original only if no entry was lost or
             // doubled.
             shuffled.sort();
             EXPECT_EQ(shuffled, ordered);
         }},
        {"cmdCommands", Gesture::Press, &TfrmMain::cmdCommands, nullptr, {},
         [&] {
             EXPECT_TRUE(form->mnuCommands->isVisible());
             // Centred on the cursor (the button's middle here).
             const QPoint cursor = form->cmdCommands->mapToGlobal(form->cmdCommands->rect().center());
             // One pixel of difference is allowed, since a menu of even width has no middle pixel
             // and center() rounds.
             EXPECT_LE(std::abs(form->mnuCommands->geometry().center().x() - cursor.x()), 1);
             form->mnuCommands->close();
         }},
        {"picAbout", Gesture::Click, &TfrmMain::picAbout, nullptr, [&] { form->setAboutForm(&about); },
         [&] {
             EXPECT_TRUE(about.isVisible());
             // The box must be a window of its own and not a child drawn inside the main form.
             EXPECT_TRUE(about.isWindow());
             about.close();
         }},
        {"ToolbarMin, task bar", Gesture::Click, &TfrmMain::ToolbarMin, nullptr,
         [&] { form->state().settings.showIn = "0"; },
         [&] {
             EXPECT_TRUE(form->isMinimized());
             EXPECT_TRUE(form->taskbarVisible());
             EXPECT_FALSE(form->IconTray->enabled());
         }},
        {"ToolbarMin, tray", Gesture::Click, &TfrmMain::ToolbarMin, nullptr,
         [&] {
             // The answer is fixed to yes, so the row gives the same result on a desktop without a
             // tray.
             form->IconTray->setTrayAvailability([] { return true; });
             form->state().settings.showIn = "1";
         },
         [&] {
             // Either outcome is accepted, minimized or hidden; what has to hold is that the task
             // bar entry gives way to the tray icon.
             EXPECT_TRUE(form->isMinimized() || !form->isVisible());
             EXPECT_FALSE(form->taskbarVisible());
             EXPECT_TRUE(form->IconTray->enabled());
         }},
        {"ToolbarExit", Gesture::Click, &TfrmMain::ToolbarExit, nullptr, [&] { form->applyShowIn("2"); }, exited},
        {"Exit", Gesture::Item, nullptr, &TfrmMain::mnuExitTarvo, [&] { form->applyShowIn("2"); }, exited},
        {"Exit Tarvo", Gesture::Item, nullptr, &TfrmMain::mnuExit, [&] { form->applyShowIn("2"); }, exited},
        {"Tarvo Home Page", Gesture::Item, nullptr, &TfrmMain::mnu_tarvo_home_page, {}, online("Main Page")},
        {"Tarvo Features Page", Gesture::Item, nullptr, &TfrmMain::mnu_tarvo_features, {}, online("Features")},
        {"Tarvo Download Page", Gesture::Item, nullptr, &TfrmMain::mnu_tarvo_download, {}, online("Download")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // This comes before open() so that no row starts with settings saved by an earlier one. It
        // also lets the exit rows show that the file they find was written by their own exit.
        QFile::remove(settingsFile);
        opened.clear();
        prompts.asked.clear();
        open();
        // The opener and the quitter are set on the window, so each new window needs them again,
        // before any gesture. They turn opening a page and quitting into entries the checks can
        // read.
        form->setUrlOpener([&](const QUrl &url) { opened << url.toString(); });
        form->setQuitter([&] { ++quitRequests; });
        form->show();
        if (c.arrange)
            c.arrange();
        // Null for a row that uses a menu item; the two branches with the mouse are the ones that
        // read it.
        ActiveLabel *control = c.control ? (*form).*c.control : nullptr;
        switch (c.gesture) {
        case Gesture::Click:
            QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
            break;
        case Gesture::Press: // what the press opened stays open when the button comes up
            QTest::mousePress(control, Qt::LeftButton, {}, control->rect().center());
            QTest::mouseRelease(control, Qt::LeftButton, {}, control->rect().center());
            break;
        case Gesture::Item: {
            QAction *item = (*form).*c.item;
            // trigger() does nothing on a disabled action, so this check names the cause where
            // otherwise only the missing effect would be seen.
            ASSERT_TRUE(item->isVisible() && item->isEnabled());
            item->trigger();
            break;
        }
        }
        c.reached();
        EXPECT_EQ(quitRequests, 0); // only the exit cases end the program
        // A command that asks or complains has not simply done its work, so a message fails the
        // row and its text is printed.
        EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.messages().join(" | ").toStdString();
    }
    close(); // before the About box it may point to
}

} // namespace
