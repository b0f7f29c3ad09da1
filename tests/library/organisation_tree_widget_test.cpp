// The organisation tree in the main window, over fake drives.
#include "app/main_form.h"
#include "core/ini_file.h"
#include "library/organisation_tree.h"
#include "library/saved_playlists.h"
#include "mainwindow/active_label.h"
#include "playlist/playlist_view.h"

#include "fake_volumes.h"
#include "main_window_fixture.h"
#include "pump.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace tarvo;
using tarvo::testing::FakeVolumes;
using tarvo::testing::MainWindowOptions;
using tarvo::testing::MainWindowTest;
using tarvo::testing::pumpUntil;

namespace {

// Opens the main window over four fake drives, one playlist and one media CD, then works the tree
// by mouse, keyboard, menus and drops. Checks read the tree's nodes, the form's labels and lists,
// its state and the files left on disk. The constructor lays the files down, but the window exists
// after open(), so whatever the start must see is written before that call. Nodes are found by
// their text through child(). Results that come from work off this thread, such as the pictures of
// the media CDs, are waited for with pumpUntil.
struct Tree : MainWindowTest {
    FakeVolumes volumes;
    QString hd, cd, usb, net;

    Tree() : MainWindowTest(MainWindowOptions().shown().collectingErrors())
    {
        // add() returns the root with a closing slash, which is why the tests can write hd +
        // "music/".
        hd = volumes.add(folder.path() + "drives/hd", DriveType::Fixed, "SYSTEM", 0x11);
        cd = volumes.add(folder.path() + "drives/cd", DriveType::CdRom, "JAZZ", 439041101);
        usb = volumes.add(folder.path() + "drives/usb", DriveType::Removable);
        net = volumes.add(folder.path() + "drives/net", DriveType::Network, "share");
        for (const char *dir : {"hd/music/rock/live", "hd/music/Jazz", "hd/music/.hidden/x", "hd/apps", "hd/Zeta",
                                "cd/Albums/One"})
            folder.mkdir(QStringLiteral("drives/") + dir);
        // Three of the four count as media: the file list later shows 3 rows, without c.txt.
        for (const char *file : {"hd/music/a.mp3", "hd/music/b.wav", "hd/music/c.txt", "hd/music/d.mp3"})
            folder.write(QStringLiteral("drives/") + file, "x");
        QFile::link(folder.path() + "drives/hd/music", folder.path() + "drives/hd/linked"); // not listed
        folder.write("Playlists/Mix.m3u", "/old.mp3\r\n");
        folder.write("Media CDs/Jazz.mcd", "/Albums/One/t.mp3\r\n");
        // Not the drive's 439041101 but that number rounded to single precision: floats of this
        // size lie 32 apart, and 13720034 * 32 is 439041088. The tests still expect Jazz to be
        // found in the drive, so the comparison has to accept the rounded number.
        folder.write("Media CDs/media_cds.ini", "[Settings]\r\nJazz=439041088\r\n");
    }
    // This body runs before volumes is destroyed and the base destructor after it, so the window
    // has to be closed here and not left to the base. A test that never called open() has no form,
    // hence the check.
    ~Tree() override
    {
        if (form && form->shownOperationsMenu)
            form->shownOperationsMenu->close();
        close(); // while the fake drives stand
    }

    QTreeWidget *tree() { return form->MyTree; }
    QTreeWidgetItem *top(int i) { return tree()->topLevelItem(i); }
    // Looks at direct children and needs the exact text. A miss records a failure without ending
    // the test. A refresh may replace nodes, so look them up again after F5 instead of keeping the
    // pointer.
    QTreeWidgetItem *child(QTreeWidgetItem *parent, const QString &text)
    {
        for (int i = 0; i < parent->childCount(); ++i)
            if (parent->child(i)->text(0) == text)
                return parent->child(i);
        ADD_FAILURE() << "no node " << text.toStdString();
        return nullptr;
    }
    QStringList texts(QTreeWidgetItem *parent)
    {
        QStringList out;
        for (int i = 0; i < parent->childCount(); ++i)
            out << parent->child(i)->text(0);
        return out;
    }
    // A drive without a label shows no empty brackets.
    QString driveText(const QString &root, const QString &label)
    {
        // The closing slash goes: a root ending in "drives/hd/" with the label SYSTEM gives
        // "drives/hd [SYSTEM]", and the stick without a label ends in "drives/usb".
        return root.chopped(1) + (label.isEmpty() ? QString() : " [" + label + "]");
    }
    QTreeWidgetItem *hdNode() { return child(top(0), driveText(hd, "SYSTEM")); }
    QTreeWidgetItem *cdNode() { return child(top(0), driveText(cd, "JAZZ")); }
    // Gives a point in viewport coordinates, 4 pixels inside the item's left edge and so on its
    // label. Scrolling comes first because it moves the item's rectangle.
    QPoint on(QTreeWidgetItem *item)
    {
        tree()->scrollToItem(item);
        const QRect r = tree()->visualItemRect(item);
        return {r.left() + 4, r.center().y()};
    }
    void click(QTreeWidgetItem *item, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(tree()->viewport(), button, {}, on(item));
    }
    // Takes the visible entries, greyed ones included, and then closes the menu so that the next
    // click starts without one. No open menu gives an empty list.
    QStringList menuItems()
    {
        QStringList out;
        if (!form->shownOperationsMenu)
            return out;
        for (QAction *a : form->shownOperationsMenu->actions())
            if (a->isVisible())
                out << a->text();
        form->shownOperationsMenu->close();
        QCoreApplication::processEvents();
        return out;
    }
};

TEST_F(Tree, BuildsTheThreeBranchesOverTheDrives)
{
    open();
    ASSERT_EQ(tree()->topLevelItemCount(), 3);
    EXPECT_EQ(top(0)->text(0), "My Computer");
    EXPECT_EQ(top(1)->text(0), "My Playlists");
    EXPECT_EQ(top(2)->text(0), "My Media CDs");
    EXPECT_EQ(OrganisationTree::imageOf(top(0)), 2);
    EXPECT_EQ(OrganisationTree::imageOf(top(1)), 8);
    EXPECT_EQ(OrganisationTree::imageOf(top(2)), 7);
    EXPECT_EQ(tree()->currentItem(), top(0));
    EXPECT_TRUE(top(0)->isExpanded());
    EXPECT_FALSE(top(1)->isExpanded());
    EXPECT_FALSE(top(2)->isExpanded());

    // The drives stand in the order they were added, not by name: hd comes before cd.
    EXPECT_EQ(texts(top(0)), QStringList({driveText(hd, "SYSTEM"), driveText(cd, "JAZZ"), driveText(usb, ""),
                                          driveText(net, "share")}));
    // One picture per drive type in that same order: fixed 4, CD-ROM 5, removable 3, network 10.
    const int images[] = {4, 5, 3, 10};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(OrganisationTree::imageOf(top(0)->child(i)), images[i]) << i;
    // A stick counts as a catalogue drive beside the CD-ROM, and keeps its own picture.
    EXPECT_EQ(form->organisationTree().catalogueRoots(), QStringList({cd, usb}));
    // The first folder level is there, hidden folders left out, sorted
    // without regard to case.
    EXPECT_EQ(texts(hdNode()), QStringList({"apps", "music", "Zeta"}));
    EXPECT_EQ(OrganisationTree::imageOf(child(hdNode(), "music")), 0);
    // music does hold Jazz and rock on disk, but the look-ahead stops one level below the
    // collapsed drive.
    EXPECT_EQ(child(hdNode(), "music")->childCount(), 0);
    EXPECT_EQ(texts(top(1)), QStringList{"Mix"});
    EXPECT_EQ(OrganisationTree::imageOf(top(1)->child(0)), 11);
    // The poll has run once, off this thread: the Jazz disc is in the drive.
    ASSERT_EQ(top(2)->childCount(), 1);
    // The result reaches the tree through the event loop, so the picture is waited for. 13 is the
    // picture of a catalogue whose medium is in.
    EXPECT_TRUE(pumpUntil([&] { return OrganisationTree::imageOf(top(2)->child(0)) == 13; }));
    EXPECT_EQ(form->TimerMediaCD->interval(), 6000);
    EXPECT_TRUE(form->TimerMediaCD->isActive());
}

TEST_F(Tree, ExpandingBuildsOneLevelAheadAndCollapsingDropsIt)
{
    open();
    QTreeWidgetItem *drive = hdNode();
    // Opening the drive fills the folders below its own children, so music gets Jazz and rock
    // while rock stays empty until music is opened in turn.
    drive->setExpanded(true);
    QTreeWidgetItem *music = child(drive, "music");
    EXPECT_EQ(texts(music), QStringList({"Jazz", "rock"}));
    EXPECT_EQ(child(music, "rock")->childCount(), 0);
    music->setExpanded(true);
    EXPECT_EQ(OrganisationTree::imageOf(music), 1);
    EXPECT_EQ(texts(child(music, "rock")), QStringList{"live"});
    EXPECT_EQ(OrganisationTree::pathOf(child(music, "rock")), hd + "music/rock/");

    // Collapsing music takes "live" away from rock but keeps Jazz and rock themselves, as they are
    // the look-ahead of the drive, which is still open.
    music->setExpanded(false);
    EXPECT_EQ(OrganisationTree::imageOf(music), 0);
    EXPECT_EQ(child(music, "rock")->childCount(), 0);
    // music itself stays as the drive's first level, so the pointer is still good for the next
    // check; just its children are dropped.
    drive->setExpanded(false);
    EXPECT_EQ(music->childCount(), 0); // the second level is gone
    drive->setExpanded(true);
    EXPECT_EQ(texts(child(drive, "music")), QStringList({"Jazz", "rock"}));
}

TEST_F(Tree, FolderClicksChooseTheCurrentFolderAndFillTheFileList)
{
    open();
    hdNode()->setExpanded(true);
    QTreeWidgetItem *music = child(hdNode(), "music");
    click(music);
    EXPECT_EQ(form->state().currentFolder, hd + "music/");
    EXPECT_EQ(settingsValue("LastDir"), hd + "music/");
    EXPECT_EQ(form->LstMusicListAll->rowCount(), 3);
    EXPECT_EQ(form->state().playlist.list().fileListCount(), 3);
    // Ten characters are compared because the caption may be cut to the width of its label.
    EXPECT_TRUE(form->lblmycomputer->text().startsWith(hd.left(10)));

    // Clicking beside the node's label does nothing; My Computer does nothing.
    const QRect r = tree()->visualItemRect(child(hdNode(), "apps"));
    // 80 pixels from the left edge is beyond the short text "apps" but still on its row, so the
    // row alone must not count as a hit.
    QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 80, r.center().y()));
    EXPECT_EQ(form->state().currentFolder, hd + "music/");
    const int mode = form->state().listMode;
    click(top(0));
    EXPECT_EQ(form->state().currentFolder, hd + "music/");
    EXPECT_EQ(form->state().listMode, mode);
    click(top(0), Qt::RightButton);
    EXPECT_EQ(form->shownOperationsMenu, nullptr);
}

TEST_F(Tree, ListClicksShowPlaylistsAndMediaCds)
{
    open();
    // Both branches start collapsed; opening them puts their children on view for the clicks
    // below.
    top(1)->setExpanded(true);
    top(2)->setExpanded(true);
    click(top(1));
    EXPECT_EQ(form->state().listMode, ListModeAllPlaylists);
    click(top(2));
    EXPECT_EQ(form->state().listMode, ListModeAllMediaCds);
    click(child(top(1), "Mix"));
    EXPECT_EQ(form->state().listMode, ListModeSavedPlaylist);
    EXPECT_EQ(form->state().currentPlaylistName, "Mix");
    EXPECT_EQ(form->SelectedName->text(), "Mix");

    // The catalogue holds "/Albums/One/t.mp3" without a drive. Opened with the disc in, the line
    // is joined to the drive's root with a single slash, giving cd + "Albums/One/t.mp3".
    folder.write("drives/cd/Albums/One/t.mp3", "x");
    click(child(top(2), "Jazz"));
    EXPECT_EQ(form->state().listMode, ListModeMediaCd);
    EXPECT_EQ(form->state().playlist.list().paths(), QStringList{cd + "Albums/One/t.mp3"});
    EXPECT_EQ(form->SelectedName->text(), "Jazz");
}

// From the keyboard alone: the arrows only highlight a node, Return (or
// the keypad's Enter) opens it as a click does, and Ctrl+Ins then adds the
// folder opened.
TEST_F(Tree, ReturnOpensTheHighlightedNodeAndCtrlInsAddsThatFolder)
{
    open();
    // setFocus takes effect in the active window, so the window is made active first.
    QApplication::setActiveWindow(form.get());
    tree()->setFocus();
    tree()->setCurrentItem(top(0));
    const auto key = [this](Qt::Key k, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(tree(), k, mods); };
    key(Qt::Key_Down);  // the first drive
    key(Qt::Key_Right); // opens its branch
    key(Qt::Key_Right); // its first folder, "apps"
    key(Qt::Key_Down);  // "music"
    // The keys below start from this node, so a wrong one ends the test here instead of failing at
    // each later step.
    ASSERT_EQ(tree()->currentItem(), child(hdNode(), "music"));
    EXPECT_TRUE(form->state().currentFolder.isEmpty()) << "highlighting chooses nothing";
    key(Qt::Key_Return);
    EXPECT_EQ(form->state().currentFolder, hd + "music/");
    EXPECT_EQ(form->LstMusicListAll->rowCount(), 3);

    key(Qt::Key_Insert, Qt::ControlModifier);
    // The folder is added while events run, so the count is waited for. It comes to 3: a.mp3,
    // b.wav and d.mp3, as Jazz and rock hold no files.
    ASSERT_TRUE(pumpUntil([&] { return form->state().playlist.count() == 3; }, 10000));
    EXPECT_TRUE(form->state().playlist.list().paths().contains(hd + "music/a.mp3"));

    key(Qt::Key_Right); // opens "music"
    key(Qt::Key_Right); // "Jazz"
    key(Qt::Key_Down);  // "rock"
    // The keypad's key has its own code, Key_Enter, and carries the keypad modifier; a check for
    // Key_Return alone would miss it.
    key(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(form->state().currentFolder, hd + "music/rock/");
    top(1)->setExpanded(true);
    // Setting the current item just highlights it, like the arrows; the playlist is loaded by the
    // Return that follows.
    tree()->setCurrentItem(child(top(1), "Mix"));
    key(Qt::Key_Return);
    EXPECT_EQ(form->state().currentPlaylistName, "Mix");
    EXPECT_EQ(form->state().listMode, ListModeSavedPlaylist);
}

TEST_F(Tree, RightClicksOpenTheOperationsMenus)
{
    open();
    // A drive on a CD-ROM offers "Add New Media CD" and plays "This Drive".
    click(cdNode(), Qt::RightButton);
    EXPECT_EQ(form->state().currentFolder, cd);
    // Tag 1 marks the menu as opened from the tree; the side buttons below set 0.
    EXPECT_EQ(form->operationsMenuTag, 1);
    EXPECT_EQ(menuItems(), QStringList({"Add Selected Files.", "Add Directory", "Add Files.", "Add New Media CD",
                                        "Play This Drive", "Play Selected"}));

    // So does a stick, with its own picture.
    click(child(top(0), driveText(usb, "")), Qt::RightButton);
    EXPECT_TRUE(menuItems().contains("Add New Media CD"));

    hdNode()->setExpanded(true);
    click(child(hdNode(), "music"), Qt::RightButton);
    EXPECT_EQ(menuItems(),
              QStringList({"Add Selected Files.", "Add Directory", "Add Files.", "Play This Folder", "Play Selected"}));
    // menuItems lists greyed entries too, so what is enabled is asked of the actions themselves.
    // No file row has been selected in this test.
    EXPECT_FALSE(form->mnuAdd_File->isEnabled());
    EXPECT_FALSE(form->mnuPlaySelectedTemp->isEnabled());
    EXPECT_TRUE(form->mnuAdd_Files->isEnabled());

    top(1)->setExpanded(true);
    click(child(top(1), "Mix"), Qt::RightButton);
    EXPECT_EQ(form->state().currentPlaylistName, "Mix");
    EXPECT_EQ(menuItems(), QStringList({"New Playlist", "Delete Playlist", "Rename Playlist",
                                        "Display All Saved Playlists", "Import a Playlist File"}));

    top(2)->setExpanded(true);
    click(child(top(2), "Jazz"), Qt::RightButton);
    EXPECT_TRUE(form->treeSelectionIsMediaCd());
    EXPECT_EQ(menuItems(),
              QStringList({"Add New Media CD", "Remove Media CD", "Rename Media CD", "Display All Media CDs"}));

    // The side buttons: tag 0, and never "Add New Media CD" in the add menu.
    emit form->cmdMyComputer->mouseDown(Qt::LeftButton, {}, {});
    EXPECT_EQ(form->operationsMenuTag, 0);
    // The wording differs from the tree's menu: "Play This Drive." has a full stop, and it appears
    // although the folder last chosen is music and not a drive.
    EXPECT_EQ(menuItems(),
              QStringList({"Add Selected Files.", "Add Directory", "Add Files.", "Play This Drive.", "Play Selected"}));
    emit form->picMP3CD->mouseDown(Qt::RightButton, {}, {});
    // The same four entries as a right click on Jazz gives, here with nothing but the count
    // checked.
    EXPECT_EQ(menuItems().size(), 4);
    emit form->cmdPlaylists->mouseDown(Qt::LeftButton, {}, {});
    EXPECT_EQ(menuItems().first(), "New Playlist");
}

TEST_F(Tree, RemoveFromTheMenuEmptiesTheBranchAndTheCaption)
{
    open();
    top(2)->setExpanded(true);
    click(child(top(2), "Jazz"));
    // Answers the question that removal asks; it must be queued before the action is triggered.
    prompts.answers = {Prompts::Answer::Yes};
    form->RemoveMediaCD->trigger();
    EXPECT_EQ(top(2)->childCount(), 0);
    // The branch keeps its expanded state even with no children left.
    EXPECT_TRUE(top(2)->isExpanded());
    EXPECT_EQ(form->SelectedName->text(), "<none>");
    form->SavePlaylist->trigger();
    // With the catalogue gone there is still no playlist to save, so Save answers with a message.
    EXPECT_EQ(prompts.messages().last(), "Can't Save or not in Media CD Mode.");
}

TEST_F(Tree, F5RebuildsOnlyTheSelectedBranch)
{
    open();
    top(2)->setExpanded(true);
    // Both files appear behind the tree's back, one for each list branch, so it shows which of the
    // two F5 reads again.
    folder.write("Media CDs/Blues.mcd");
    folder.write("Playlists/New.m3u");
    click(child(top(2), "Jazz"));
    QTest::keyClick(tree(), Qt::Key_F5);
    EXPECT_EQ(texts(top(2)), QStringList({"Blues", "Jazz"}));
    // The rebuilt node gets its picture from a new poll, so it is waited for again.
    EXPECT_TRUE(pumpUntil([&] { return OrganisationTree::imageOf(child(top(2), "Jazz")) == 13; }));
    EXPECT_EQ(texts(top(1)), QStringList{"Mix"});

    tree()->setCurrentItem(top(1));
    QTest::keyClick(tree(), Qt::Key_F5);
    EXPECT_EQ(texts(top(1)), QStringList({"Mix", "New"}));
    EXPECT_TRUE(top(1)->isExpanded());

    volumes.add(folder.path() + "drives/late", DriveType::Fixed, "LATE");
    tree()->setCurrentItem(hdNode());
    QTest::keyClick(tree(), Qt::Key_F5);
    // The four drives of the fixture and the late one. F5 on a drive node rebuilds the whole My
    // Computer branch, so hdNode() is looked up afresh below.
    EXPECT_EQ(top(0)->childCount(), 5);
    EXPECT_EQ(texts(hdNode()), QStringList({"apps", "music", "Zeta"})); // look-ahead rebuilt
}

// The picture that tells whether a catalogue's medium is in is heard too.
TEST_F(Tree, ScreenReadersHearWhetherACataloguesMediumIsIn)
{
    open();
    top(2)->setExpanded(true);
    // Searches the view's cells on each call, since F5 may have replaced the one found before. A
    // missing cell gives a text that matches neither expected description and shows in the failure
    // output.
    const auto heard = [this]() -> QString {
        QAccessibleInterface *view = QAccessible::queryAccessibleInterface(tree());
        for (int i = 0; i < view->childCount(); ++i)
            if (QAccessibleInterface *cell = view->child(i); cell && cell->text(QAccessible::Name) == "Jazz")
                return cell->text(QAccessible::Description);
        return "no Jazz";
    };
    EXPECT_TRUE(pumpUntil([&] { return heard() == "Medium inserted"; })) << heard().toStdString();
    volumes.eject(cd);
    // F5 asks the drives again at once; without it the change would wait for the timer, which runs
    // at 6000 ms.
    tree()->setCurrentItem(child(top(2), "Jazz"));
    QTest::keyClick(tree(), Qt::Key_F5);
    EXPECT_TRUE(pumpUntil([&] { return heard() == "Medium not inserted"; })) << heard().toStdString();
}

TEST_F(Tree, DroppingFileRowsOnAPlaylistAppendsTheirPaths)
{
    open();
    hdNode()->setExpanded(true);
    click(child(hdNode(), "music"));
    top(1)->setExpanded(true);
    QTableWidget *files = form->LstMusicListAll;
    ASSERT_EQ(files->rowCount(), 3);
    files->selectAll();
    // Taken before the drop, so the playlist is compared with the list as it was when dragged.
    const QStringList dropped = form->state().playlist.list().fileListPaths();
    // The table of files is the one accepted source here; the playlist's table and the tree itself
    // are refused.
    EXPECT_TRUE(form->MyTreeDragOver(files));
    EXPECT_FALSE(form->MyTreeDragOver(form->LstMusicList));
    EXPECT_FALSE(form->MyTreeDragOver(tree()));

    form->MyTreeDragDrop(files, on(child(top(1), "Mix")));
    // The old line stays first and the three dropped paths follow it, four lines in all; the rows
    // stay selected afterwards.
    EXPECT_EQ(readSavedPlaylist(form->state(), "Mix"), QStringList({"/old.mp3"}) + dropped);
    EXPECT_EQ(files->selectionModel()->selectedRows().size(), 3);

    form->MyTreeDragDrop(files, on(child(hdNode(), "music")));
    EXPECT_EQ(prompts.messages().last(), "Can't Add Files Here.");
    // Still four: the refused drop on a folder has written nothing to the playlist.
    EXPECT_EQ(readSavedPlaylist(form->state(), "Mix").size(), 4);

    // A playlist whose file has gone: nothing, and no message.
    QFile::remove(folder.path() + "Playlists/Mix.m3u");
    const int messages = int(prompts.messages().size());
    form->MyTreeDragDrop(files, on(child(top(1), "Mix")));
    EXPECT_EQ(prompts.messages().size(), messages);
    EXPECT_FALSE(QFile::exists(folder.path() + "Playlists/Mix.m3u"));
}

TEST_F(Tree, HoverTextsOnTheMessageLine)
{
    open();
    top(1)->setExpanded(true);
    top(2)->setExpanded(true);
    const struct {
        QTreeWidgetItem *item;
        const char *text;
    } cases[] = {
        {top(1), "Click to Display All Saved Playlists."},
        {child(top(1), "Mix"), "Click to Display \"Mix\" Playlists."},
        {top(2), "Click to Display All Media CDs."},
        {child(top(2), "Jazz"), "Click to Display \"Jazz\" Media."},
        {top(0), ""},
        {hdNode(), ""},
    };
    for (const auto &c : cases) {
        // A leftover text is set before each move, so an expected empty line proves that it was
        // cleared and not merely never filled.
        form->setMessage("stale");
        QTest::mouseMove(tree()->viewport(), on(c.item));
        // The handler is also called directly, so the check does not hang on when the mouse event
        // is delivered.
        form->MyTreeMouseMove(on(c.item));
        EXPECT_EQ(form->lblMessage->text(), QString::fromUtf8(c.text)) << c.text;
    }
    form->setMessage("stale");
    // Two pixels above the lower edge, below the last node: a move over empty space clears the
    // line too.
    form->MyTreeMouseMove(QPoint(5, tree()->viewport()->height() - 2));
    EXPECT_EQ(form->lblMessage->text(), "");
}

TEST_F(Tree, ExpansionStatesAndNewPlaylistsReachTheTree)
{
    {
        // The block ends this IniFile before open() reads the same file.
        IniFile ini(folder.path() + "tarvo.ini");
        ini.writeBool("Settings", "Tree_SavedPls_State", true);
        ini.writeBool("Settings", "Tree_MediaCD_State", false);
    }
    open();
    EXPECT_TRUE(top(1)->isExpanded());
    EXPECT_FALSE(top(2)->isExpanded());
    // Both states are turned round from what the file held, so the values read back after the exit
    // must come from the tree.
    top(2)->setExpanded(true);
    top(1)->setExpanded(false);
    form->ToolbarExitClick();
    EXPECT_EQ(settingsValue("Tree_SavedPls_State"), "0");
    EXPECT_EQ(settingsValue("Tree_MediaCD_State"), "1");

    prompts.inputs = {QStringLiteral("Brand New")};
    form->mnuNewPls->trigger();
    // The new playlist's node is not just added but made current, so the menu actions that follow
    // would apply to it.
    EXPECT_EQ(tree()->currentItem()->text(0), "Brand New");
    EXPECT_TRUE(form->treeSelectionIsPlaylist());
}

TEST_F(Tree, TheStartRestoresAMediaCdFromTheDiscInTheDrive)
{
    folder.write("drives/cd/Albums/One/t.mp3", "x");
    {
        IniFile ini(folder.path() + "tarvo.ini");
        // Mode 1 with a name is what an exit in media CD mode stores, as the end of this test
        // checks.
        ini.writeInteger("Settings", "PlaylistMode", 1);
        ini.writeString("Settings", "playlist_name", "Jazz");
    }
    open();
    EXPECT_EQ(form->state().listMode, ListModeMediaCd);
    EXPECT_EQ(form->state().playlist.list().paths(), QStringList{cd + "Albums/One/t.mp3"});
    EXPECT_EQ(form->SelectedName->text(), "Jazz");
    // Errors are collected by the fixture instead of stopping the test, so a quiet start has to be
    // asked for.
    EXPECT_TRUE(errors.isEmpty());
    form->ToolbarExitClick();
    EXPECT_EQ(settingsValue("PlaylistMode"), "1");
    EXPECT_EQ(settingsValue("playlist_name"), "Jazz");
}

TEST_F(Tree, TheSelectionCaptionIsCutToThePanel)
{
    open();
    const QString longName = QString(200, u'W');
    folder.write("Playlists/" + longName + ".m3u");
    // Loaded directly and not through a click: the file was written after open(), and the tree has
    // not been refreshed.
    loadPlaylist(form->state(), longName);
    const QString shown = form->SelectedName->text();
    const QFontMetrics metrics(form->SelectedName->font());
    // The caption must be the longest beginning that fits: it is at most 290 pixels wide, and one
    // more character would go past that.
    EXPECT_TRUE(longName.startsWith(shown));
    EXPECT_LE(metrics.horizontalAdvance(shown), 290);
    EXPECT_GT(metrics.horizontalAdvance(longName.left(shown.size() + 1)), 290);
}

TEST_F(Tree, TheFolderCaptionIsCutToItsLabel)
{
    const QString wideName = QString(60, u'W');
    // Made before open(), so that the tree finds it when Zeta's level is read.
    folder.mkdir("drives/hd/Zeta/" + wideName);
    open();
    hdNode()->setExpanded(true);
    QTreeWidgetItem *zeta = child(hdNode(), "Zeta");
    zeta->setExpanded(true);
    click(child(zeta, wideName));
    const QString path = hd + "Zeta/" + wideName + "/";
    // The state keeps the full path; the cut concerns the label alone.
    ASSERT_EQ(form->state().currentFolder, path);
    const QString shown = form->lblmycomputer->text();
    const QFontMetrics metrics(form->lblmycomputer->font());
    // Makes sure that the path is too wide for the label with the font in use; otherwise the
    // checks below would prove nothing about cutting.
    ASSERT_GT(metrics.horizontalAdvance(path), 280);
    EXPECT_TRUE(path.startsWith(shown));
    EXPECT_LE(metrics.horizontalAdvance(shown), 280);
    EXPECT_GT(metrics.horizontalAdvance(path.left(shown.size() + 1)), 280);
}

} // namespace
