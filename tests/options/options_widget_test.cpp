/*
 * Tests the Options dialog against a temporary program folder, scripted answers to its prompts and
 * a host whose settings load is only counted. Most checks follow one path: an ini file is written,
 * open() builds the dialog from it, controls are changed, apply() or OK writes the file, and
 * stored() reads it back. showOptions() loads the file again, so edits that were not applied are
 * lost there. Resource tables, plug-ins and playlists must be in place before open(). The last
 * test uses real dialogs instead, to check which window owns them.
 */
#include "core/app_state.h"
#include "core/error_report.h"
#include "core/ini_file.h"
#include "mainwindow/artwork.h"
#include "mainwindow/cool_combo_box.h"
#include "options/options.h"
#include "options/shortcuts.h"
#include "options/test_plugins.h"
#include "pluginhost/export_plugins.h"
#include "platform/atomic_file.h"
#include "platform/errors.h"
#include "platform/qt_prompts.h"
#include "scripted_prompts.h"
#include "test_folder.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace tarvo;
using namespace tarvo::testing;

namespace {

// Holds everything the dialog reaches through its host: the state with small resource tables, the
// prompts and the export plug-ins. A test changes these first and then calls open(), since the
// dialog fills its controls while it is built.
class OptionsDialog : public ::testing::Test {
protected:
    OptionsDialog()
    {
        state.prompts = &prompts;
        state.paths = ProgramPaths::forFolder(program.path());
        state.lang.setDefaults();
        ResourceTables &r = state.resources;
        // The player lists are matched by position, as are the file types and their labels: "NAD"
        // goes with "NAD*.EXE", and "XM" with "Module (XM)". playerLocations below has one entry
        // for each player.
        r.playerNames = {"WinAMP", "Sonique", "NAD"};
        r.playerExecutables = {"Winamp.exe", "Sonique.exe", "NAD*.EXE"};
        r.fileTypes = {"MP3", "WAV", "XM"};
        r.fileTypeLabels = {"MPEG Layer III (MP3)", "Wave (WAV)", "Module (XM)"};
        r.author = "Resource Author";
        r.pluginInfo = {"first line", "second line"};
        state.settings.playerLocations = {"", "", ""};
    }

    // Builds a new dialog. A null array writes nothing, so without an argument the ini file stays
    // as it is, or missing. A second call destroys the earlier dialog, and references to it must
    // not be used afterwards.
    TfrmOptions &open(const QByteArray &ini = QByteArray())
    {
        if (!ini.isNull())
            program.write("tarvo.ini", ini);
        OptionsHost host;
        host.state = &state;
        // Stands in for the main window's settings load: it counts the call and then runs the
        // test's hook, if one is set.
        host.settingsLoad = [this] {
            ++settingsLoads;
            if (duringSettingsLoad)
                duringSettingsLoad();
        };
        host.versionCaption = [] { return QStringLiteral("v. 2.03"); };
        host.exportPlugins = &exports;
        host.trayIcons = artwork::trayIcons();
        dialog = std::make_unique<TfrmOptions>(host);
        return *dialog;
    }

    // Reads from the file, not from the dialog. A missing key gives nullopt and an empty value
    // gives an empty string, so the two can be told apart.
    std::optional<QString> stored(const char *section, const char *key) const
    {
        return IniFile(state.paths.settingsFile).document().value(section, key);
    }

    static void click(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, 5)); }

    TestFolder program;
    ScriptedPrompts prompts;
    AppState state;
    ExportPlugins exports;
    int settingsLoads = 0;
    std::function<void()> duringSettingsLoad; // what the main window's settings load does
    // Declared last and so destroyed first, while the state, prompts and plug-ins it points to
    // still exist.
    std::unique_ptr<TfrmOptions> dialog;
};

// One key with the text expected in the file. Values are compared as text, so colours stand in
// decimal: 8388608 is 0x800000 and 16777088 is 0xFFFF80. Players and file types serve as keys
// under their own names.
struct Stored {
    const char *section;
    const char *key;
    const char *value;
};

// Every key the dialog writes, with the values it writes for a missing file.
const Stored kDefaults[] = {
    {"Settings", "WinAMP", ""},
    {"Settings", "Sonique", ""},
    {"Settings", "NAD", ""},
    {"Settings", "MainBackColor", "8388608"},
    {"Settings", "MainForeColor", "16777215"},
    {"Settings", "PanelColor", "12615680"},
    {"Settings", "PanelBorderColor", "0"},
    {"Settings", "MiscBackColorOn", "10485760"},
    {"Settings", "MiscBackColorOff", "4194304"},
    {"Settings", "MiscForeColorOn", "16777088"},
    {"Settings", "MiscForeColorOff", "12615680"},
    {"Settings", "back_image", ""},
    {"Settings", "back_image_type", "0"},
    {"Settings", "pls_font_size", "7"},
    {"Settings", "EnhancedWinamp", "1"},
    {"Settings", "EnhancedNAD", "1"},
    {"Settings", "underscore_with_space", "1"},
    {"Settings", "%20_with_space", "1"},
    {"Settings", "dot_with_space", "1"},
    {"Settings", "ShowFileExtension", "1"},
    {"Settings", "remove_brackets", "1"},
    {"Settings", "verify_on_startup", "1"},
    {"Settings", "show_in", "0"},
    {"Settings", "system_tray_icon", "0"},
    {"Settings", "drag_n_drop", "0"},
    {"Settings", "drag_n_drop_rnd", "0"},
    {"Settings", "add_playlist_type", "1"},
    {"Settings", "search_type", "1"},
    {"Settings", "sort_type", "1"},
    {"Advanced", "RandomizeTimes", "1"},
    {"Advanced", "MP3", "1"},
    {"Advanced", "WAV", "1"},
    {"Advanced", "XM", "1"},
    {"Advanced", "Double_Click", "1"},
    {"AutoPlaylister", "enabled", "0"},
    {"AutoPlaylister", "dir", ""},
    {"AutoPlaylister", "enqueue", "0"},
    {"AutoPlaylister", "add_curr_playlist", "0"},
    {"AutoPlaylister", "add_saved_playlist", "0"},
    {"AutoPlaylister", "saved_playlist", ""},
};

} // namespace

TEST_F(OptionsDialog, IsAToolWindowWithItsPagesInTheTree)
{
    TfrmOptions &d = open();
    EXPECT_EQ(d.windowTitle(), "Tarvo Options");
    EXPECT_EQ(d.size(), QSize(546, 439));
    EXPECT_FALSE(d.isModal());
    EXPECT_TRUE(d.windowFlags() & Qt::Tool);

    QTreeWidget *tree = d.OptionsTree;
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    QStringList names;
    // Flattens the tree into one list in display order, with "- " marking a child, so one
    // comparison covers names, order and nesting.
    for (int t = 0; t < 2; ++t) {
        names << tree->topLevelItem(t)->text(0);
        EXPECT_TRUE(tree->topLevelItem(t)->isExpanded());
        for (int c = 0; c < tree->topLevelItem(t)->childCount(); ++c)
            names << "- " + tree->topLevelItem(t)->child(c)->text(0);
    }
    EXPECT_EQ(names, QStringList({"Tarvo Options", "- Media Players", "- User Interface Settings",
                                  "- Preferences", "- Advanced I", "- Advanced II", "- Auto Playlister",
                                  "Plugins", "- Resource", "- Export"}));
    EXPECT_EQ(d.currentPage(), d.GroupBox_MP3_Players);

    // A page node shows its page in the page area; a top node changes nothing.
    tree->setCurrentItem(tree->topLevelItem(0)->child(2));
    EXPECT_EQ(d.currentPage(), d.GroupBoxPreferences);
    EXPECT_EQ(d.GroupBoxPreferences->geometry(), QRect(185, 8, 352, 388));
    tree->setCurrentItem(tree->topLevelItem(1));
    // Still the Preferences page, because the Plugins node has no page of its own.
    EXPECT_EQ(d.currentPage(), d.GroupBoxPreferences);
    tree->setCurrentItem(tree->topLevelItem(1)->child(1));
    EXPECT_EQ(d.currentPage(), d.GroupBoxPlugins);
}

TEST_F(OptionsDialog, MissingFileShowsTheDefaultsAndApplyWritesThemAll)
{
    // The null array leaves the ini file missing, so every control has to fall back on its
    // default.
    TfrmOptions &d = open(QByteArray());
    EXPECT_EQ(d.BackColor->colour(), 0x800000u);
    EXPECT_EQ(d.MiscForeColorOn->colour(), 0xFFFF80u);
    EXPECT_EQ(d.FontSize->text(), "7");
    EXPECT_EQ(d.RandomizeTimes->text(), "1");
    EXPECT_TRUE(d.rdoPlay->isChecked());
    EXPECT_TRUE(d.rdoAtBottom->isChecked());
    EXPECT_TRUE(d.rdoShowTaskBar->isChecked());
    EXPECT_TRUE(d.rdoTilled->isChecked());
    EXPECT_TRUE(d.chkShowExtension->checked());
    EXPECT_FALSE(d.chkDragNDrop_Rnd->checked());
    EXPECT_TRUE(d.chkSearchFileName->checked());
    EXPECT_FALSE(d.chkSearchFullPath->checked());
    for (int i = 0; i < d.lstExtensions->count(); ++i)
        EXPECT_EQ(d.lstExtensions->item(i)->checkState(), Qt::Checked);

    d.apply();
    EXPECT_EQ(settingsLoads, 1);
    // A missing key reads as nullopt and fails the comparison, even where the expected value is
    // empty.
    for (const Stored &s : kDefaults)
        EXPECT_EQ(stored(s.section, s.key), QString::fromUtf8(s.value)) << s.section << "/" << s.key;
}

TEST_F(OptionsDialog, ApplyWithoutChangesRewritesEveryKeyWithItsValue)
{
    // The picture file has to exist: a path to no file loads as empty, and apply() would then lose
    // it.
    const QString winamp = program.write("bin/winamp", "#");
    const QString picture = program.write("back.bmp", "BM");
    const QByteArray ini = "[Settings]\r\nWinAMP=" + winamp.toUtf8() +
                           "\r\nMainBackColor=0x000080\r\nPanelBorderColor=255\r\n"
                           "back_image=" + picture.toUtf8() + "\r\nback_image_type=1\r\n"
                           "pls_font_size=9\r\nEnhancedNAD=0\r\nShowFileExtension=0\r\nshow_in=2\r\n"
                           "system_tray_icon=4\r\ndrag_n_drop=2\r\nsearch_type=0\r\nsort_type=0\r\n"
                           "add_playlist_type=0\r\nSelectedPlayer=0\r\nLastDir=/music/\r\n"
                           "[Advanced]\r\nWAV=0\r\nDouble_Click=3\r\nRandomizeTimes=4\r\n"
                           "[AutoPlaylister]\r\nenabled=1\r\ndir=/downloads\r\nadd_saved_playlist=1\r\n"
                           "saved_playlist=rock\r\n";
    // The ini names "rock" and the file is Rock.m3u. The choice is found regardless of case and
    // written back in the file's spelling.
    program.write("Playlists/Rock.m3u", "");
    TfrmOptions &d = open(ini);
    d.showOptions();
    d.apply();
    EXPECT_EQ(settingsLoads, 1);

    // Values come back in the dialog's own form, so 0x000080 is rewritten as 128. SelectedPlayer
    // and LastDir do not belong to the dialog and must survive the rewrite.
    const Stored expected[] = {
        {"Settings", "MainBackColor", "128"},
        {"Settings", "PanelBorderColor", "255"},
        {"Settings", "back_image_type", "1"},
        {"Settings", "pls_font_size", "9"},
        {"Settings", "EnhancedNAD", "0"},
        {"Settings", "ShowFileExtension", "0"},
        {"Settings", "show_in", "2"},
        {"Settings", "system_tray_icon", "4"},
        {"Settings", "drag_n_drop", "2"},
        {"Settings", "search_type", "0"},
        {"Settings", "sort_type", "0"},
        {"Settings", "add_playlist_type", "0"},
        {"Settings", "SelectedPlayer", "0"},
        {"Settings", "LastDir", "/music/"},
        {"Advanced", "WAV", "0"},
        {"Advanced", "MP3", "1"},
        {"Advanced", "Double_Click", "3"},
        {"Advanced", "RandomizeTimes", "4"},
        {"AutoPlaylister", "enabled", "1"},
        {"AutoPlaylister", "dir", "/downloads"},
        {"AutoPlaylister", "add_saved_playlist", "1"},
        {"AutoPlaylister", "saved_playlist", "Rock"},
    };
    EXPECT_EQ(stored("Settings", "WinAMP"), winamp);
    EXPECT_EQ(stored("Settings", "back_image"), picture);
    for (const Stored &s : expected)
        EXPECT_EQ(stored(s.section, s.key), QString::fromUtf8(s.value)) << s.key;
    // Every key of the dialog is in the file.
    for (const Stored &s : kDefaults)
        EXPECT_TRUE(stored(s.section, s.key).has_value()) << s.key;
}

TEST_F(OptionsDialog, RestoreDefaultsThenCancelChangesNothing)
{
    const QByteArray ini = "[Settings]\r\nMainBackColor=255\r\nMiscForeColorOff=65280\r\npls_font_size=11\r\n";
    TfrmOptions &d = open(ini);
    d.showOptions();
    // Changes only the colour controls. The file and the running settings stay untouched until
    // Apply or OK.
    d.cmdRestoreDefaultsClick();
    EXPECT_EQ(d.BackColor->colour(), 0x800000u);
    EXPECT_EQ(d.MiscForeColorOff->colour(), 0xC08000u);
    EXPECT_EQ(d.FontSize->text(), "11"); // colours only
    d.cmdCancelClick();
    EXPECT_FALSE(d.isVisible());
    // The file must be the same byte for byte, not merely equal in its values.
    EXPECT_EQ(program.read("tarvo.ini"), ini);
    EXPECT_EQ(settingsLoads, 0);

    // The next Show reloads the file; OK writes and closes.
    d.showOptions();
    // The restored default is gone: Show has read 255 from the file again.
    EXPECT_EQ(d.BackColor->colour(), 255u);
    d.cmdRestoreDefaultsClick();
    d.cmdOKClick();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(settingsLoads, 1);
    EXPECT_EQ(stored("Settings", "MainBackColor"), "8388608");
}

TEST_F(OptionsDialog, WholeNumberBoxesKeepWholeNumbers)
{
    TfrmOptions &d = open();
    const struct {
        const char *typed;
        const char *font;
        const char *randomize;
    } cases[] = {
        {"12", "12", "12"}, {"abc", "7", "1"}, {"", "7", "1"},
        {"3x", "7", "1"},   {"-2", "-2", "-2"}, {"99999999999", "7", "1"},
    };
    // Each text goes into both boxes, whose defaults are 7 and 1. "3x" is not read as 3 but falls
    // back, a negative number is kept, and 99999999999 falls back because it does not fit a 32-bit
    // integer.
    for (const auto &c : cases) {
        d.FontSize->setText(QString::fromUtf8(c.typed));
        d.RandomizeTimes->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(d.FontSize->text(), c.font) << c.typed;
        EXPECT_EQ(d.RandomizeTimes->text(), c.randomize) << c.typed;
    }
    // Typed key by key: the box never holds anything but a number.
    d.FontSize->clear();
    EXPECT_EQ(d.FontSize->text(), "7");
    d.FontSize->selectAll();
    // The fallback replaces the whole text while typing goes on: "1", then "1q" becomes "7" with
    // the cursor behind it, and "4" makes 74.
    QTest::keyClicks(d.FontSize, "1q4"); // "1q" turns into 7 at once, then 4 follows
    EXPECT_EQ(d.FontSize->text(), "74");
    d.FontSize->selectAll();
    QTest::keyClicks(d.FontSize, "14");
    EXPECT_EQ(d.FontSize->text(), "14");

    // A stored text that is no number shows as the default.
    program.write("tarvo.ini", "[Settings]\r\npls_font_size=big\r\n[Advanced]\r\nRandomizeTimes=x\r\n");
    d.load();
    EXPECT_EQ(d.FontSize->text(), "7");
    EXPECT_EQ(d.RandomizeTimes->text(), "1");
}

TEST_F(OptionsDialog, AutoPlaylisterEnableRule)
{
    // The saved playlist tick is set in the file, so the playlist box becomes available as soon as
    // the main tick is on.
    TfrmOptions &d = open("[AutoPlaylister]\r\nenabled=0\r\nadd_saved_playlist=1\r\n");
    d.showOptions();
    const QList<QWidget *> ruled = {d.lblDir, d.txtAutoPlaylister, d.cmdAutoPlaylister, d.lblTakeAction,
                                    d.chkEnqueue, d.chkAddCurrPlaylist, d.chkAddSavedPlaylist,
                                    d.cmbPlaylists};
    EXPECT_FALSE(d.chkEnableAutoPlayliser->checked());
    for (QWidget *w : ruled)
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();

    click(d.chkEnableAutoPlayliser);
    EXPECT_TRUE(d.chkEnableAutoPlayliser->checked());
    for (QWidget *w : ruled)
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();

    click(d.chkAddSavedPlaylist); // unticked: the list goes grey
    EXPECT_FALSE(d.chkAddSavedPlaylist->checked());
    EXPECT_FALSE(d.cmbPlaylists->isEnabled());
    // Switching the main tick off and on again must not wake the playlist box, which also needs
    // the saved playlist tick.
    click(d.chkEnableAutoPlayliser);
    click(d.chkEnableAutoPlayliser);
    EXPECT_FALSE(d.cmbPlaylists->isEnabled());
    click(d.chkAddSavedPlaylist);
    EXPECT_TRUE(d.cmbPlaylists->isEnabled());

    // The saved playlist tick is on at this point, yet the main tick alone turns the whole group
    // off.
    click(d.chkEnableAutoPlayliser);
    for (QWidget *w : ruled)
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
}

TEST_F(OptionsDialog, PairsStayOppositeAndRadioGroupsKeepUnknownNumbers)
{
    // The three numbers name no existing choice, so their radio groups start with nothing
    // selected.
    TfrmOptions &d = open("[Settings]\r\ndrag_n_drop=7\r\nshow_in=5\r\n[Advanced]\r\nDouble_Click=5\r\n");
    // In each pair the first box is ticked by default. Clicking either box flips both, even the
    // one already ticked: clicking the ticked second box brings back the first. Each round ends
    // with the second box ticked, which is stored as 0.
    for (auto [first, second] : {std::pair{d.chkSearchFileName, d.chkSearchFullPath},
                                 std::pair{d.chkSortFileName, d.chkSortFullPath},
                                 std::pair{d.chkAddPlaylistContents, d.chkAddPlaylist}}) {
        EXPECT_TRUE(first->checked());
        click(second);
        EXPECT_TRUE(second->checked());
        EXPECT_FALSE(first->checked());
        click(second);
        EXPECT_TRUE(first->checked());
        click(first);
        EXPECT_FALSE(first->checked());
        EXPECT_TRUE(second->checked());
    }
    // QButtonGroup reports -1 when no button is checked.
    EXPECT_EQ(d.rdoAtBottom->group()->checkedId(), -1);
    EXPECT_EQ(d.rdoPlay->group()->checkedId(), -1);
    d.apply();
    EXPECT_EQ(stored("Settings", "search_type"), "0");
    EXPECT_EQ(stored("Settings", "add_playlist_type"), "0");
    // No choice: nothing written, but the drop position writes 0.
    EXPECT_EQ(stored("Advanced", "Double_Click"), "5");
    EXPECT_EQ(stored("Settings", "show_in"), "5");
    EXPECT_EQ(stored("Settings", "drag_n_drop"), "0");
}

TEST_F(OptionsDialog, PlayerLocationsAreLiveOnlyForExistingFiles)
{
    const QString nad = program.write("bin/nad", "#");
    const QString winamp = program.write("bin/winamp", "#");
    TfrmOptions &d = open("[Settings]\r\nNAD=" + nad.toUtf8() + "\r\n");
    d.showOptions();
    // Loading fills the live locations in player order, with an empty text for a player that has
    // no key in the file.
    EXPECT_EQ(state.settings.playerLocations, QStringList({"", "", nad}));
    EXPECT_EQ(d.lstMP3Players->currentRow(), 0);
    EXPECT_EQ(d.lblSpecify->text(), "Please specify the location of WinAMP.");
    // The filter joins the player's name with its executable pattern from the same position of the
    // resource lists.
    EXPECT_EQ(d.browseFilter(), "WinAMP MP3 Player (Winamp.exe);;All Files (*)");

    d.lstMP3Players->setCurrentRow(2);
    EXPECT_EQ(d.txtLocation->text(), nad);
    EXPECT_EQ(d.browseFilter(), "NAD MP3 Player (NAD*.EXE);;All Files (*)");

    // Typing: a path that is no file is not taken over; a file is, at once.
    d.lstMP3Players->setCurrentRow(0);
    d.txtLocation->setFocus();
    // This path exists but is a folder, so the setting stays empty. The keys typed next extend it
    // to the file, which is taken over.
    QTest::keyClicks(d.txtLocation, program.path() + "bin");
    EXPECT_EQ(state.settings.playerLocations.value(0), "");
    QTest::keyClicks(d.txtLocation, "/winamp");
    EXPECT_EQ(state.settings.playerLocations.value(0), winamp);

    // Browsing: a cancelled or missing choice changes nothing.
    d.lstMP3Players->setCurrentRow(1);
    // Each browse uses up one answer: a cancelled dialog, a path to no file, then an existing
    // file.
    prompts.openFileAnswers = {{}, {program.path() + "bin/gone"}, {nad}};
    d.cmdBrowseClick();
    d.cmdBrowseClick();
    EXPECT_EQ(d.txtLocation->text(), "");
    EXPECT_EQ(state.settings.playerLocations.value(1), "");
    d.cmdBrowseClick();
    EXPECT_EQ(d.txtLocation->text(), nad);
    EXPECT_EQ(state.settings.playerLocations.value(1), nad);

    // Until Apply the file keeps the old values; Cancel and Show forget them.
    EXPECT_EQ(stored("Settings", "Sonique"), std::nullopt);
    // The browsed location was already live. Cancel followed by Show goes back to the file, where
    // only NAD has one.
    d.cmdCancelClick();
    d.showOptions();
    EXPECT_EQ(state.settings.playerLocations, QStringList({"", "", nad}));

    d.lstMP3Players->setCurrentRow(1);
    prompts.openFileAnswers = {{nad}};
    d.cmdBrowseClick();
    d.apply();
    EXPECT_EQ(stored("Settings", "Sonique"), nad);
}

TEST_F(OptionsDialog, NoPlayersLeavesTheLocationDisabled)
{
    // Cleared before open(), because the dialog takes the player list when it is built.
    state.resources.playerNames.clear();
    TfrmOptions &d = open();
    d.showOptions();
    EXPECT_FALSE(d.txtLocation->isEnabled());
    EXPECT_FALSE(d.cmdBrowse->isEnabled());
    EXPECT_FALSE(d.lblSpecify->isEnabled());
}

TEST_F(OptionsDialog, ColoursPicturesAndTrayIcon)
{
    // The picture does not exist, so its box starts empty, while the colour is taken as it stands.
    TfrmOptions &d = open("[Settings]\r\nback_image=/no/such/picture.bmp\r\nPanelColor=42\r\n");
    EXPECT_EQ(d.txtBackgroundImage->text(), "");

    // The first answer is a cancelled colour dialog and leaves 42 in place; only the second
    // changes the sample.
    prompts.colourAnswers = {std::nullopt, 0x123456u};
    // The sample asks for a colour on the button's release, so no press has to be sent.
    QTest::mouseRelease(d.PanelColor, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(d.PanelColor->colour(), 42u);
    QTest::mouseRelease(d.PanelColor, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(d.PanelColor->colour(), 0x123456u);
    ASSERT_EQ(prompts.asked.size(), 2);
    EXPECT_EQ(prompts.asked[0].kind, "colour");

    prompts.openFileAnswers = {{"/pictures/back.bmp"}};
    d.cmdBackgroundImageClick();
    // A picture picked in the dialog is shown and later stored even though no such file exists
    // here, unlike the path loaded from the file above.
    EXPECT_EQ(d.txtBackgroundImage->text(), "/pictures/back.bmp");
    EXPECT_EQ(prompts.asked.last().kind, "open");

    // Kept to show that moving the slider changes the preview at all, before it is compared with
    // tray icon 9.
    const QImage first = d.systray_icon->pixmap().toImage();
    d.IconTrackBar->setValue(9);
    EXPECT_TRUE(d.systray_icon->pixmap().toImage() != first);
    EXPECT_EQ(d.systray_icon->pixmap().toImage(),
              artwork::trayIcons().value(9).pixmap(16, 16).toImage());

    d.apply();
    // 1193046 is 0x123456, the second colour answer.
    EXPECT_EQ(stored("Settings", "PanelColor"), "1193046");
    EXPECT_EQ(stored("Settings", "back_image"), "/pictures/back.bmp");
    EXPECT_EQ(stored("Settings", "system_tray_icon"), "9");
}

TEST_F(OptionsDialog, FileTypesAndTheirMenu)
{
    // The key is in lower case and still unticks MP3. WAV and XM have no key and so start ticked.
    TfrmOptions &d = open("[Advanced]\r\nmp3=0\r\n");
    ASSERT_EQ(d.lstExtensions->count(), 3);
    EXPECT_EQ(d.lstExtensions->item(1)->text(), "Wave (WAV)");
    EXPECT_EQ(d.lstExtensions->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(d.lstExtensions->item(1)->checkState(), Qt::Checked);
    d.selectAllFileTypes(false);
    d.apply();
    for (const char *type : {"MP3", "WAV", "XM"})
        EXPECT_EQ(stored("Advanced", type), "0") << type;
    d.selectAllFileTypes(true);
    d.apply();
    for (const char *type : {"MP3", "WAV", "XM"})
        EXPECT_EQ(stored("Advanced", type), "1") << type;
}

TEST_F(OptionsDialog, SavedPlaylistChoiceAndFolderBrowser)
{
    program.write("Playlists/Rock.m3u", "");
    program.write("Playlists/jazz.m3u", "");
    TfrmOptions &d = open("[AutoPlaylister]\r\nsaved_playlist=ROCK\r\ndir=/old\r\n");
    d.showOptions();
    ASSERT_EQ(d.cmbPlaylists->count(), 2);
    // jazz comes before Rock, so the list is sorted without regard to case; by character code the
    // capital R would come first.
    EXPECT_EQ(d.cmbPlaylists->itemText(0), "jazz");
    EXPECT_EQ(d.cmbPlaylists->currentText(), "Rock");

    // The null string stands for a cancelled folder dialog and leaves the old folder in the box.
    prompts.folderAnswers = {QString(), "/new/folder"};
    d.cmdAutoPlaylisterClick();
    EXPECT_EQ(d.txtAutoPlaylister->text(), "/old");
    EXPECT_EQ(prompts.asked.last().text, "Select Auto Playlist Directory.");
    d.cmdAutoPlaylisterClick();
    EXPECT_EQ(d.txtAutoPlaylister->text(), "/new/folder");

    // There is no Blues playlist, so nothing is selected, and apply() then stores an empty name
    // instead of keeping "Blues".
    program.write("tarvo.ini", "[AutoPlaylister]\r\nsaved_playlist=Blues\r\n");
    d.showOptions();
    EXPECT_EQ(d.cmbPlaylists->currentIndex(), -1);
    d.apply();
    EXPECT_EQ(stored("AutoPlaylister", "saved_playlist"), "");
}

TEST_F(OptionsDialog, ShortcutButtonsWriteIntoTheirFolders)
{
    // Points the dialog at folders of the test, so its buttons do not write to the user's desktop.
    // The paths are set before the object is moved into the dialog, which owns it from then on.
    struct Folders : ShortcutFolders {
        QString desktop, launch;
        QString desktopFolder() const override { return desktop; }
        QString quickLaunchFolder() const override { return launch; }
    };
    TestFolder home;
    auto folders = std::make_unique<Folders>();
    folders->desktop = home.mkdir("Desktop");
    folders->launch = home.mkdir("applications");
    TfrmOptions &d = open();
    d.setShortcutFolders(std::move(folders));
    click(d.cmdDesktopIcon);
    click(d.cmdQuickLaunchIcon);
    EXPECT_EQ(home.read("Desktop/Tarvo.desktop"), desktopEntry(QCoreApplication::applicationFilePath()));
    EXPECT_TRUE(QFile::exists(home.path() + "applications/Tarvo.desktop"));
    // Success is silent: neither button brings up a prompt.
    EXPECT_TRUE(prompts.asked.isEmpty());
}

TEST_F(OptionsDialog, PluginPages)
{
    {
        // The inner block ends the use of this reference before the second open() replaces the
        // dialog it refers to.
        TfrmOptions &d = open();
        EXPECT_EQ(d.txtResourcePluginName->text(), "( Resource Plugin by: Resource Author v. 2.03 )");
        EXPECT_EQ(d.MemoRPInfo->toPlainText(), "first line\nsecond line");
        // Without export plug-ins the page is empty and its buttons do nothing.
        EXPECT_EQ(d.lstPluginNames->count(), 0);
        d.cmdConfigClick();
        d.cmdAboutClick();
    }
    const QString b = installTestPlugin(program, "recorder.tvx", "b.tvx");
    const QString a = installTestPlugin(program, "recorder.tvx", "a.tvx");
    // Discovery has to come before open(), which copies the plug-in names into the list.
    exports.discover(state.paths.pluginsFolder);
    TfrmOptions &d = open();
    ASSERT_EQ(d.lstPluginNames->count(), 2);
    // The text combines the plug-in's own name, its version number 1.5 and its file name. The
    // plug-ins are listed as a, then b, though b was installed first.
    EXPECT_EQ(d.lstPluginNames->item(0)->text(), "Plugin a  v.1.5   (a.tvx )");
    EXPECT_EQ(d.lstPluginNames->item(1)->text(), "Plugin b  v.1.5   (b.tvx )");
    // With no row selected the button runs no plug-in, not even the first one.
    d.cmdConfigClick(); // nothing chosen
    EXPECT_TRUE(recorded(a).isEmpty());
    d.lstPluginNames->setCurrentRow(1);
    click(d.cmdConfig);
    click(d.cmdAbout);
    // The log shows the order of the clicks, and the log of a stays empty because only row 1 was
    // selected.
    EXPECT_EQ(recorded(b), QStringList({"config", "about"}));
    EXPECT_TRUE(recorded(a).isEmpty());
}

TEST_F(OptionsDialog, LanguagePluginRenamesControlsAndTheTree)
{
    // Has to be in the folder before open(), which already gives the controls their captions.
    installTestPlugin(program, "language_full.dll", "language.dll");
    TfrmOptions &d = open();
    EXPECT_EQ(d.GroupBox_MP3_Players->title(), "options 2");
    EXPECT_EQ(d.GroupBoxAdvancedI->title(), "options 48"); // the second table comes last
    EXPECT_EQ(d.GroupBoxPlugins->title(), "options 50");
    EXPECT_EQ(d.GroupBoxResourcePlugin->title(), "options 50");
    EXPECT_EQ(d.chkRemoveBracket->caption(), "options 58");
    EXPECT_EQ(d.chkSortFileName->caption(), "options 78");
    EXPECT_EQ(d.cmdConfig->text(), "options 56");
    EXPECT_EQ(d.findChild<QLabel *>("lblDblClick")->text(), "options 26");
    EXPECT_EQ(d.findChild<QGroupBox *>("GroupBoxSearchSort")->title(), "options 74");
    QTreeWidget *tree = d.OptionsTree;
    // A tree node can share a position with its page: 2 names both the Media Players node and the
    // title of its group box.
    EXPECT_EQ(tree->topLevelItem(0)->child(0)->text(0), "options 2");
    EXPECT_EQ(tree->topLevelItem(0)->child(3)->text(0), "options 48");
    EXPECT_EQ(tree->topLevelItem(1)->child(0)->text(0), "options 51");
    EXPECT_EQ(tree->topLevelItem(1)->child(1)->text(0), "options 52");

    d.showOptions();
    // The label is the text, the player's name and a full stop joined without a space, so a
    // translated text has to bring its own space at the end.
    EXPECT_EQ(d.lblSpecify->text(), "options 3WinAMP.");
    prompts.folderAnswers = {QString()};
    d.cmdAutoPlaylisterClick();
    EXPECT_EQ(prompts.asked.last().text, "options 40");
}

TEST_F(OptionsDialog, ShortOptionsListKeepsTheRest)
{
    installTestPlugin(program, "language_short.dll", "language.dll"); // 49 items
    TfrmOptions &d = open();
    EXPECT_EQ(d.chkEnableAutoPlayliser->caption(), "options 42");
    EXPECT_EQ(d.GroupBoxAdvancedI->title(), "options 48");
    EXPECT_EQ(d.GroupBoxAdvancedII->title(), " Advanced II ");
    EXPECT_EQ(d.chkRemoveBracket->caption(), "Remove Brackets \"( ), [ ]\"");
    EXPECT_EQ(d.resourcePageName, "Resource");
    EXPECT_EQ(d.OptionsTree->topLevelItem(1)->child(1)->text(0), "Export");
}

namespace {

// The parent of the next modal dialog, which is then closed unanswered.
QWidget *parentOfNextDialog(const std::function<void()> &opensOne)
{
    QWidget *parent = nullptr;
    // The opener blocks in the dialog's own event loop, so a repeating timer looks for the dialog
    // from inside that loop. If no dialog appears, the result stays null.
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            parent = modal->parentWidget();
            // Stopped before the dialog closes, so a later dialog cannot replace the parent that
            // was found.
            watch.stop();
            modal->reject();
        }
    });
    watch.start();
    opensOne();
    return parent;
}

} // namespace

// The Options dialog stays on top: the dialogs it opens (and the messages of
// the settings load its Apply runs) open over it, not over the main window
// and so behind it.
TEST_F(OptionsDialog, ItsDialogsOpenOverIt)
{
    QWidget mainWindow;
    // Real prompts replace the scripted ones, because only real dialogs have a parent window to
    // check.
    QtPrompts shown(&mainWindow);
    state.prompts = &shown;
    TfrmOptions &options = open();
    options.show();
    // Gives Apply and OK a message to show, since the counted settings load opens nothing by
    // itself.
    duringSettingsLoad = [this] { state.prompts->messageBox("Please specify location", "Tarvo"); };
    // The cases run in this order on one dialog. The OK case hides it, so the case after that has
    // to show it again.
    const struct {
        const char *dialog;
        std::function<void()> opens;
    } cases[] = {
        {"player location", [&] { options.cmdBrowseClick(); }},
        {"colour", [&] { options.colourSampleRelease(options.BackColor); }},
        {"background picture", [&] { options.cmdBackgroundImageClick(); }},
        {"watched folder", [&] { options.cmdAutoPlaylisterClick(); }},
        {"message box on Apply", [&] { options.apply(); }},
        {"message box on OK", [&] { options.cmdOKClick(); }},
        {"error report of an Apply on a full disk",
         [&] {
             options.show();
             // showErrorReport() is given no parent, so the dialog is made the active window
             // before the report opens.
             QApplication::setActiveWindow(&options);
             // Has to stay in scope while apply() runs, because writes are cut short only as long
             // as this object exists.
             const ShortWriteForTesting fullDisk(0);
             try {
                 options.apply();
             } catch (const TarvoError &e) {
                 showErrorReport(e.message()); // as the application reports what ends a command
             }
         }},
    };
    // Each opener returns only after its dialog was rejected, so the cases cannot overlap.
    for (const auto &c : cases)
        EXPECT_EQ(parentOfNextDialog(c.opens), &options) << c.dialog;
    // The main window's own questions open over it again.
    EXPECT_EQ(parentOfNextDialog([&] { state.prompts->messageBox("x", "Tarvo"); }), &mainWindow);
}

