#pragma once

#include "core/app_state.h"
#include "core/settings_load.h"
#include "pluginhost/resource_plugin.h"

#include <QAction>
#include <QIcon>
#include <QKeySequence>
#include <QList>
#include <QPointer>
#include <QVector>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QTableWidget;
class QTimer;
class QTreeWidget;

namespace tarvo {

class ActiveLabel;
class Mixer;
class TStatusIcon;
class PlaylistModel;
class PlaylistView;
class Players;
class Prompts;
class RoundedShape;
class TfrmPlayerControl;

// The main window. It owns the program's state (AppState) and its controls;
// its event handlers call the commands of the subsystems. Handlers are kept in
// one source file per subsystem (main_form_<subsystem>.cpp). Below, controls
// and handlers are grouped by the panel or subsystem they belong to; control
// names are the ones the user-facing design gives them.
class TfrmMain : public QWidget, private SettingsLoadHooks {
    Q_OBJECT
public:
    // ======== the window as a whole (main_form.cpp)

    // paths: where the program finds its plug-ins and keeps its files.
    // prompts: how commands ask the user (not owned).
    TfrmMain(const ProgramPaths &paths, Prompts &prompts, QWidget *parent = nullptr);
    // Everything in programFolder (ends with "/"): the portable layout.
    TfrmMain(const QString &programFolder, Prompts &prompts, QWidget *parent = nullptr);
    ~TfrmMain() override;

    AppState &state() { return m_state; }
    PlaylistModel &playlistModel() { return *m_playlistModel; }
    // The loaded resource plug-in: media durations and information dialogs.
    ResourcePlugin &resourcePlugin() { return m_resourcePlugin; }

    // The resource plug-in could not be loaded: the program ends once the
    // window's creation is complete.
    bool terminateRequested() const { return m_terminateRequested; }

    // Exit (ToolbarExit, "Exit" of the commands menu, "Exit Tarvo" of the tray
    // menu): saves the window state, reports a save that failed, then ends
    // the program.
    void ToolbarExitClick();
    // The end of the session (SIGTERM, SIGHUP): the state save is tried once,
    // a failure goes to standard error only (nobody may be there to answer a
    // box), and the program ends, whatever dialog is open.
    void endSession();
    // Exit's state save alone (the session manager asks for it at logout).
    void saveState();
    // What ends the program (the application's event loop unless a test says otherwise).
    void setQuitter(std::function<void()> quit) { m_quit = std::move(quit); }

    // Runs the settings load (start-up and the Options dialog's Apply and OK).
    void settingsLoad();
    WindowState windowState() const;

    // Image lists.
    QVector<QIcon> Explorer;        // 17 tree pictures
    QVector<QIcon> commandsImages;  // 15 menu pictures
    QVector<QIcon> iconTray;        // 10 tray icons

    // ======== title bar, skin, tray (main_form_skin.cpp, main_form_layout.cpp)
    QLabel *picToolBar = nullptr;
    ActiveLabel *ToolbarMin = nullptr;
    ActiveLabel *ToolbarExit = nullptr;
    QLabel *picBack = nullptr; // the background picture
    void wireSkin();
    // Starts a system move of the window, as a press on a title bar would
    // (tests record the call instead).
    void setWindowMover(std::function<void()> mover) { m_moveWindow = std::move(mover); }
    // Minimise (ToolbarMin) and restore (tray icon, "Show Tarvo").
    void ToolbarMinClick();
    void restoreFromTray();
    // Mode 0 task bar only, 1 tray only, 2 both; anything else changes nothing.
    void applyShowIn(const QString &mode);
    void setTaskbarVisible(bool visible);
    bool taskbarVisible() const { return m_taskbarVisible; }
    void drawSkinControls();
    TStatusIcon *IconTray = nullptr;
    QMenu *IconTrayMenu = nullptr;
    QAction *mnuShow = nullptr; // "Show Tarvo" (default item)
    QAction *mnuExit = nullptr; // "Exit Tarvo"

    // ======== organisation tree panel (main_form_tree.cpp)
    QLabel *lblMyOrgTree = nullptr;
    QTreeWidget *MyTree = nullptr;
    QWidget *pnlMyComputer = nullptr;
    QWidget *pnlMyPlaylists = nullptr;
    QWidget *pnlMyMediaCD = nullptr;
    ActiveLabel *cmdMyComputer = nullptr;
    ActiveLabel *cmdPlaylists = nullptr;
    ActiveLabel *picMP3CD = nullptr;
    QTimer *TimerMediaCD = nullptr; // the media CD poll, every 6000 ms
    void wireTree();
    // Builds the three branches of MyTree (creation step 12).
    void buildTree();
    class OrganisationTree &organisationTree() { return *m_organisationTree; }
    // Tree mode buttons in their rest or hover state.
    void drawTreeModeButton(ActiveLabel *button, bool on);
    // The three operations menus the side buttons and the tree open.
    enum class OperationsMenu { MyComputer, Playlists, MediaCds };
    struct OperationsMenuOptions {
        bool showAddNewMediaCd = false; // "Add New Media CD" of the add menu
        QString playThisCaption;        // caption of "Play This Drive." (empty: as designed)
        int tag = 0;                    // 0 opened by a side button or the file list, 1 by the tree
    };
    void openOperationsMenu(OperationsMenu kind, const QPoint &globalPos,
                            const OperationsMenuOptions &options);
    void openOperationsMenu(OperationsMenu kind, const QPoint &globalPos);
    int operationsMenuTag = 0;      // the tag the menu last opened with
    QMenu *shownOperationsMenu = nullptr; // the menu last opened (until it closes)
    // What the tree's selected node is.
    bool treeSelectionIsDriveOrFolder() const; // a drive or folder of My Computer
    bool treeSelectionIsPlaylist() const;
    bool treeSelectionIsMediaCd() const;
    // Mouse, keys and drags on MyTree (pos in the viewport's pixels).
    void MyTreeMouseDown(Qt::MouseButton button, QPoint pos, QPoint globalPos);
    void MyTreeMouseMove(QPoint pos);
    void MyTreeKeyUp(int key);
    // Return or Enter opens the node as a click does; true when the key was used.
    bool MyTreeKeyDown(int key, Qt::KeyboardModifiers modifiers);
    bool MyTreeDragOver(QObject *source) const;
    void MyTreeDragDrop(QObject *source, QPoint pos);

    // ======== file list and adding media (main_form_adding.cpp)
    QLabel *lblFilesInDir = nullptr;
    QTableWidget *LstMusicListAll = nullptr;
    void wireAdding();
    QAction *mnuAdd_File = nullptr;      // "Add Selected Files." Shift+Ins
    QAction *mnuAdd_Directory = nullptr; // "Add Directory" Ctrl+Ins
    QAction *mnuAdd_Files = nullptr;     // "Add Files." Ins
    // Rows of the file list that are selected, top to bottom, deselecting them.
    std::vector<int> collectSelectedFileRows();
    void showFileList();
    void LstMusicListAllDblClick();
    void LstMusicListDragDrop(QObject *source, QPoint pos);
    void LstMusicListFilesDropped(const QStringList &paths, QPoint pos);
    // Files and folders from the command line, added once the event loop
    // runs (an error is reported like any command's).
    void openCommandLinePaths(const QStringList &paths);
    // Those a later start handed over: added (once no dialog is waiting for
    // an answer), and the window comes forward.
    void takeHandedOverPaths(const QStringList &paths);

    // ======== volume (main_form_skin.cpp)
    QLabel *VolumeLabel = nullptr;
    QWidget *pnlVolume = nullptr;
    ActiveLabel *imgVolume = nullptr;
    QLabel *lblVolume = nullptr;
    // The system volume control (tests give a fake one).
    void setMixer(std::unique_ptr<Mixer> mixer);
    // Draws the bar at percent and writes the label; with setSystem, sets
    // the system volume too.
    void showVolume(int percent, bool setSystem);
    int volumePercent() const { return m_volume; }
    void imgVolumeMouseDown(QPoint pos);
    void imgVolumeMouseMove(QPoint pos);
    void imgVolumeMouseUp();

    // ======== player box and players (main_form_players.cpp)
    QLabel *picMP3Bakcground = nullptr;
    QLabel *lblMP3PluginVer = nullptr;
    ActiveLabel *picAbout = nullptr;
    ActiveLabel *lblPlayer[7] = {}; // lblPlayer0 .. lblPlayer6
    QWidget *pnlUnlimitedMP3 = nullptr;
    QLabel *imgPlayerBox = nullptr;
    ActiveLabel *imgComboDown = nullptr;
    QComboBox *cmbPlayers = nullptr;
    void wirePlayers();
    Players &players() { return *m_players; }
    // The control window that hovering a running player's label opens.
    // The control window over the player labels, driving this window's players.
    void setPlayerControl(TfrmPlayerControl *window);
    void lblPlayerClick(int label);
    void lblPlayerMouseMove(int label);
    // Ctrl+P: the control window for the selected player, when it is a
    // running WinAMP, NAD or Sonique, from the keyboard (else the message
    // line says why not).
    void showPlayerControlForKeyboard();
    void cmbPlayersChange(int index);
    void imgComboDownClick();
    void showPlayerLabels();
    void drawPlayerBox();
    void cmdPlayClick();
    void cmdStopClick();
    void mnuPlaySelectedTempClick();
    QAction *mnuPlaySelected = nullptr;               // F6
    QAction *mnuPlayCurrentPlaylist = nullptr;        // F7
    QAction *mnuEnqueueSelected = nullptr;            // F8
    QAction *mnuEnqueuePlaylist = nullptr;            // F9
    QAction *mnuPlayAllPlaylists = nullptr;           // F10
    QAction *mnuPlayAllPlaylistsRandomized = nullptr; // F11
    QAction *mnuPlayThisPath = nullptr;
    QAction *mnuPlaySelectedTemp = nullptr;
    Players *m_players = nullptr;                     // owned as a child
    TfrmPlayerControl *m_playerControl = nullptr;     // not owned
    bool m_playerNamesShown = false;

    // ======== virtual playlist panel (main_form_playlist.cpp)
    QLabel *lblVirtualPlaylist = nullptr;
    PlaylistView *LstMusicList = nullptr;
    void wirePlaylist();
    QAction *mnuShowFileInfo = nullptr; // "Show File Info" Ctrl+I
    // "Show File Info": the plug-in's dialog for the focused selected entry.
    void mnuShowFileInfoClick();

    // -- ordering and search (main_form_ordering.cpp)
    QLabel *lblSearch = nullptr;
    QLineEdit *txtSearch = nullptr;
    QWidget *pnlSearchType = nullptr;
    ActiveLabel *picSearchType = nullptr;
    void wireOrdering();
    QAction *mnuSelectthatHave = nullptr; // "Select that Have..."
    void cmdSortClick();
    void cmdSortzaClick();
    void cmdRandomClick();
    void LstMusicListColumnClick(int column);
    void txtSearchChange(const QString &text);
    void picSearchTypeClick();
    // The search type button: an ellipse with the digit mode + 1, in the
    // hover colours while the mouse is over it.
    void drawSearchType(bool hover);
    void mnuSelectthatHaveClick();

    // -- editing commands (main_form_editing.cpp)
    QLabel *picArrowsBackground = nullptr;
    ActiveLabel *picUp = nullptr;
    ActiveLabel *picDown = nullptr;
    QPixmap picUp_1, picUp_2, picDown_1, picDown_2; // the arrows' two states
    QTimer *TimerUp = nullptr;                // arrow buttons' auto-repeat
    QTimer *TimerDown = nullptr;
    void wireEditing();
    QAction *RemoveAllSelected = nullptr;     // "Delete Selected" Del
    QAction *RemoveAllbutSelected = nullptr;  // "Delete All but Selected" Alt+Backspace
    QAction *RemoveAll = nullptr;             // "Delete All" Ctrl+Del
    QAction *RemoveAllDeadFiles = nullptr;    // "Delete Broken Files" Ctrl+D
    QAction *mnuMoveSelectedTop = nullptr;    // "Move Selected to Top"
    QAction *mnuMoveSelectedBottom = nullptr; // "Move Selected to Bottom"
    QAction *mnuMoveSelectedUp = nullptr;     // "Move Selected Up"
    QAction *mnuMoveSelectedDown = nullptr;   // "Move Selected Down"
    QAction *mnuCloneSong = nullptr;          // "Clone Selected" Ctrl+Alt+C
    QAction *mnuSelectAll = nullptr;          // "Select All" Ctrl+A
    QAction *mnuInvertSelection = nullptr;    // "Invert Selection"
    QAction *mnuRevertPlaylist = nullptr;     // "Revert Playlist" Ctrl+R
    void mnuSelectAllClick();
    void mnuInvertSelectionClick();
    void LstMusicListDblClick();
    // The parts of the double-click action that belong to the players.
    void doubleClickEnqueue();
    void doubleClickPlay();
    void picUpMouseDown(Qt::MouseButton button);
    void picUpMouseUp();
    void picDownMouseDown(Qt::MouseButton button);
    void picDownMouseUp();
    void LstMusicListMouseDown(Qt::MouseButton button, QPoint pos);
    void LstMusicListMouseMove(QPoint pos);
    void LstMusicListMouseUp();

    // ======== round command buttons, each in a holder of its own
    ActiveLabel *cmdOptions = nullptr;
    ActiveLabel *cmdCommands = nullptr;
    ActiveLabel *cmdSort = nullptr;
    ActiveLabel *cmdSortza = nullptr;
    ActiveLabel *cmdRandom = nullptr;
    ActiveLabel *cmdStop = nullptr;
    ActiveLabel *cmdPlay = nullptr;
    QWidget *buttonHolders[7] = {};

    // ======== selection panel: the list the virtual playlist shows
    RoundedShape *Shape1 = nullptr;
    QWidget *Panel1 = nullptr;
    QLabel *lblSelected = nullptr;
    QLabel *Selected_Image = nullptr;
    QLabel *SelectedName = nullptr;
    QLabel *lblmycomputer = nullptr;
    QPixmap Selected_Nothing, Selected_Playlist, Selected_MediaCD;

    // ======== saved playlists and media CDs (main_form_library.cpp)
    void wireLibrary();
    QAction *SavePlaylist = nullptr;                // "Save Playlist" Ctrl+S
    QAction *SavePlaylistAs = nullptr;              // "Save Playlist As"
    QAction *mnuNewPls = nullptr;                   // "New Playlist" Ctrl+N
    QAction *mnuDeletePlaylist = nullptr;           // "Delete Playlist"
    QAction *RenamePlaylist = nullptr;              // "Rename Playlist"
    QAction *mnuDisplayAllSavedPlaylists = nullptr; // "Display All Saved Playlists" Ctrl+W
    QAction *AddM3UPlaylist = nullptr;              // "Import a .M3U Playlist"
    QAction *AddPLSPlaylist = nullptr;              // "Import a .PLS Playlist"
    QAction *ConvertPlaylist = nullptr;             // "Convert Playlist"
    QAction *mnuSaveFavorite = nullptr;             // "Save Playlist" (hidden, no command)
    QAction *mnuSaveAs = nullptr;                   // "Save Playlist As.." (hidden)
    QAction *mnuExportM3U = nullptr;                // "Export To" -> "M3U Playlist..."
    QAction *mnuExportPLS = nullptr;                // "Export To" -> "PLS Playlist..."
    QAction *AddNewMediaCD = nullptr;               // "Add New Media CD" (media CD menu)
    QAction *AddNewMediaCD1 = nullptr;              // "Add New Media CD" (add menu, hidden)
    QAction *RemoveMediaCD = nullptr;               // "Remove Media CD"
    QAction *RenameMediaCD = nullptr;               // "Rename Media CD"
    QAction *SaveMediaCD = nullptr;                 // "Save Media CD" (hidden)
    QAction *mnuDisplayAllMediaCDs = nullptr;       // "Display All Media CDs"
    QAction *mnuAnotherFolder = nullptr;            // "Send To" -> "Another Folder" Ctrl+F
    // Rebuilds the "Send To" entries (one per saved playlist) of a menu.
    void rebuildSendTo(QMenu *sendTo, int fixedItems);
    // Before the commands menu / playlist menu open: item states.
    void updateLibraryMenuStates();

    // ======== information panel and tags (main_form_tags.cpp)
    RoundedShape *Shape3 = nullptr;
    QWidget *Panel3 = nullptr;
    QLabel *lblInformation = nullptr;
    QLabel *lblTitle = nullptr;
    QLabel *lblArtist = nullptr;
    QLabel *lblAlbum = nullptr;
    QLabel *lblYear = nullptr;
    QLabel *lblLength = nullptr;
    QLabel *lblPath = nullptr;
    void wireTags();
    // Commands menu items; the command map places them in the menus.
    QAction *mnuEnableID3Read = nullptr; // "Enable ID3 Read", check item, Ctrl+F3
    QAction *mnuID3 = nullptr;           // "Edit ID3 Tag", F3
    void mnuEnableID3ReadClick();
    void mnuID3Click();
    // The information panel's click handling: a click or key release on the
    // virtual playlist and every command that changes its selection end here.
    void refreshInfoPanel();
    // The tag summary of an entry of the virtual playlist, or of a file of
    // the file list, in the message line.
    void showHoverSummary(int index);
    void showHoverSummary(const QString &path);
    class InfoPanel &infoPanel() { return *m_infoPanel; }
    class HoverTagReader &hoverTagReader() { return *m_hoverReader; }
    class HoverTagReader &panelTagReader() { return *m_panelReader; }
    std::shared_ptr<class id3_class> id3;   // the tag reader of the panel and hover line

    // ======== message bar
    QLabel *imgMessage = nullptr;
    QLabel *lblMessage = nullptr;
    // The message line at the bottom of the window.
    void setMessage(const QString &text);

    // ======== plug-ins, Options and About (main_form_plugins.cpp, main_form_playlist.cpp)
    void wirePlugins();
    // Creation step 3: the language plug-in's main list, as language texts
    // and as the captions of the controls it names.
    void loadLanguage();
    void applyMainLanguage(const QStringList &list);
    // Creation step 5: the export plug-ins and one "Export To" item each.
    void loadExportPlugins();
    const class ExportPlugins &exportPlugins() const { return *m_exportPlugins; }
    // Items of the "Export To" submenu, after its M3U and PLS items: one per
    // export plug-in, captioned with its menu name.
    QList<QAction *> exportToItems;
    void exportToClick(QAction *item);
    // The Options dialog of this window: the options button shows it (not
    // modal). The caller keeps it for as long as the window lives.
    std::unique_ptr<class TfrmOptions> createOptionsDialog();
    void cmdOptionsClick();
    QAction *mnuAbout = nullptr;        // "About Tarvo."
    QAction *mnuExitTarvo = nullptr;    // "Exit" Ctrl+X
    QAction *mnu_tarvo_home_page = nullptr;
    QAction *mnu_tarvo_features = nullptr;
    QAction *mnu_tarvo_download = nullptr;
    // The About box shown by picAbout and "About Tarvo." (not owned).
    void setAboutForm(QWidget *about) { m_about = about; }
    void showAbout();
    // Where web pages go (the desktop's handler unless a test says otherwise).
    void setUrlOpener(std::function<void(const QUrl &)> opener) { m_openUrl = std::move(opener); }

    // ======== auto playlister (main_form_autoplaylister.cpp)
    void wireAutoPlaylister();
    class TFSNotify *AutoPlaylisterChange = nullptr; // the folder watcher, a child of the window
    class AutoPlaylister &autoPlaylister() { return *m_autoPlaylister; }
    void AutoPlaylisterChangeChange(QObject *sender);
    std::shared_ptr<class AutoPlaylister> m_autoPlaylister;

    // ======== keyboard and screen readers (main_form_keyboard.cpp)
    // Names and roles of the acting controls, the Tab order, the lists' menu
    // keys (Menu, Shift+F10) and the keys of the picture buttons' commands.
    void wireKeyboard();

    // ======== the command map's pop-up menus (main_form_menus.cpp)
    void buildMenus();
    // Opens a menu centred horizontally on the point, as every menu here does.
    void popupCentred(QMenu *menu, QPoint globalPos);
    QMenu *mnuCommands = nullptr;
    QMenu *mnuPlay = nullptr;
    QMenu *mnuDelete = nullptr;
    QMenu *mnuMove = nullptr;
    QMenu *mnuSelect = nullptr;
    QMenu *ExportTo = nullptr;
    QMenu *mnuSendTo = nullptr;
    QMenu *mnuOnline = nullptr;
    QMenu *mnuSave = nullptr;
    QMenu *AddPlaylistFile = nullptr;
    QMenu *mnuAdd = nullptr;
    QMenu *mnuMP3CD = nullptr;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // -- creation (main_form.cpp, main_form_layout.cpp)
    void createControls();          // main_form_layout.cpp
    void formCreate();
    void createButtonHolders();     // main_form_layout.cpp
    void drawMessageBar();          // main_form_layout.cpp
    void bindResourcePlugin();
    // Ends the program once its creation is done (a condition it cannot run without).
    void requestTermination();
    void stateRestore();
    void applyResourceBinding(const struct ResourceBinding &binding);
    void makePassive(QWidget *widget);
    void showSelectionPanel();
    void showCurrentFolder();
    void showLimitedMessage(const QString &text);
    // A command of the window. Added to the window (the menus show the same
    // action), its shortcut works wherever the window has the focus; keys that
    // the search box uses itself (Del, Ctrl+A...) still edit its text while it
    // has the focus, since a line edit claims them before window shortcuts.
    template <typename Handler>
    QAction *windowAction(const char *name, const QString &caption, const QKeySequence &key,
                          Handler handler)
    {
        auto *a = new QAction(caption, this);
        if (name)
            a->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty()) {
            a->setShortcut(key);
            a->setShortcutContext(Qt::WindowShortcut);
        }
        addAction(a);
        connect(a, &QAction::triggered, this, handler);
        return a;
    }
    template <typename Handler>
    QAction *windowAction(const QString &caption, const QKeySequence &key, Handler handler)
    {
        return windowAction(nullptr, caption, key, handler);
    }

    // -- settings load hooks (main_form.cpp)
    void applyColours() override;
    void applyBackground() override;
    void applyFonts() override;
    void restorePlayerSelection() override;
    void applyControllerFlags() override;
    void applyPlayerBridge() override;
    void markDoubleClickDefault() override;
    void applyTrayIcon() override;
    void applyAutoPlaylister() override;
    void showButtonPictures() override;

    AppState m_state;
    ResourcePlugin m_resourcePlugin;
    std::unique_ptr<PlaylistModel> m_playlistModel;
    bool m_terminateRequested = false;
    std::function<void()> m_quit;
    bool m_ending = false;         // Exit runs (its report may be open)
    bool m_stateSaveTried = false; // the end tries it once
    // Tries the end's state save once; false with the error when it failed.
    bool saveStateOnce(QString &error);
    void hideForEnd();
    void endNow();
    // skin and tray
    QPixmap m_background;
    int m_backgroundMode = -1;
    std::function<void()> m_moveWindow;
    QList<QPointer<QWidget>> m_hiddenWithApplication; // by minimise, until restore
    bool m_taskbarVisible = true;
    // volume
    std::unique_ptr<Mixer> m_mixer;
    int m_volume = 0;
    bool m_volumeDragging = false;
    // tree, editing, tags, plug-ins
    std::shared_ptr<class OrganisationTree> m_organisationTree;
    std::shared_ptr<class MediaCdPoll> m_mediaCdPoll; // owns TimerMediaCD
    // Row under the mouse when the left button went down over the playlist,
    // -1 otherwise: dragging from there moves the selected entries.
    int m_moveAnchor = -1;
    std::shared_ptr<class InfoPanel> m_infoPanel;
    std::shared_ptr<class SelectionLength> m_selectionLength; // ends before the plug-in is unloaded
    std::shared_ptr<class HoverTagReader> m_hoverReader;
    std::shared_ptr<class HoverTagReader> m_panelReader; // asks the plug-in for lengths too
    QString m_lengthMessage; // the message line while lengths are added up
    std::shared_ptr<class ExportPlugins> m_exportPlugins;
    class TfrmOptions *m_options = nullptr; // not owned
    QWidget *m_about = nullptr;
    std::function<void(const QUrl &)> m_openUrl;
    QString m_workMessage; // the message line while work on the list goes on
};

} // namespace tarvo
