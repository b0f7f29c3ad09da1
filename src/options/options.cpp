#include "options/options.h"

#include "app/app_state.h"
#include "app/colours.h"
#include "app/ini_file.h"
#include "app/main_form.h"
#include "app/settings_keys.h"
#include "library/saved_playlists.h"
#include "mainwindow/cool_combo_box.h"
#include "mainwindow/place.h"
#include "options/shortcuts.h"
#include "platform/prompts.h"
#include "pluginhost/captions.h"
#include "pluginhost/export_plugins.h"
#include "pluginhost/language_plugin.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QTreeWidget>
#include <tuple>

namespace tarvo {
namespace {

using namespace settings;

// The page area right of the tree.
constexpr QRect kPageRect(185, 8, 352, 388);
// Box and caption colours of the dialog's check boxes.
constexpr uint32_t kCheckBoxColour = 0x800000;

QLabel *label(QWidget *parent, const char *name, const char *text, int x, int y, int w, int h = 16)
{
    auto *l = place<QLabel>(parent, name, x, y, w, h);
    l->setText(QString::fromUtf8(text));
    l->setWordWrap(h > 16);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

QGroupBox *groupBox(QWidget *parent, const char *name, const char *title, const QRect &r)
{
    auto *box = place<QGroupBox>(parent, name, r.x(), r.y(), r.width(), r.height());
    box->setTitle(QString::fromUtf8(title));
    return box;
}

QPushButton *button(QWidget *parent, const char *name, const char *text, int x, int y, int w, int h = 23)
{
    auto *b = place<QPushButton>(parent, name, x, y, w, h);
    b->setText(QString::fromUtf8(text));
    return b;
}

QRadioButton *radio(QWidget *parent, const char *name, const char *text, int x, int y, int w = 320)
{
    auto *r = place<QRadioButton>(parent, name, x, y, w, 17);
    r->setText(QString::fromUtf8(text));
    return r;
}

CoolComboBox *checkBox(QWidget *parent, const char *name, const char *caption, int x, int y,
                       int w = 320)
{
    auto *box = place<CoolComboBox>(parent, name, x, y, w, 15);
    box->setCaption(QString::fromUtf8(caption));
    return box;
}

// Buttons in the order of the numbers they stand for.
QButtonGroup *radioGroup(QObject *owner, std::initializer_list<QRadioButton *> buttons)
{
    auto *group = new QButtonGroup(owner);
    int id = 0;
    for (QRadioButton *b : buttons)
        group->addButton(b, id++);
    return group;
}

// A stored number selects its button; any other number leaves the group.
void selectRadio(QButtonGroup *group, int value)
{
    if (QAbstractButton *b = group->button(value))
        b->setChecked(true);
}

// An edit box holding a whole number: every change puts back the number it
// holds, or the fallback when it holds none.
void keepWholeNumber(QLineEdit *edit, int fallback)
{
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit, fallback](const QString &text) {
        bool ok = false;
        const int value = text.toInt(&ok);
        const QString normal = QString::number(ok ? value : fallback);
        if (normal != text)
            edit->setText(normal);
    });
}

// Two boxes of which exactly one is ticked: a click on either ticks it and
// unticks the other, or the other way round.
void pairUp(CoolComboBox *first, CoolComboBox *second)
{
    auto click = [](CoolComboBox *clicked, CoolComboBox *other) {
        clicked->setChecked(!clicked->checked());
        other->setChecked(!clicked->checked());
    };
    first->setClickHandler([=] { click(first, second); });
    second->setClickHandler([=] { click(second, first); });
}

void setPair(CoolComboBox *first, CoolComboBox *second, bool firstTicked)
{
    first->setChecked(firstTicked);
    second->setChecked(!firstTicked);
}

OptionsHost hostOf(TfrmMain &main)
{
    OptionsHost host;
    host.state = &main.state();
    host.settingsLoad = [&main] { main.settingsLoad(); };
    host.versionCaption = [&main] { return main.lblMP3PluginVer->text(); };
    host.exportPlugins = &main.exportPlugins();
    host.trayIcons = main.iconTray;
    return host;
}

} // namespace

// ---- ColourSample

ColourSample::ColourSample(QWidget *parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setAutoFillBackground(true);
    setCursor(Qt::PointingHandCursor);
    setColour(0);
}

void ColourSample::setColour(uint32_t colour)
{
    m_colour = colour & 0xFFFFFF;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, winColor(m_colour));
    setPalette(pal);
}

void ColourSample::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    if (onRelease && rect().contains(event->position().toPoint()))
        onRelease();
}

// ---- creation

TfrmOptions::TfrmOptions(TfrmMain &mainForm) : TfrmOptions(hostOf(mainForm))
{
    mainForm.setOptionsDialog(this);
}

TfrmOptions::TfrmOptions(OptionsHost host, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint), m_host(std::move(host)),
      m_shortcutFolders(std::make_unique<XdgShortcutFolders>())
{
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("Tarvo Options"));
    setModal(false);
    setFixedSize(546, 439);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    setFont(font);
    // Etched frames without a fill of their own, so that the check boxes'
    // background is the dialog's on every page.
    setStyleSheet(QStringLiteral(
        "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 6px;"
        " font-size: 11px; }"
        "QGroupBox::title { subcontrol-origin: margin; left: 6px; padding: 0 2px; }"));

    // 1. the tree's font; the settings file path is the program's
    createControls();
    // 2. file types and players
    fillLists();
    // 3. texts
    applyLanguage();
    // 4. controls from the settings file
    load();
    // 5. the page tree, the first page, the plug-in pages
    buildTree();
    fillPluginPages();
}

TfrmOptions::~TfrmOptions() = default;

void TfrmOptions::setShortcutFolders(std::unique_ptr<ShortcutFolders> folders)
{
    m_shortcutFolders = std::move(folders);
}

void TfrmOptions::createControls()
{
    OptionsTree = place<QTreeWidget>(this, "OptionsTree", 8, 8, 170, 388);
    OptionsTree->setHeaderHidden(true);
    QFont treeFont(QStringLiteral("Verdana"));
    treeFont.setPointSize(7);
    OptionsTree->setFont(treeFont);

    createPlayersPage();
    createInterfacePage();
    createPreferencesPage();
    createAdvancedIPage();
    createAdvancedIIPage();
    createAutoPlaylisterPage();
    createPluginPages();
    for (QWidget *page : std::as_const(m_pages)) {
        page->setGeometry(kPageRect);
        page->hide();
    }

    cmdOK = button(this, "cmdOK", "OK", 300, 406, 75, 25);
    cmdCancel = button(this, "cmdCancel", "Cancel", 381, 406, 75, 25);
    cmdApply = button(this, "cmdApply", "Apply", 462, 406, 75, 25);
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &TfrmOptions::cmdOKClick);
    connect(cmdCancel, &QPushButton::clicked, this, &TfrmOptions::cmdCancelClick);
    connect(cmdApply, &QPushButton::clicked, this, &TfrmOptions::apply);

    // One look for all check boxes. Each toggles on a click by itself; the
    // auto playlister's and the paired boxes add to that.
    for (CoolComboBox *box : findChildren<CoolComboBox *>()) {
        box->setBoxColor(kCheckBoxColour);
        box->setBackColor(toWinColor(palette().color(QPalette::Window)));
    }
}

void TfrmOptions::createPlayersPage()
{
    QGroupBox *page = GroupBox_MP3_Players =
        groupBox(this, "GroupBox_MP3_Players", " Media Players ", kPageRect);
    lstMP3Players = place<QListWidget>(page, "lstMP3Players", 10, 20, 332, 250);
    lblSpecify = label(page, "lblSpecify", "Please specify the location of ", 10, 280, 332);
    txtLocation = place<QLineEdit>(page, "txtLocation", 10, 300, 250, 21);
    cmdBrowse = button(page, "cmdBrowse", "Browse...", 266, 299, 75);
    connect(lstMP3Players, &QListWidget::currentRowChanged, this, &TfrmOptions::lstMP3PlayersClick);
    connect(lstMP3Players, &QListWidget::itemClicked, this, &TfrmOptions::lstMP3PlayersClick);
    connect(txtLocation, &QLineEdit::textEdited, this, &TfrmOptions::txtLocationChange);
    connect(cmdBrowse, &QPushButton::clicked, this, &TfrmOptions::cmdBrowseClick);
    m_pages.append(page);
}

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
            label(box, s.labelName, s.caption, x + 27, y, i % 2 ? 128 : 143);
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

    label(page, "lblBackgroundImage", "Background Image.", 10, 216, 250);
    txtBackgroundImage = place<QLineEdit>(page, "txtBackgroundImage", 10, 234, 250, 21);
    cmdBackgroundImage = button(page, "cmdBackgroundImage", "Browse...", 266, 233, 75);
    connect(cmdBackgroundImage, &QPushButton::clicked, this, &TfrmOptions::cmdBackgroundImageClick);
    rdoTilled = radio(page, "rdoTilled", "Tilled", 10, 260, 100);
    rdoCentered = radio(page, "rdoCentered", "Centered", 120, 260, 100);
    rdoStrech = radio(page, "rdoStrech", "Stretched", 230, 260, 100);
    rdoStrech->hide();
    rdoStrech->setEnabled(false);
    m_backImageType = radioGroup(this, {rdoTilled, rdoCentered, rdoStrech});

    label(page, "lblFontSize", "Playlist Font Size:", 10, 292, 120);
    FontSize = place<QLineEdit>(page, "FontSize", 135, 290, 40, 21);
    keepWholeNumber(FontSize, PlsFontSize.intDefault);
    m_pages.append(page);
}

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

    label(page, "lblTrayIcon", "System Tray Icon:", 10, 222, 110);
    IconTrackBar = place<QSlider>(page, "IconTrackBar", 122, 218, 170, 24);
    IconTrackBar->setOrientation(Qt::Horizontal);
    IconTrackBar->setRange(0, 9);
    IconTrackBar->setPageStep(1);
    IconTrackBar->setTickPosition(QSlider::TicksBelow);
    systray_icon = place<QLabel>(page, "systray_icon", 302, 220, 16, 16);
    connect(IconTrackBar, &QSlider::valueChanged, this, &TfrmOptions::updateTrayPreview);

    auto *randomize = groupBox(page, "GroupBoxRandomize", " Randomize Settings ", {8, 248, 336, 50});
    label(randomize, "lblRandomize", "Randomze my playlist this many times:", 10, 22, 244);
    RandomizeTimes = place<QLineEdit>(randomize, "RandomizeTimes", 258, 19, 40, 21);
    keepWholeNumber(RandomizeTimes, settings::RandomizeTimes.intDefault);

    cmdDesktopIcon = button(page, "cmdDesktopIcon", "Add Desktop Icon", 10, 310, 155, 25);
    cmdQuickLaunchIcon = button(page, "cmdQuickLaunchIcon", "Add QuickLaunch Icon", 175, 310, 155, 25);
    connect(cmdDesktopIcon, &QPushButton::clicked, this, &TfrmOptions::cmdDesktopIconClick);
    connect(cmdQuickLaunchIcon, &QPushButton::clicked, this, &TfrmOptions::cmdQuickLaunchIconClick);
    m_pages.append(page);
}

void TfrmOptions::createAdvancedIPage()
{
    QGroupBox *page = GroupBoxAdvancedI = groupBox(this, "GroupBoxAdvancedI", " Advanced I ", kPageRect);
    auto *types = groupBox(page, "GroupBoxFileTypes", " File Types ", {8, 16, 336, 204});
    label(types, "lblFileTypes",
          "I want to be able to add the following file types to my Virtual Playlist.", 8, 16, 320, 28);
    lstExtensions = place<QListWidget>(types, "lstExtensions", 8, 46, 320, 150);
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
    pairUp(chkAddPlaylistContents, chkAddPlaylist);

    auto *search = groupBox(page, "GroupBoxSearchSort", " Search && Sort Settings ", {8, 240, 336, 96});
    chkSearchFullPath = checkBox(search, "chkSearchFullPath", "Search by Full Path Name.", 8, 20);
    chkSearchFileName = checkBox(search, "chkSearchFileName", "Search by File Name.", 8, 37);
    chkSortFullPath = checkBox(search, "chkSortFullPath", "Sort by Full Path Name.", 8, 58);
    chkSortFileName = checkBox(search, "chkSortFileName", "Sort by File Name.", 8, 75);
    pairUp(chkSearchFileName, chkSearchFullPath);
    pairUp(chkSortFileName, chkSortFullPath);
    m_pages.append(page);
}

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
    cmdAutoPlaylister = button(page, "cmdAutoPlaylister", "Browse...", 266, 179, 75);
    lblTakeAction = label(page, "lblTakeAction", "Take the following action(s).", 10, 210, 330);
    chkEnqueue = checkBox(page, "chkEnqueue",
                          "Enqueue in Player (Only when WinAMP and NAD is running).", 20, 230);
    chkAddCurrPlaylist = checkBox(page, "chkAddCurrPlaylist", "Add to current playlist.", 20, 248);
    chkAddSavedPlaylist =
        checkBox(page, "chkAddSavedPlaylist", "Add to a playlist I saved previously.", 20, 266);
    cmbPlaylists = place<QComboBox>(page, "cmbPlaylists", 36, 286, 220, 21);
    cmbPlaylists->setEditable(false);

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

void TfrmOptions::createPluginPages()
{
    QGroupBox *resource = GroupBoxResourcePlugin =
        groupBox(this, "GroupBoxResourcePlugin", " Plugins ", kPageRect);
    label(resource, "lblResourcePlugin", "Resource Plugin Name", 10, 20, 330);
    txtResourcePluginName = place<QLineEdit>(resource, "txtResourcePluginName", 10, 38, 332, 21);
    txtResourcePluginName->setReadOnly(true);
    label(resource, "lblResourcePluginInfo", "Resource Plugin Info", 10, 68, 330);
    MemoRPInfo = place<QPlainTextEdit>(resource, "MemoRPInfo", 10, 86, 332, 290);
    MemoRPInfo->setReadOnly(true);
    m_pages.append(resource);

    QGroupBox *exports = GroupBoxPlugins = groupBox(this, "GroupBoxPlugins", " Plugins ", kPageRect);
    label(exports, "lblExpPluginNames", " Export Plugin Names", 10, 20, 330);
    lstPluginNames = place<QListWidget>(exports, "lstPluginNames", 10, 38, 332, 300);
    cmdConfig = button(exports, "cmdConfig", "&Configure", 10, 348, 90, 25);
    cmdAbout = button(exports, "cmdAbout", "&About", 110, 348, 90, 25);
    connect(cmdConfig, &QPushButton::clicked, this, &TfrmOptions::cmdConfigClick);
    connect(cmdAbout, &QPushButton::clicked, this, &TfrmOptions::cmdAboutClick);
    m_pages.append(exports);
}

void TfrmOptions::fillLists()
{
    const ResourceTables &tables = m_host.state->resources;
    for (int i = 0; i < tables.fileTypes.size(); ++i) {
        auto *item = new QListWidgetItem(tables.fileTypeLabels.value(i), lstExtensions);
        item->setIcon(tables.fileTypeIcons.value(i));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    lstMP3Players->addItems(tables.playerNames);
}

void TfrmOptions::applyLanguage()
{
    const std::optional<QStringList> list = loadOptionsLanguage(m_host.state->paths.languagePlugin);
    if (!list)
        return; // the dialog's own texts keep their built-in wording
    forEachLanguageRow(*list, optionsLanguageRows(1), optionsLanguageRows(2), kOptionsSecondTableAfter,
                       [this](const LanguageRow &row, const QString &text) {
                           for (const char *name : {row.control, row.control2})
                               if (name)
                                   setControlCaption(findChild<QObject *>(QString::fromLatin1(name)), text);
                           switch (row.number) {
                           case 3: locationPrompt = text; break;
                           case 40: folderBrowserTitle = text; break;
                           case 51: resourcePageName = text; break;
                           case 52: exportPageName = text; break;
                           default: break;
                           }
                       });
}

void TfrmOptions::buildTree()
{
    OptionsTree->clear();
    auto node = [this](QTreeWidgetItem *parent, const QString &text, QWidget *page) {
        auto *item = parent ? new QTreeWidgetItem(parent, {text}) : new QTreeWidgetItem(OptionsTree, {text});
        item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<QObject *>(page)));
        return item;
    };
    QTreeWidgetItem *top = node(nullptr, windowTitle(), nullptr);
    QTreeWidgetItem *first = nullptr;
    for (QGroupBox *page : {GroupBox_MP3_Players, GroupBoxGUI, GroupBoxPreferences, GroupBoxAdvancedI,
                            GroupBoxAdvancedII, GroupBoxAutoPlaylisterMain}) {
        // "&&" shows one ampersand in a caption
        QTreeWidgetItem *item = node(top, page->title().trimmed().replace(QStringLiteral("&&"), QStringLiteral("&")), page);
        if (!first)
            first = item;
    }
    QTreeWidgetItem *plugins = node(nullptr, QStringLiteral("Plugins"), nullptr);
    node(plugins, resourcePageName, GroupBoxResourcePlugin);
    node(plugins, exportPageName, GroupBoxPlugins);
    OptionsTree->expandAll();

    connect(OptionsTree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (item)
            if (auto *page = qobject_cast<QWidget *>(item->data(0, Qt::UserRole).value<QObject *>()))
                showPage(page);
    });
    OptionsTree->setCurrentItem(first);
}

void TfrmOptions::fillPluginPages()
{
    const ResourceTables &tables = m_host.state->resources;
    const QString version = m_host.versionCaption ? m_host.versionCaption() : QString();
    txtResourcePluginName->setText(QStringLiteral("( Resource Plugin by: ") + tables.author +
                                   u' ' + version + QStringLiteral(" )"));
    MemoRPInfo->setPlainText(tables.pluginInfo.join(u'\n'));
    lstPluginNames->clear();
    if (m_host.exportPlugins)
        for (int i = 0; i < m_host.exportPlugins->count(); ++i)
            lstPluginNames->addItem(m_host.exportPlugins->optionsLine(i));
}

void TfrmOptions::showPage(QWidget *page)
{
    for (QWidget *p : std::as_const(m_pages))
        p->hide();
    page->setGeometry(kPageRect);
    page->show();
}

QWidget *TfrmOptions::currentPage() const
{
    for (QWidget *p : m_pages)
        if (!p->isHidden())
            return p;
    return nullptr;
}

void TfrmOptions::updateTrayPreview()
{
    const QIcon icon = m_host.trayIcons.value(IconTrackBar->value());
    systray_icon->setPixmap(icon.pixmap(16, 16));
}

// ---- show, load, save

void TfrmOptions::showOptions()
{
    // 1. the saved playlists, sorted
    cmbPlaylists->clear();
    cmbPlaylists->addItems(playlistStore(*m_host.state).listNames());
    // 2. the first player
    lstMP3Players->setCurrentRow(lstMP3Players->count() > 0 ? 0 : -1);
    lstMP3PlayersClick();
    // 3. everything else
    load();

    if (!m_centred) {
        m_centred = true;
        centreOnScreen(this);
    }
    show();
    raise();
    activateWindow();
}

// The controls that stand for one key each, in one place for Load, Save
// and Restore Defaults.
struct TfrmOptions::KeyedControls {
    std::vector<std::pair<ColourSample *, const Key *>> colours;
    std::vector<std::pair<CoolComboBox *, const Key *>> checks;
    // Pairs: the first box holds the value, the second its opposite.
    std::vector<std::tuple<CoolComboBox *, CoolComboBox *, const Key *>> pairs;
    std::vector<std::pair<QButtonGroup *, const Key *>> radios;
    std::vector<std::pair<QLineEdit *, const Key *>> texts;   // written as typed
};

TfrmOptions::KeyedControls TfrmOptions::keyedControls() const
{
    return {
        {{BackColor, &MainBackColor},
         {ForeColor, &MainForeColor},
         {PanelColor, &settings::PanelColor},
         {PanelBorderColor, &settings::PanelBorderColor},
         {MiscBackColorOn, &settings::MiscBackColorOn},
         {MiscBackColorOff, &settings::MiscBackColorOff},
         {MiscForeColorOn, &settings::MiscForeColorOn},
         {MiscForeColorOff, &settings::MiscForeColorOff}},
        {{chkEnhancedWinamp, &EnhancedWinamp},
         {chkEnhancedNAD, &EnhancedNAD},
         {chkUnderscore, &UnderscoreWithSpace},
         {chkPrctWithSpace, &Percent20WithSpace},
         {chkDotWithSpace, &DotWithSpace},
         {chkShowExtension, &ShowFileExtension},
         {chkRemoveBracket, &RemoveBrackets},
         {chkVeryfiyMP3, &VerifyOnStartup},
         {chkDragNDrop_Rnd, &DragNDropRnd},
         {chkEnableAutoPlayliser, &AutoEnabled},
         {chkEnqueue, &AutoEnqueue},
         {chkAddCurrPlaylist, &AutoAddCurrPlaylist},
         {chkAddSavedPlaylist, &AutoAddSavedPlaylist}},
        {{chkAddPlaylistContents, chkAddPlaylist, &AddPlaylistType},
         {chkSearchFileName, chkSearchFullPath, &SearchType},
         {chkSortFileName, chkSortFullPath, &SortType}},
        {{m_backImageType, &BackImageType},
         {m_showIn, &ShowIn},
         {m_doubleClick, &DoubleClick},
         {m_dropPosition, &DragNDrop}},
        {{FontSize, &PlsFontSize},
         {RandomizeTimes, &settings::RandomizeTimes},
         {txtAutoPlaylister, &AutoDir}},
    };
}

void TfrmOptions::load()
{
    AppState &state = *m_host.state;
    const IniFile ini(state.paths.settingsFile);
    const IniDocument &doc = ini.document();

    // Player locations live in the main window's registry.
    state.settings.playerLocations.clear();
    for (const QString &name : std::as_const(state.resources.playerNames))
        state.settings.playerLocations.append(readPlayerLocation(doc, name));
    if (lstMP3Players->currentRow() >= 0)
        txtLocation->setText(state.settings.playerLocations.value(lstMP3Players->currentRow()));

    const KeyedControls c = keyedControls();
    for (const auto &[sample, key] : c.colours)
        sample->setColour(readColour(doc, *key));
    for (const auto &[box, key] : c.checks)
        box->setChecked(readBool(doc, *key));
    for (const auto &[first, second, key] : c.pairs)
        setPair(first, second, readBool(doc, *key));
    for (const auto &[group, key] : c.radios)
        selectRadio(group, readInteger(doc, *key));
    // Number boxes show the stored text, defaults included.
    for (const auto &[edit, key] : c.texts)
        edit->setText(doc.readString(key->section, key->keyName(),
                                     key->type == KeyType::Text ? QString::fromLatin1(key->textDefault)
                                                                : QString::number(key->intDefault)));

    QString image = readText(doc, BackImage);
    if (!QFileInfo(image).isFile())
        image.clear();
    txtBackgroundImage->setText(image);
    IconTrackBar->setValue(readInteger(doc, SystemTrayIcon));
    updateTrayPreview();

    const QStringList &types = state.resources.fileTypes;
    for (int i = 0; i < lstExtensions->count() && i < types.size(); ++i)
        lstExtensions->item(i)->setCheckState(readFileTypeEnabled(doc, types[i]) ? Qt::Checked
                                                                                  : Qt::Unchecked);

    const QString saved = readText(doc, AutoSavedPlaylist);
    int chosen = -1;
    for (int i = 0; i < cmbPlaylists->count() && chosen < 0; ++i)
        if (cmbPlaylists->itemText(i).compare(saved, Qt::CaseInsensitive) == 0)
            chosen = i;
    cmbPlaylists->setCurrentIndex(chosen);
    applyEnableRule();
}

void TfrmOptions::save()
{
    AppState &state = *m_host.state;
    IniFile ini(state.paths.settingsFile);
    IniFile::Batch batch(ini);

    const QStringList &players = state.resources.playerNames;
    for (int i = 0; i < players.size(); ++i)
        writePlayerLocation(ini, players[i], state.settings.playerLocations.value(i));

    const KeyedControls c = keyedControls();
    for (const auto &[sample, key] : c.colours)
        writeColour(ini, *key, sample->colour());
    for (const auto &[box, key] : c.checks)
        writeBool(ini, *key, box->checked());
    for (const auto &[first, second, key] : c.pairs)
        writeBool(ini, *key, first->checked());
    // A group without a choice writes nothing, but the drop position then
    // writes the end of the list.
    for (const auto &[group, key] : c.radios)
        if (group->checkedId() >= 0 || key == &DragNDrop)
            writeInteger(ini, *key, std::max(0, group->checkedId()));
    for (const auto &[edit, key] : c.texts)
        writeText(ini, *key, edit->text());

    writeText(ini, BackImage, txtBackgroundImage->text());
    writeInteger(ini, SystemTrayIcon, IconTrackBar->value());
    const QStringList &types = state.resources.fileTypes;
    for (int i = 0; i < lstExtensions->count() && i < types.size(); ++i)
        writeFileTypeEnabled(ini, types[i], lstExtensions->item(i)->checkState() == Qt::Checked);
    writeText(ini, AutoSavedPlaylist,
              cmbPlaylists->currentIndex() >= 0 ? cmbPlaylists->currentText() : QString());
}

void TfrmOptions::apply()
{
    save(); // on disk before the settings load reads it
    if (m_host.settingsLoad)
        m_host.settingsLoad();
}

void TfrmOptions::cmdOKClick()
{
    apply();
    hide();
}

void TfrmOptions::cmdCancelClick() { hide(); }

void TfrmOptions::cmdRestoreDefaultsClick()
{
    for (const auto &[sample, key] : keyedControls().colours)
        sample->setColour(uint32_t(key->intDefault));
}

// ---- Media Players page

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
    txtLocation->setText(m_host.state->settings.playerLocations.value(n));
}

// A path that names an existing file becomes the chosen player's location
// at once; anything else is not taken over.
static bool takeLocation(AppState &state, int player, const QString &path)
{
    QStringList &locations = state.settings.playerLocations;
    if (player < 0 || player >= state.resources.playerNames.size() || !QFileInfo(path).isFile())
        return false;
    while (locations.size() <= player)
        locations.append(QString());
    locations[player] = path;
    return true;
}

void TfrmOptions::cmdBrowseClick()
{
    const QStringList files = m_host.state->prompts->openFiles(QString(), m_browseFilter);
    if (files.isEmpty())
        return;
    if (takeLocation(*m_host.state, lstMP3Players->currentRow(), files.first()))
        txtLocation->setText(files.first());
}

void TfrmOptions::txtLocationChange(const QString &text)
{
    takeLocation(*m_host.state, lstMP3Players->currentRow(), text);
}

// ---- User Interface Settings page

void TfrmOptions::colourSampleRelease(ColourSample *sample)
{
    if (const std::optional<uint32_t> colour = m_host.state->prompts->chooseColor(sample->colour()))
        sample->setColour(*colour);
}

void TfrmOptions::cmdBackgroundImageClick()
{
    const QStringList files =
        m_host.state->prompts->openFiles(QString(), QStringLiteral("Bitmaps (*.bmp)"));
    if (!files.isEmpty())
        txtBackgroundImage->setText(files.first());
}

// ---- Preferences page

void TfrmOptions::cmdDesktopIconClick()
{
    addDesktopShortcut(*m_shortcutFolders, QCoreApplication::applicationFilePath());
}

void TfrmOptions::cmdQuickLaunchIconClick()
{
    addQuickLaunchShortcut(*m_shortcutFolders, QCoreApplication::applicationFilePath());
}

// ---- Advanced I page

void TfrmOptions::selectAllFileTypes(bool ticked)
{
    for (int i = 0; i < lstExtensions->count(); ++i)
        lstExtensions->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

// ---- Auto Playlister page

void TfrmOptions::applyEnableRule()
{
    const bool enabled = chkEnableAutoPlayliser->checked();
    for (QWidget *w : std::initializer_list<QWidget *>{lblDir, txtAutoPlaylister, cmdAutoPlaylister,
                                                       lblTakeAction, chkEnqueue, chkAddCurrPlaylist,
                                                       chkAddSavedPlaylist})
        w->setEnabled(enabled);
    cmbPlaylists->setEnabled(enabled && chkAddSavedPlaylist->checked());
}

void TfrmOptions::cmdAutoPlaylisterClick()
{
    const QString folder =
        m_host.state->prompts->browseFolder(folderBrowserTitle, txtAutoPlaylister->text());
    if (!folder.isEmpty())
        txtAutoPlaylister->setText(folder);
}

// ---- Export page

void TfrmOptions::cmdConfigClick()
{
    if (m_host.exportPlugins && lstPluginNames->currentRow() >= 0)
        m_host.exportPlugins->showConfigWindow(lstPluginNames->currentRow());
}

void TfrmOptions::cmdAboutClick()
{
    if (m_host.exportPlugins && lstPluginNames->currentRow() >= 0)
        m_host.exportPlugins->showAboutWindow(lstPluginNames->currentRow());
}

} // namespace tarvo
