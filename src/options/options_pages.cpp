#include "options/options.h"

#include "core/app_state.h"
#include "core/settings_keys.h"
#include "mainwindow/cool_combo_box.h"
#include "mainwindow/place.h"
#include "options/options_controls.h"
#include "options/shortcuts.h"
#include "platform/file_exists.h"
#include "platform/native_path.h"
#include "platform/prompts.h"
#include "pluginhost/export_plugins.h"

#include <QButtonGroup>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

// Each page of the dialog: its controls and what they do.

namespace tarvo {

using namespace options_controls;

// ---- Media Players page

void TfrmOptions::createPlayersPage()
{
    QGroupBox *page = GroupBox_MP3_Players =
        groupBox(this, "GroupBox_MP3_Players", " Media Players ", kPageRect);
    lstMP3Players = place<QListWidget>(page, "lstMP3Players", 10, 20, 332, 250);
    lstMP3Players->setAccessibleName(QStringLiteral("Media Players"));
    lblSpecify = label(page, "lblSpecify", "Please specify the location of ", 10, 280, 332);
    txtLocation = place<QLineEdit>(page, "txtLocation", 10, 300, 250, 21);
    cmdBrowse = button(page, "cmdBrowse", "Browse...", 266, 299, 75);
    lblSpecify->setBuddy(txtLocation);
    connect(lstMP3Players, &QListWidget::currentRowChanged, this, &TfrmOptions::lstMP3PlayersClick);
    connect(lstMP3Players, &QListWidget::itemClicked, this, &TfrmOptions::lstMP3PlayersClick);
    connect(txtLocation, &QLineEdit::textEdited, this, &TfrmOptions::txtLocationChange);
    connect(cmdBrowse, &QPushButton::clicked, this, &TfrmOptions::cmdBrowseClick);
    m_pages.append(page);
}

void TfrmOptions::lstMP3PlayersClick()
{
    const int n = lstMP3Players->currentRow();
    const QString name = n >= 0 ? lstMP3Players->item(n)->text() : QString();
    const bool usable = !name.isEmpty();
    txtLocation->setEnabled(usable);
    lblSpecify->setEnabled(usable);
    cmdBrowse->setEnabled(usable);
    if (!usable)
        return;
    lblSpecify->setText(locationPrompt + name + u'.');
    const QString executable = m_host.state->resources.playerExecutables.value(n);
    m_browseFilter = name + QStringLiteral(" MP3 Player (") + executable +
                     QStringLiteral(");;All Files (*)");
    txtLocation->setText(readablePath(m_host.state->settings.playerLocations.value(n)));
}

// A path that names an existing file becomes the chosen player's location
// at once; anything else is not taken over.
static bool takeLocation(AppState &state, int player, const QString &path)
{
    QStringList &locations = state.settings.playerLocations;
    if (player < 0 || player >= state.resources.playerNames.size() || !fileExists(path))
        return false;
    while (locations.size() <= player)
        locations.append(QString());
    locations[player] = path;
    return true;
}

void TfrmOptions::cmdBrowseClick()
{
    const PromptsOver over(*m_host.state->prompts, this);
    const QStringList files = m_host.state->prompts->openFiles(QString(), m_browseFilter);
    if (files.isEmpty())
        return;
    if (takeLocation(*m_host.state, lstMP3Players->currentRow(), files.first()))
        txtLocation->setText(readablePath(files.first()));
}

// Runs on every edit and ignores the result: half-typed text stays in the box, while the state
// keeps the last path that named a file. That path is the one save() writes.
void TfrmOptions::txtLocationChange(const QString &text)
{
    takeLocation(*m_host.state, lstMP3Players->currentRow(), text);
}

// ---- User Interface Settings page

void TfrmOptions::createInterfacePage()
{
    QGroupBox *page = GroupBoxGUI =
        groupBox(this, "GroupBoxGUI", " User Interface Settings ", kPageRect);

    struct Swatch {
        ColourSample **sample;
        const char *name;
        const char *labelName;
        const char *caption;
    };
    auto swatches = [this](QGroupBox *box, std::initializer_list<Swatch> rows) {
        int i = 0;
        for (const Swatch &s : rows) {
            const int x = 8 + (i % 2) * 173;
            const int y = 22 + (i / 2) * 26;
            *s.sample = place<ColourSample>(box, s.name, x, y, 22, 16);
            ColourSample *sample = *s.sample;
            sample->onRelease = [this, sample] { colourSampleRelease(sample); };
            label(box, s.labelName, s.caption, x + 27, y, i % 2 ? 128 : 143)->setBuddy(sample);
            ++i;
        }
    };
    GroupBoxMainColor = groupBox(page, "GroupBoxMainColor", " Main Color Settings ", {8, 16, 336, 80});
    swatches(GroupBoxMainColor,
             {{&BackColor, "BackColor", "lblSpecifyBackColor", "Background Color."},
              {&ForeColor, "ForeColor", "lblSpecifyForeColor", "Foreground Color."},
              {&PanelColor, "PanelColor", "lblSpecifyPanelColor", "Panel Background Color."},
              {&PanelBorderColor, "PanelBorderColor", "lblSpecifyPanelBorderColor",
               "Panel. Border Color."}});
    GroupBoxMiscColorSettings =
        groupBox(page, "GroupBoxMiscColorSettings", " Misc. Color Settings ", {8, 100, 336, 80});
    swatches(GroupBoxMiscColorSettings,
             {{&MiscBackColorOff, "MiscBackColorOff", "lblMiscBackColorOff", "Background Color Off."},
              {&MiscForeColorOff, "MiscForeColorOff", "lblMiscForeColorOff", "Foreground Color Off."},
              {&MiscBackColorOn, "MiscBackColorOn", "lblMiscBackColorOn", "Background Color On."},
              {&MiscForeColorOn, "MiscForeColorOn", "lblMiscForeColorOn", "Foreground Color On."}});
    cmdRestoreDefaults = button(page, "cmdRestoreDefaults", "Restore Defaults", 224, 186, 118);
    connect(cmdRestoreDefaults, &QPushButton::clicked, this, &TfrmOptions::cmdRestoreDefaultsClick);

    QLabel *lblBackgroundImage = label(page, "lblBackgroundImage", "Background Image.", 10, 216, 250);
    txtBackgroundImage = place<QLineEdit>(page, "txtBackgroundImage", 10, 234, 250, 21);
    lblBackgroundImage->setBuddy(txtBackgroundImage);
    cmdBackgroundImage = button(page, "cmdBackgroundImage", "Browse...", 266, 233, 75);
    connect(cmdBackgroundImage, &QPushButton::clicked, this, &TfrmOptions::cmdBackgroundImageClick);
    rdoTilled = radio(page, "rdoTilled", "Tilled", 10, 260, 100);
    rdoCentered = radio(page, "rdoCentered", "Centered", 120, 260, 100);
    rdoStrech = radio(page, "rdoStrech", "Stretched", 230, 260, 100);
    rdoStrech->hide();
    rdoStrech->setEnabled(false);
    m_backImageType = radioGroup(this, {rdoTilled, rdoCentered, rdoStrech});

    QLabel *lblFontSize = label(page, "lblFontSize", "Playlist Font Size:", 10, 292, 120);
    FontSize = place<QLineEdit>(page, "FontSize", 135, 290, 40, 21);
    lblFontSize->setBuddy(FontSize);
    keepWholeNumber(FontSize, settings::PlsFontSize.intDefault);
    m_pages.append(page);
}

void TfrmOptions::colourSampleRelease(ColourSample *sample)
{
    const PromptsOver over(*m_host.state->prompts, this);
    // Without a chosen colour the optional is empty and the swatch stays as it is. A new colour is
    // shown at once but stored only by save().
    if (const std::optional<uint32_t> colour = m_host.state->prompts->chooseColor(sample->colour()))
        sample->setColour(*colour);
}

void TfrmOptions::cmdBackgroundImageClick()
{
    const PromptsOver over(*m_host.state->prompts, this);
    const QStringList files =
        m_host.state->prompts->openFiles(QString(), QStringLiteral("Bitmaps (*.bmp)"));
    // Fills the box without looking at the file; load() is where a path that names no file is
    // cleared.
    if (!files.isEmpty())
        txtBackgroundImage->setText(files.first());
}

// ---- Preferences page

void TfrmOptions::createPreferencesPage()
{
    QGroupBox *page = GroupBoxPreferences =
        groupBox(this, "GroupBoxPreferences", " Preferences ", kPageRect);
    struct Row {
        CoolComboBox **box;
        const char *name;
        const char *caption;
    };
    const Row rows[] = {
        {&chkEnhancedWinamp, "chkEnhancedWinamp", "Enable WinAMP controller."},
        {&chkEnhancedNAD, "chkEnhancedNAD", "Enable NAD controller."},
        {&chkUnderscore, "chkUnderscore", "Replace underscore \"_\" with Space."},
        {&chkPrctWithSpace, "chkPrctWithSpace", "Replace \"%20\" with Space."},
        {&chkDotWithSpace, "chkDotWithSpace", "Replace dot \".\" with Space."},
        {&chkShowExtension, "chkShowExtension", "Don't show file extension in Playlist."},
        {&chkRemoveBracket, "chkRemoveBracket", "Remove Brackets \"( ), [ ]\""},
        {&chkVeryfiyMP3, "chkVeryfiyMP3", "Verify MP3's when loading Playlist."},
    };
    int y = 20;
    for (const Row &row : rows) {
        *row.box = checkBox(page, row.name, row.caption, 10, y);
        y += 17;
    }

    rdoShowTaskBar = radio(page, "rdoShowTaskBar", "Show in the Taskbar only.", 10, 160);
    rdoShowSysTray = radio(page, "rdoShowSysTray", "Show in the System Tray only.", 10, 177);
    rdoSystrayTaskbar =
        radio(page, "rdoSystrayTaskbar", "Show in the System Tray and the Taskbar.", 10, 194);
    m_showIn = radioGroup(this, {rdoShowTaskBar, rdoShowSysTray, rdoSystrayTaskbar});

    QLabel *lblTrayIcon = label(page, "lblTrayIcon", "System Tray Icon:", 10, 222, 110);
    IconTrackBar = place<QSlider>(page, "IconTrackBar", 122, 218, 170, 24);
    lblTrayIcon->setBuddy(IconTrackBar);
    IconTrackBar->setOrientation(Qt::Horizontal);
    IconTrackBar->setRange(0, 9);
    IconTrackBar->setPageStep(1);
    IconTrackBar->setTickPosition(QSlider::TicksBelow);
    systray_icon = place<QLabel>(page, "systray_icon", 302, 220, 16, 16);
    connect(IconTrackBar, &QSlider::valueChanged, this, &TfrmOptions::updateTrayPreview);

    auto *randomize = groupBox(page, "GroupBoxRandomize", " Randomize Settings ", {8, 248, 336, 50});
    QLabel *lblRandomize = label(randomize, "lblRandomize", "Randomze my playlist this many times:", 10, 22, 244);
    RandomizeTimes = place<QLineEdit>(randomize, "RandomizeTimes", 258, 19, 40, 21);
    lblRandomize->setBuddy(RandomizeTimes);
    keepWholeNumber(RandomizeTimes, settings::RandomizeTimes.intDefault);

    cmdDesktopIcon = button(page, "cmdDesktopIcon", "Add Desktop Icon", 10, 310, 155, 25);
    cmdQuickLaunchIcon = button(page, "cmdQuickLaunchIcon", "Add QuickLaunch Icon", 175, 310, 155, 25);
    connect(cmdDesktopIcon, &QPushButton::clicked, this, &TfrmOptions::cmdDesktopIconClick);
    connect(cmdQuickLaunchIcon, &QPushButton::clicked, this, &TfrmOptions::cmdQuickLaunchIconClick);
    m_pages.append(page);
}

void TfrmOptions::updateTrayPreview()
{
    // value() gives a null icon when the host has supplied fewer icons than the slider has
    // positions. Its pixmap is null as well, and the preview is then blank.
    const QIcon icon = m_host.trayIcons.value(IconTrackBar->value());
    systray_icon->setPixmap(icon.pixmap(16, 16));
}

void TfrmOptions::cmdDesktopIconClick()
{
    // The path of the running program is passed, so the shortcut leads to this very executable.
    // Where it is put is up to the ShortcutFolders object, which setShortcutFolders() can replace.
    addDesktopShortcut(*m_shortcutFolders, QCoreApplication::applicationFilePath());
}

void TfrmOptions::cmdQuickLaunchIconClick()
{
    addQuickLaunchShortcut(*m_shortcutFolders, QCoreApplication::applicationFilePath());
}

// ---- Advanced I page

void TfrmOptions::createAdvancedIPage()
{
    QGroupBox *page = GroupBoxAdvancedI = groupBox(this, "GroupBoxAdvancedI", " Advanced I ", kPageRect);
    auto *types = groupBox(page, "GroupBoxFileTypes", " File Types ", {8, 16, 336, 204});
    label(types, "lblFileTypes",
          "I want to be able to add the following file types to my Virtual Playlist.", 8, 16, 320, 28);
    lstExtensions = place<QListWidget>(types, "lstExtensions", 8, 46, 320, 150);
    lstExtensions->setAccessibleName(QStringLiteral("File Types"));
    lstExtensions->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *menu = new QMenu(lstExtensions);
    menu->setObjectName(QStringLiteral("mnuFileTypes"));
    connect(menu->addAction(QStringLiteral("Select All")), &QAction::triggered, this,
            [this] { selectAllFileTypes(true); });
    connect(menu->addAction(QStringLiteral("Select None")), &QAction::triggered, this,
            [this] { selectAllFileTypes(false); });
    connect(lstExtensions, &QWidget::customContextMenuRequested, menu, [this, menu](QPoint pos) {
        menu->popup(lstExtensions->viewport()->mapToGlobal(pos));
    });

    auto *dbl = groupBox(page, "GroupBoxDblClick", " Double Clicking ", {6, 226, 340, 150});
    label(dbl, "lblDblClick",
          "When I double click on an entry in the \"Virtual Playlist\" I want the following action "
          "to occur:",
          8, 16, 320, 28);
    rdoEnqueue = radio(dbl, "rdoEnqueue", "Enqueue (Only when WinAMP and NAD is running).", 6, 48, 332);
    rdoPlay = radio(dbl, "rdoPlay", "Play the selected File.", 6, 68, 332);
    rdoRemove = radio(dbl, "rdoRemove", "Remove selected entry from Playlist.", 6, 88, 332);
    rdoSelectAll = radio(dbl, "rdoSelectAll", "Select All entries from Playlist.", 6, 108, 332);
    m_doubleClick = radioGroup(this, {rdoEnqueue, rdoPlay, rdoRemove, rdoSelectAll});
    m_pages.append(page);
}

void TfrmOptions::selectAllFileTypes(bool ticked)
{
    // Changes the ticks in the list alone; the file types are stored when save() reads them.
    for (int i = 0; i < lstExtensions->count(); ++i)
        lstExtensions->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

// ---- Advanced II page

void TfrmOptions::createAdvancedIIPage()
{
    QGroupBox *page = GroupBoxAdvancedII =
        groupBox(this, "GroupBoxAdvancedII", " Advanced II ", kPageRect);
    auto *drop = groupBox(page, "GroupBoxDragNDrop", " Drag'n Drop ", {8, 16, 336, 128});
    label(drop, "lblDragNDrop",
          "When file(s) have been dragged and droped to the Virtual Playlist, add them:", 8, 16, 320,
          28);
    rdoAtBottom = radio(drop, "rdoAtBottom", "At the end of the Playlist.", 8, 46);
    rdoCurrsorPos = radio(drop, "rdoCurrsorPos", "At cursor Position.", 8, 64);
    rdoAtTop = radio(drop, "rdoAtTop", "At the top of the Playlist.", 8, 82);
    // 0 is the end of the list, 1 the cursor and 2 the top. save() falls back to 0 when no button
    // is checked, so the end has to stay first here.
    m_dropPosition = radioGroup(this, {rdoAtBottom, rdoCurrsorPos, rdoAtTop});
    chkDragNDrop_Rnd =
        checkBox(drop, "chkDragNDrop_Rnd", "Randomize List after Drag'n Drop Operation", 8, 104);

    auto *adding = groupBox(page, "GroupBoxPlaylistAdding", " Adding Playlists ", {8, 148, 336, 88});
    label(adding, "lblAddingPlaylistsInfo",
          "When Adding Playlist Files (.pls or .m3u) to the Virtual Playlist.  Do the following.", 8,
          16, 320, 28);
    chkAddPlaylistContents =
        checkBox(adding, "chkAddPlaylistContents", "Add the contents of the Playlist File", 8, 46);
    chkAddPlaylist = checkBox(adding, "chkAddPlaylist", "Add the actual Playlist File", 8, 64);
    // The contents box is the first of the pair, as in keyedControls(), so true is stored when
    // contents are added.
    pairUp(chkAddPlaylistContents, chkAddPlaylist);

    // A group box title takes a single "&" as the mark of a shortcut key, so it is doubled to show
    // one.
    auto *search = groupBox(page, "GroupBoxSearchSort", " Search && Sort Settings ", {8, 240, 336, 96});
    chkSearchFullPath = checkBox(search, "chkSearchFullPath", "Search by Full Path Name.", 8, 20);
    chkSearchFileName = checkBox(search, "chkSearchFileName", "Search by File Name.", 8, 37);
    chkSortFullPath = checkBox(search, "chkSortFullPath", "Sort by Full Path Name.", 8, 58);
    chkSortFileName = checkBox(search, "chkSortFileName", "Sort by File Name.", 8, 75);
    // The full path box stands higher on the page, but the file name box is the first of the pair
    // and its state is the stored value. keyedControls() lists the pairs in the same order.
    pairUp(chkSearchFileName, chkSearchFullPath);
    pairUp(chkSortFileName, chkSortFullPath);
    m_pages.append(page);
}

// ---- Auto Playlister page

void TfrmOptions::createAutoPlaylisterPage()
{
    QGroupBox *page = GroupBoxAutoPlaylisterMain =
        groupBox(this, "GroupBoxAutoPlaylisterMain", "  Auto Playlister ", kPageRect);
    auto *info = groupBox(page, "GroupBoxAutoPlaylister", " Auto Playlister Info ", {8, 16, 336, 116});
    label(info, "lblAutoPlaylisterInfo",
          "The Auto Playlister can detect when you download an MP3 file in a directory specified.  "
          "After Tarvo had detected the new MP3 Media file it can then Enqueue it in WinAMP or NAD, "
          "or add the file to current playlist or add the file to a prevously saved playlist.  This "
          "only works when Tarvo is running.",
          8, 16, 320, 94);
    chkEnableAutoPlayliser = checkBox(page, "chkEnableAutoPlayliser", "Enabled.", 10, 140, 200);
    lblDir = label(page, "lblDir", "When new files are detected at the following directory:", 10, 162, 330);
    txtAutoPlaylister = place<QLineEdit>(page, "txtAutoPlaylister", 10, 180, 250, 21);
    lblDir->setBuddy(txtAutoPlaylister);
    cmdAutoPlaylister = button(page, "cmdAutoPlaylister", "Browse...", 266, 179, 75);
    lblTakeAction = label(page, "lblTakeAction", "Take the following action(s).", 10, 210, 330);
    chkEnqueue = checkBox(page, "chkEnqueue",
                          "Enqueue in Player (Only when WinAMP and NAD is running).", 20, 230);
    chkAddCurrPlaylist = checkBox(page, "chkAddCurrPlaylist", "Add to current playlist.", 20, 248);
    chkAddSavedPlaylist =
        checkBox(page, "chkAddSavedPlaylist", "Add to a playlist I saved previously.", 20, 266);
    cmbPlaylists = place<QComboBox>(page, "cmbPlaylists", 36, 286, 220, 21);
    cmbPlaylists->setEditable(false);
    cmbPlaylists->setAccessibleName(QStringLiteral("Saved playlist"));
    cmbPlaylists->view()->setAccessibleName(QStringLiteral("Saved playlists"));

    chkEnableAutoPlayliser->setClickHandler([this] {
        chkEnableAutoPlayliser->setChecked(!chkEnableAutoPlayliser->checked());
        applyEnableRule();
    });
    chkAddSavedPlaylist->setClickHandler([this] {
        chkAddSavedPlaylist->setChecked(!chkAddSavedPlaylist->checked());
        cmbPlaylists->setEnabled(chkAddSavedPlaylist->checked());
    });
    connect(cmdAutoPlaylister, &QPushButton::clicked, this, &TfrmOptions::cmdAutoPlaylisterClick);
    m_pages.append(page);
}

// Runs at the end of load() and after each click on the enable box, so the page agrees with the
// box however it was set.
void TfrmOptions::applyEnableRule()
{
    const bool enabled = chkEnableAutoPlayliser->checked();
    // The list type is spelled out because the controls are of different classes and the compiler
    // could not deduce a common one.
    for (QWidget *w : std::initializer_list<QWidget *>{lblDir, txtAutoPlaylister, cmdAutoPlaylister,
                                                       lblTakeAction, chkEnqueue, chkAddCurrPlaylist,
                                                       chkAddSavedPlaylist})
        w->setEnabled(enabled);
    // The playlist choice needs both boxes: with the auto playlister on but "Add to a playlist"
    // unticked, it stays disabled.
    cmbPlaylists->setEnabled(enabled && chkAddSavedPlaylist->checked());
}

void TfrmOptions::cmdAutoPlaylisterClick()
{
    const PromptsOver over(*m_host.state->prompts, this);
    // The folder in the box is handed to the prompt along with the title, which the language
    // plug-in may have replaced. An empty answer leaves the box unchanged.
    const QString folder =
        m_host.state->prompts->browseFolder(folderBrowserTitle, txtAutoPlaylister->text());
    if (!folder.isEmpty())
        txtAutoPlaylister->setText(folder);
}

// ---- Plug-ins page

void TfrmOptions::createPluginPages()
{
    QGroupBox *resource = GroupBoxResourcePlugin =
        groupBox(this, "GroupBoxResourcePlugin", " Plugins ", kPageRect);
    QLabel *lblResourcePlugin = label(resource, "lblResourcePlugin", "Resource Plugin Name", 10, 20, 330);
    txtResourcePluginName = place<QLineEdit>(resource, "txtResourcePluginName", 10, 38, 332, 21);
    lblResourcePlugin->setBuddy(txtResourcePluginName);
    txtResourcePluginName->setReadOnly(true);
    QLabel *lblResourcePluginInfo = label(resource, "lblResourcePluginInfo", "Resource Plugin Info", 10, 68, 330);
    MemoRPInfo = place<QPlainTextEdit>(resource, "MemoRPInfo", 10, 86, 332, 290);
    lblResourcePluginInfo->setBuddy(MemoRPInfo);
    MemoRPInfo->setReadOnly(true);
    m_pages.append(resource);

    QGroupBox *exports = GroupBoxPlugins = groupBox(this, "GroupBoxPlugins", " Plugins ", kPageRect);
    QLabel *lblExpPluginNames = label(exports, "lblExpPluginNames", " Export Plugin Names", 10, 20, 330);
    lstPluginNames = place<QListWidget>(exports, "lstPluginNames", 10, 38, 332, 300);
    lblExpPluginNames->setBuddy(lstPluginNames);
    lstPluginNames->setAccessibleName(QStringLiteral("Export Plugin Names"));
    cmdConfig = button(exports, "cmdConfig", "&Configure", 10, 348, 90, 25);
    cmdAbout = button(exports, "cmdAbout", "&About", 110, 348, 90, 25);
    connect(cmdConfig, &QPushButton::clicked, this, &TfrmOptions::cmdConfigClick);
    connect(cmdAbout, &QPushButton::clicked, this, &TfrmOptions::cmdAboutClick);
    m_pages.append(exports);
}

void TfrmOptions::cmdConfigClick()
{
    // fillPluginPages() adds one line per plug-in in index order, so the row is the plug-in's
    // index. Without plug-ins or without a chosen row, the button does nothing.
    if (m_host.exportPlugins && lstPluginNames->currentRow() >= 0)
        m_host.exportPlugins->showConfigWindow(lstPluginNames->currentRow());
}

void TfrmOptions::cmdAboutClick()
{
    // The same two conditions as for the configuration window, since the row is -1 until the user
    // chooses a plug-in.
    if (m_host.exportPlugins && lstPluginNames->currentRow() >= 0)
        m_host.exportPlugins->showAboutWindow(lstPluginNames->currentRow());
}

} // namespace tarvo
