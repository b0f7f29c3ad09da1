#include "app/main_form.h"

#include "autoplaylister/auto_playlister.h"
#include "autoplaylister/fsnotify.h"
#include "core/colours.h"
#include "core/error_report.h"
#include "core/ini_file.h"
#include "core/settings_keys.h"
#include "library/current_selection.h"
#include "library/media_cds.h"
#include "library/saved_playlists.h"
#include "mainwindow/active_label.h"
#include "mainwindow/artwork.h"
#include "mainwindow/rounded_shape.h"
#include "mainwindow/status_icon.h"
#include "mainwindow/volume.h"
#include "platform/errors.h"
#include "platform/file_exists.h"
#include "platform/mixer.h"
#include "platform/prompts.h"
#include "playlist/adding.h"
#include "playlist/entry_batch.h"
#include "playlist/playlist_model.h"
#include "playlist/playlist_view.h"
#include "pluginhost/language_plugin.h"
#include "tags/scratch_copies.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QTableWidget>
#include <QTreeWidget>
#include <QWindow>

#include <cstdio>
#include <utility>

namespace tarvo {

TfrmMain::TfrmMain(const QString &programFolder, Prompts &prompts, QWidget *parent)
    : TfrmMain(ProgramPaths::forFolder(programFolder), prompts, parent)
{
}

TfrmMain::TfrmMain(const ProgramPaths &paths, Prompts &prompts, QWidget *parent)
    : QWidget(parent)
{
    m_state.prompts = &prompts;
    m_state.paths = paths;
    m_moveWindow = [this] {
        if (QWidget *grabber = QWidget::mouseGrabber())
            grabber->releaseMouse();
        if (QWindow *handle = windowHandle())
            handle->startSystemMove();
    };

    Explorer = artwork::treeImages();
    commandsImages = artwork::commandImages();
    iconTray = artwork::trayIcons();
    createControls();

    connect(&m_state.events, &AppEvents::messageLine, this, &TfrmMain::setMessage);
    connect(&m_state.events, &AppEvents::selectionPanelChanged, this, &TfrmMain::showSelectionPanel);
    connect(&m_state.events, &AppEvents::currentFolderChanged, this, &TfrmMain::showCurrentFolder);
    connect(&m_state.events, &AppEvents::endRequested, this, &TfrmMain::requestTermination);
    connect(ToolbarExit, &ActiveLabel::clicked, this, &TfrmMain::ToolbarExitClick);
    connect(ToolbarMin, &ActiveLabel::clicked, this, &TfrmMain::ToolbarMinClick);

    // Each subsystem connects its controls and commands.
    wirePlaylist();
    wireAdding();
    wireOrdering();
    wireEditing();
    wireLibrary();
    wireTree();
    wireTags();
    wirePlayers();
    wirePlugins();
    wireAutoPlaylister();
    wireSkin();
    wireKeyboard();

    // The row count starts at 0 and both search flags are clear.
    m_state.playlist.setRowCount(0);
    m_state.search.rebuildFlag = false;
    m_state.search.typingFlag = false;

    // The Media CDs and the saved playlists' folders exist from the start, or
    // the program ends; in that order, as their stores come into being.
    if (!ensureMediaCdsFolder(m_state))
        return;
    if (!ensurePlaylistsFolder(m_state))
        return;

    // The creation handler: a failing step is reported and ends the handler;
    // the window then runs normally.
    try {
        formCreate();
    } catch (const TarvoError &e) {
        showErrorReport(e.message());
    } catch (const std::exception &e) {
        showErrorReport(QString::fromLocal8Bit(e.what()));
    }
}

TfrmMain::~TfrmMain()
{
    // The state goes before the window's own objects: what works on it from
    // another thread stops first (the watcher's workers, a running scan),
    // and the window stops listening to its objects, so that nothing they
    // do as they go reaches a handler.
    delete AutoPlaylisterChange;
    AutoPlaylisterChange = nullptr;
    m_autoPlaylister.reset();
    m_mediaCdPoll.reset(); // waits for drives still being asked
    TimerMediaCD = nullptr;
    for (QObject *child : findChildren<QObject *>())
        child->disconnect(this);
    m_state.events.disconnect(this);
    // FormDestroy: the resource plug-in goes with the window, after the
    // worker that asks it for lengths.
    m_selectionLength.reset();
    m_panelReader.reset();
    LstMusicList->setModel(nullptr);
    m_resourcePlugin.unload();
}

void TfrmMain::formCreate()
{
    // 1. the "Verdana" face: the program's own copy when it has one
    const QString verdana = m_state.paths.programFolder + QStringLiteral("Verdana.ttf");
    if (!QFileInfo::exists(verdana) || QFontDatabase::addApplicationFont(verdana) < 0)
        QFont::insertSubstitution(QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans"));

    // 2. the next header click sorts ascending
    LstMusicList->viewport()->update();
    m_state.headerSortAscendingNext = true;

    // 3. language texts
    loadLanguage();

    // 4. resource plug-in
    bindResourcePlugin();

    // 5. export plug-ins
    loadExportPlugins();

    // 6. nothing selected yet
    Selected_Image->setPixmap(Selected_Nothing);
    SelectedName->setText(m_state.lang.text(27));
    lblmycomputer->setText(m_state.lang.text(27));
    m_state.panel = {SelectionPanel::Nothing, m_state.lang.text(27)};

    // 7. and 9. the paths are computed with the program folder
    // 8. button holders
    createButtonHolders();

    // 10. arrow buttons at rest
    picDown->setPixmap(picDown_1);
    picUp->setPixmap(picUp_1);

    // 11. the playlist view takes drops and reports keys and the mouse itself

    // 12. organisation tree
    buildTree();

    // 13. message bar
    drawMessageBar();

    // 14. count refresh of the empty list
    m_state.playlist.countRefresh();

    // 15. search mode
    {
        const IniFile ini(m_state.paths.settingsFile);
        m_state.search.mode = settings::readInteger(ini.document(), settings::SearchMode);
    }

    // 16. settings load
    settingsLoad();

    // 17. state restore
    stateRestore();

    // 18. media CD poll, once before the timer's first tick
    requestMediaCdPoll(m_state);
}

void TfrmMain::bindResourcePlugin()
{
    const ResourceBinding binding = m_resourcePlugin.bind(
        m_state.paths.resourcePlugin, m_state.lang, artwork::sortIndicatorIcons(), m_state.resources);
    if (!binding.loaded) {
        m_state.prompts->messageBox(binding.failureMessage, QStringLiteral("Tarvo"));
        requestTermination();
        return;
    }
    applyResourceBinding(binding);
}

void TfrmMain::requestTermination()
{
    m_terminateRequested = true;
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void TfrmMain::applyResourceBinding(const ResourceBinding &binding)
{
    if (!binding.picture.isNull())
        picMP3Bakcground->setPixmap(binding.picture);
    if (binding.hasFileTypes) {
        // The first column's header shows the neutral sort indicator.
        m_state.playlist.setNeutralHeaderImage(m_state.resources.neutralIcon());
        m_state.playlist.setFileTypes(m_state.resources.fileTypes);
    }
    if (binding.hasPlayerNames) {
        const QStringList &names = m_state.resources.playerNames;
        for (int i = 6; i < names.size(); ++i)
            cmbPlayers->addItem(names[i]);
        // A short list leaves the remaining labels with their designed names.
        for (int k = 0; k < 6 && k < names.size(); ++k) {
            lblPlayer[k]->setText(names[k]);
            lblPlayer[k]->adjustSize();
        }
        if (cmbPlayers->count() > 0)
            lblPlayer[6]->setText(cmbPlayers->itemText(0));
    }
    if (binding.version) {
        lblMP3PluginVer->setText(pluginVersionCaption(*binding.version));
        lblMP3PluginVer->adjustSize();
    }
}

void TfrmMain::settingsLoad() { runSettingsLoad(m_state, *this); }

void TfrmMain::stateRestore()
{
    using namespace settings;
    const IniFile ini(m_state.paths.settingsFile);
    const IniDocument &doc = ini.document();

    // 1. column widths
    LstMusicList->horizontalHeader()->resizeSection(0, readInteger(doc, MediaColumnWidth));
    LstMusicList->horizontalHeader()->resizeSection(1, readInteger(doc, ListNameColumnWidth));

    // 2. and 3. the list shown at the last exit
    const QString name = readText(doc, PlaylistName);
    const int mode = readInteger(doc, PlaylistMode);
    if (mode >= 0) {
        emptyPlaylistAndSnapshot(m_state);
        if (mode == ListModeSavedPlaylist && !name.isEmpty()) {
            // Named the current playlist only once it is read: one that
            // fails to load is not there for Save to write an empty list
            // over. Its files come in the background; the count refresh
            // follows.
            const QStringList paths = readSavedPlaylist(m_state, name);
            m_state.listMode = ListModeSavedPlaylist;
            setCurrentPlaylist(m_state, name);
            fillInBackground(m_state, EntrySources::savedList(paths, name), PlaylistWork::Kind::Load);
        } else if (mode == ListModeMediaCd && !name.isEmpty()) {
            loadMediaCd(m_state, name);
        } else if (mode == ListModeAllPlaylists) {
            m_state.listMode = ListModeAllPlaylists;
            displayAllSavedPlaylists(m_state);
        } else if (mode == ListModeAllMediaCds) {
            m_state.listMode = ListModeAllMediaCds;
            displayAllMediaCds(m_state);
        }
        m_state.playlist.work().then([this] {
            m_state.playlist.countRefresh();
            // Copies that killed tag saves left beside these files go.
            ScratchCopySweep::instance().foldersOf(m_state.playlist.list().paths());
        });
    }

    // 4. the current folder, when it still exists
    QString lastDir = readText(doc, LastDir);
    if (folderExists(lastDir)) {
        if (!lastDir.endsWith(u'/'))
            lastDir += u'/';
        setCurrentFolder(m_state, lastDir);
    }
}

WindowState TfrmMain::windowState() const
{
    WindowState w;
    w.mediaColumnWidth = LstMusicList->horizontalHeader()->sectionSize(0);
    w.listNameColumnWidth = LstMusicList->horizontalHeader()->sectionSize(1);
    if (MyTree->topLevelItemCount() >= 3) {
        w.savedPlaylistsExpanded = MyTree->topLevelItem(1)->isExpanded();
        w.mediaCdsExpanded = MyTree->topLevelItem(2)->isExpanded();
    }
    return w;
}

void TfrmMain::saveState() { runStateSave(m_state, windowState()); }

bool TfrmMain::saveStateOnce(QString &error)
{
    if (std::exchange(m_stateSaveTried, true))
        return true;
    try {
        saveState();
        return true;
    } catch (const TarvoError &e) {
        error = e.message();
    } catch (const std::exception &e) {
        error = QString::fromLocal8Bit(e.what());
    }
    return false;
}

void TfrmMain::endNow()
{
    IconTray->setEnabled(false);
    if (m_quit)
        m_quit();
    else
        QCoreApplication::exit(0); // every event loop ends, a dialog's too
}

void TfrmMain::ToolbarExitClick()
{
    // A second Exit while the first one's report is open changes nothing.
    if (std::exchange(m_ending, true))
        return;
    // The report waits for OK; then the program ends all the same.
    QString error;
    if (!saveStateOnce(error))
        showErrorReport(error);
    endNow();
}

void TfrmMain::endSession()
{
    QString error;
    if (!saveStateOnce(error))
        std::fprintf(stderr, "tarvo: %s\n", error.toLocal8Bit().constData());
    m_ending = true;
    endNow();
}

void TfrmMain::setMessage(const QString &text)
{
    lblMessage->setText(text);
}

void TfrmMain::showSelectionPanel()
{
    switch (m_state.panel.kind) {
    case SelectionPanel::Nothing: Selected_Image->setPixmap(Selected_Nothing); break;
    case SelectionPanel::Playlist: Selected_Image->setPixmap(Selected_Playlist); break;
    case SelectionPanel::MediaCd: Selected_Image->setPixmap(Selected_MediaCD); break;
    }
    // Cut to the panel's width, character by character, unmarked.
    QString text = m_state.panel.name;
    const QFontMetrics metrics(SelectedName->font());
    while (!text.isEmpty() && metrics.horizontalAdvance(text) > 290)
        text.chop(1);
    SelectedName->setText(text);
}

void TfrmMain::showCurrentFolder()
{
    QString text = m_state.currentFolder;
    const QFontMetrics metrics(lblmycomputer->font());
    while (!text.isEmpty() && metrics.horizontalAdvance(text) > 280)
        text.chop(1);
    lblmycomputer->setText(text);
}

// ---- settings load hooks

void TfrmMain::applyColours()
{
    const SkinColours &c = m_state.settings.colours;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, winColor(c.mainBack));
    pal.setColor(QPalette::WindowText, winColor(c.mainFore));
    setPalette(pal);
    for (QWidget *panel : {Panel1, Panel3}) {
        QPalette pp = panel->palette();
        pp.setColor(QPalette::Window, winColor(c.panel));
        pp.setColor(QPalette::WindowText, winColor(c.mainFore));
        panel->setPalette(pp);
    }
    Shape1->setColours(winColor(c.panel), winColor(c.panelBorder));
    Shape3->setColours(winColor(c.panel), winColor(c.panelBorder));
    QPalette ver = lblMP3PluginVer->palette();
    ver.setColor(QPalette::WindowText, winColor(c.miscForeOff));
    lblMP3PluginVer->setPalette(ver);
    for (ActiveLabel *acting : findChildren<ActiveLabel *>())
        acting->setFocusMarkColour(winColor(c.miscForeOn));
    drawSkinControls();
    // The volume bar takes the colours and the system's level.
    showVolume(volume::read(m_mixer.get()), false);
}

void TfrmMain::applyBackground()
{
    m_background = QPixmap();
    m_backgroundMode = -1;
    picBack->hide();
    if (!m_state.settings.backImage.isEmpty()) {
        m_background = QPixmap(m_state.settings.backImage);
        m_backgroundMode = m_state.settings.backImageType;
    }
    if (!m_background.isNull() && m_backgroundMode == 1) {
        picBack->setPixmap(m_background);
        picBack->setScaledContents(false);
        picBack->setGeometry(width() / 2 - m_background.width() / 2,
                             height() / 2 - m_background.height() / 2, m_background.width(),
                             m_background.height());
        picBack->lower();
        picBack->show();
    } else if (!m_background.isNull() && m_backgroundMode == 2) {
        picBack->setPixmap(m_background);
        picBack->setScaledContents(true);
        picBack->setGeometry(rect());
        picBack->lower();
        picBack->show();
    }
    update();
}

void TfrmMain::applyFonts()
{
    QFont list(QStringLiteral("Verdana"));
    list.setPointSize(std::clamp(m_state.settings.plsFontSize, 1, 72));
    MyTree->setFont(list);
    LstMusicList->setFont(list);
    LstMusicListAll->setFont(list);
    QFont small(QStringLiteral("Verdana"));
    small.setPointSize(7);
    for (QWidget *w : std::initializer_list<QWidget *>{
             lblFilesInDir, VolumeLabel, lblMyOrgTree, lblVirtualPlaylist, lblSearch, SelectedName,
             lblmycomputer, lblTitle, lblArtist, lblAlbum, lblYear, lblLength, lblPath, lblVolume,
             lblMessage}) {
        w->setFont(small);
        // Captions fit their text; the message line keeps its fixed width.
        if (auto *label = qobject_cast<QLabel *>(w);
            label && label->parentWidget() == this && label != lblMessage)
            label->adjustSize();
    }
    QFont heading(QStringLiteral("Verdana"));
    heading.setPointSize(8);
    for (QLabel *label : {lblSelected, lblInformation}) {
        label->setFont(heading);
        label->adjustSize();
    }
    update();
}

void TfrmMain::markDoubleClickDefault()
{
    // The item a double click runs is shown as its submenu's default (bold).
    QAction *items[] = {mnuEnqueueSelected, mnuPlaySelected, RemoveAllSelected, mnuSelectAll};
    const int action = m_state.settings.doubleClickAction;
    for (int i = 0; i < 4; ++i) {
        if (!items[i])
            continue;
        QFont font = items[i]->font();
        font.setBold(i == action);
        items[i]->setFont(font);
    }
}
void TfrmMain::applyTrayIcon()
{
    // The chosen icon is the tray's and the window's.
    IconTray->setIconIndex(m_state.settings.systemTrayIcon);
    setWindowIcon(IconTray->currentIcon());
    applyShowIn(m_state.settings.showIn);
}

void TfrmMain::showButtonPictures()
{
    cmdPlay->setPixmap(artwork::roundButton(artwork::RoundButton::Play, false));
    cmdStop->setPixmap(artwork::roundButton(artwork::RoundButton::Stop, false));
    cmdRandom->setPixmap(artwork::roundButton(artwork::RoundButton::Random, false));
    cmdSort->setPixmap(artwork::roundButton(artwork::RoundButton::SortAscending, false));
    cmdSortza->setPixmap(artwork::roundButton(artwork::RoundButton::SortDescending, false));
    cmdCommands->setPixmap(artwork::roundButton(artwork::RoundButton::Commands, false));
    cmdOptions->setPixmap(artwork::roundButton(artwork::RoundButton::Options, false));
    drawSearchType(false);
}

// ---- painting and dragging

void TfrmMain::paintEvent(QPaintEvent *)
{
    if (m_background.isNull() || m_backgroundMode != 0)
        return;
    // Tiled from just below the title strip.
    QPainter p(this);
    for (int y = 19; y < height(); y += m_background.height())
        for (int x = 0; x < width(); x += m_background.width())
            p.drawPixmap(x, y, m_background);
}

void TfrmMain::makePassive(QWidget *widget)
{
    widget->installEventFilter(this);
}

void TfrmMain::mousePressEvent(QMouseEvent *event)
{
    // The bare background moves the window like the passive parts do; a press
    // that a control let through (the player box, say) does not.
    if (!childAt(event->position().toPoint())) {
        m_moveWindow();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (mnuAdd && watched == LstMusicListAll->viewport()) {
        // A right press on the file list opens the add menu there.
        if (event->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
            openOperationsMenu(OperationsMenu::MyComputer,
                               static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
            return true;
        }
        return false;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        // A press on a passive part of the window moves the window, as a
        // title bar would.
        m_moveWindow();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tarvo
