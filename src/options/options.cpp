/*
 * Builds the options dialog and carries values between its controls and the settings file. The
 * constructor lays all pages over one another, and the tree's selection decides which one is
 * visible. Most controls are paired with their settings key in a single table that load and save
 * both walk, while the lists match the resource tables row by row. Opening the dialog reads the
 * file again, so edits that were not applied are dropped. Applying writes the file first and then
 * has the host load it; OK does the same and hides the dialog, Cancel only hides it.
 */
#include "options/options.h"

#include "core/app_state.h"
#include "core/colours.h"
#include "core/ini_file.h"
#include "core/settings_keys.h"
#include "library/saved_playlists.h"
#include "mainwindow/cool_combo_box.h"
#include "mainwindow/place.h"
#include "mainwindow/text_room.h"
#include "options/options_controls.h"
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

using namespace settings;
using namespace options_controls;

// ---- creation

TfrmOptions::TfrmOptions(OptionsHost host, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint), m_host(std::move(host)),
      m_shortcutFolders(std::make_unique<XdgShortcutFolders>())
{
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("Tarvo Options"));
    setModal(false);
    // Equal minimum and maximum sizes make scaleLayout set a new fixed size instead of resizing.
    // With a growth factor of 1.25 the dialog becomes 683 by 549, as fractions are rounded up.
    setFixedSize(546, 439);
    setFont(followingFont(QStringLiteral("MS Sans Serif")));
    // Etched frames without a fill of their own, so that the check boxes'
    // background is the dialog's on every page.
    setStyleSheet(QStringLiteral(
        "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 6px; }"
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
    // Filled before the layout grows, so that growToFitText can take these texts into account as
    // well.
    fillPluginPages();
    // The pixel layout grows with the desktop's font until every text fits.
    growToFitText(this);
    // Read only after the growth step: showPage puts pages at this rectangle, and one taken
    // earlier would have the size of the ungrown layout.
    m_pageRect = GroupBox_MP3_Players->geometry();
}

TfrmOptions::~TfrmOptions() = default;

// Takes ownership; the folders held until now, at first the XdgShortcutFolders made by the
// constructor, are released.
void TfrmOptions::setShortcutFolders(std::unique_ptr<ShortcutFolders> folders)
{
    m_shortcutFolders = std::move(folders);
}

void TfrmOptions::createControls()
{
    OptionsTree = place<QTreeWidget>(this, "OptionsTree", 8, 8, 170, 388);
    OptionsTree->setHeaderHidden(true);
    // Stays one point below the dialog's text: a 10-point desktop font gives 9 points here, while
    // 8 points or less gives 7.
    OptionsTree->setFont(followingFont(QStringLiteral("Verdana"), 7));
    // Lists and trees are named by nothing beside them: screen readers hear these.
    OptionsTree->setAccessibleName(QStringLiteral("Pages"));

    createPlayersPage();
    createInterfacePage();
    createPreferencesPage();
    createAdvancedIPage();
    createAdvancedIIPage();
    createAutoPlaylisterPage();
    createPluginPages();
    // Every page has to be in m_pages by now. One left out would keep its own geometry, and
    // showPage would never hide it.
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

    // One look for all check boxes, the theme's (light or dark) as the
    // dialog's other texts. Each toggles on a click by itself; the auto
    // playlister's and the paired boxes add to that.
    for (CoolComboBox *box : findChildren<CoolComboBox *>())
        box->setPaletteColours(true);
}

// Runs once, after createControls has made both lists; the rows are appended, so a second call
// would double them. Row i must stay entry i of the resource tables, because load and save find
// file types by row and load finds a player's location the same way.
void TfrmOptions::fillLists()
{
    const ResourceTables &tables = m_host.state->resources;
    for (int i = 0; i < tables.fileTypes.size(); ++i) {
        // value(i) gives an empty label or icon when those tables are shorter than fileTypes, so a
        // type still gets its row and the numbering holds.
        auto *item = new QListWidgetItem(tables.fileTypeLabels.value(i), lstExtensions);
        item->setIcon(tables.fileTypeIcons.value(i));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // A list item shows a check box only once it has a check state; the user-checkable flag
        // alone draws none. load sets the real state.
        item->setCheckState(Qt::Unchecked);
    }
    lstMP3Players->addItems(tables.playerNames);
}

// Needs the controls to exist, since captions are set by object name, and has to come before
// buildTree, which copies the page titles and the two plug-in page names into the tree.
void TfrmOptions::applyLanguage()
{
    const std::optional<QStringList> list = loadOptionsLanguage(m_host.state->paths.languagePlugin);
    if (!list)
        return; // the dialog's own texts keep their built-in wording
    forEachLanguageRow(*list, optionsLanguageRows(1), optionsLanguageRows(2), kOptionsSecondTableAfter,
                       [this](const LanguageRow &row, const QString &text) {
                           // A row can name up to two controls and null names are skipped. The
                           // names are matched against object names, so renaming a control also
                           // means changing its language row.
                           for (const char *name : {row.control, row.control2})
                               if (name)
                                   setControlCaption(findChild<QObject *>(QString::fromLatin1(name)), text);
                           // These rows also fill strings that the dialog keeps for later use.
                           // Numbers 51 and 52 become tree captions, so changing those strings
                           // after buildTree does not alter the tree.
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
        // Headings store a null page. The selection handler's cast then yields null, and the page
        // shown before stays in place.
        item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<QObject *>(page)));
        return item;
    };
    QTreeWidgetItem *top = node(nullptr, windowTitle(), nullptr);
    QTreeWidgetItem *first = nullptr;
    // The order here is the order in the tree, and the first entry is the page the dialog opens
    // with. Captions come from the group box titles, so these are already translated.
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

    // The item is null when the tree loses its current item, hence the test before its data is
    // read.
    connect(OptionsTree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (item)
            if (auto *page = qobject_cast<QWidget *>(item->data(0, Qt::UserRole).value<QObject *>()))
                showPage(page);
    });
    // Comes after the connection above, so that this selection itself shows the first page.
    OptionsTree->setCurrentItem(first);
}

void TfrmOptions::fillPluginPages()
{
    const ResourceTables &tables = m_host.state->resources;
    // The host may leave out both the version callback and the export plug-ins: the version is
    // then blank and the plug-in list stays empty.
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
    // Hiding all pages first keeps at most one unhidden, which currentPage relies on when it
    // returns the first it finds.
    for (QWidget *p : std::as_const(m_pages))
        p->hide();
    page->setGeometry(m_pageRect);
    page->show();
}

QWidget *TfrmOptions::currentPage() const
{
    // isHidden tells whether the page itself was hidden. isVisible would also be false for the
    // chosen page while the dialog is closed, and no page would be found.
    for (QWidget *p : m_pages)
        if (!p->isHidden())
            return p;
    return nullptr;
}

// ---- show, load, save

void TfrmOptions::showOptions()
{
    // 1. the saved playlists, sorted
    cmbPlaylists->clear();
    // Has to precede load, which looks for the stored playlist among these entries and selects
    // none if the box is still empty.
    cmbPlaylists->addItems(playlistStore(*m_host.state).listNames());
    // 2. the first player
    lstMP3Players->setCurrentRow(lstMP3Players->count() > 0 ? 0 : -1);
    // A row is chosen before load because load fills the location box only for a current row; with
    // no players the row is -1 and load leaves the box as it is.
    lstMP3PlayersClick();
    // 3. everything else
    load();

    // Centred on the first opening only, so later openings leave the dialog where the user moved
    // it.
    if (!m_centred) {
        m_centred = true;
        centreOnScreen(this);
    }
    show();
    // The dialog is not modal and may already be open behind another window; show alone would not
    // bring it forward.
    raise();
    activateWindow();
}

// The controls that stand for one key each, in one place for Load, Save
// and Restore Defaults.
struct TfrmOptions::KeyedControls {
    // Keys are held by address, not copied: save compares such a pointer with &DragNDrop to
    // recognise that one key.
    std::vector<std::pair<ColourSample *, const Key *>> colours;
    std::vector<std::pair<CoolComboBox *, const Key *>> checks;
    // Pairs: the first box holds the value, the second its opposite.
    std::vector<std::tuple<CoolComboBox *, CoolComboBox *, const Key *>> pairs;
    // The button ids are the integers stored in the file, so renumbering a group's buttons changes
    // the meaning of saved settings.
    std::vector<std::pair<QButtonGroup *, const Key *>> radios;
    std::vector<std::pair<QLineEdit *, const Key *>> texts;   // written as typed
};

// The brace groups fill KeyedControls in field order: colours, checks, pairs, radios, texts. One
// new row is enough for load and save to handle a control, and a colour row joins Restore Defaults
// too. The settings:: prefix is needed where a control has the same name as its key, as with
// PanelColor; without it the member would be found.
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
    // Rebuilt with one entry per player name, in the same order, so that a row of the player list
    // is also an index into the locations.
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

    // A path that no longer leads to a file is shown as blank, and the next save stores it that
    // way.
    QString image = readText(doc, BackImage);
    if (!QFileInfo(image).isFile())
        image.clear();
    txtBackgroundImage->setText(image);
    IconTrackBar->setValue(readInteger(doc, SystemTrayIcon));
    // Called outright, because setting a slider to the value it already has sends no signal.
    updateTrayPreview();

    const QStringList &types = state.resources.fileTypes;
    for (int i = 0; i < lstExtensions->count() && i < types.size(); ++i)
        lstExtensions->item(i)->setCheckState(readFileTypeEnabled(doc, types[i]) ? Qt::Checked
                                                                                  : Qt::Unchecked);

    // The first match wins and case is ignored: a stored "Rock" selects an entry "rock". Without a
    // match the index is -1, which clears the selection, as happens when the constructor calls
    // load before the playlists are listed.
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
    // Lives until the function returns and, declared after ini, is destroyed before it; keep the
    // two in this order.
    IniFile::Batch batch(ini);

    const QStringList &players = state.resources.playerNames;
    // Locations come from the shared list, not from the location box, so an edit counts only once
    // it is in that list. A missing entry is written as an empty string.
    for (int i = 0; i < players.size(); ++i)
        writePlayerLocation(ini, players[i], state.settings.playerLocations.value(i));

    const KeyedControls c = keyedControls();
    for (const auto &[sample, key] : c.colours)
        writeColour(ini, *key, sample->colour());
    for (const auto &[box, key] : c.checks)
        writeBool(ini, *key, box->checked());
    // One key covers both boxes, so only the first is written; load derives the second from it.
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
    // The dialog stays on top: what the settings load asks opens over it.
    const PromptsOver over(*m_host.state->prompts, this);
    save(); // on disk before the settings load reads it
    // Runs while the prompt guard above is still in scope; moving the call out of this function
    // would lose that.
    if (m_host.settingsLoad)
        m_host.settingsLoad();
}

void TfrmOptions::cmdOKClick()
{
    // Applied before hiding, so that questions from the settings load have a visible dialog to
    // open over.
    apply();
    hide();
}

void TfrmOptions::cmdCancelClick() { hide(); }

// Changes only the colour samples on screen. Nothing reaches the file until OK or Apply, and
// Cancel still abandons it.
void TfrmOptions::cmdRestoreDefaultsClick()
{
    // The loop binds to a field of the returned temporary, which keeps the whole table alive until
    // the loop ends.
    for (const auto &[sample, key] : keyedControls().colours)
        sample->setColour(uint32_t(key->intDefault));
}

} // namespace tarvo
