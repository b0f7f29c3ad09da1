#pragma once

#include "mainwindow/active_label.h"
#include "options/options_controls.h"

#include <QDialog>
#include <QFrame>
#include <QIcon>
#include <QVector>
#include <cstdint>
#include <functional>
#include <memory>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QTreeWidget;
class QTreeWidgetItem;

namespace tarvo {

struct AppState;
class CoolComboBox;
class ExportPlugins;
class ShortcutFolders;

// A colour swatch of the Options dialog (0x00BBGGRR); a mouse button released
// over it asks for a new colour.
class ColourSample : public ActiveLabel {
public:
    explicit ColourSample(QWidget *parent = nullptr);
    uint32_t colour() const { return m_colour; }
    void setColour(uint32_t colour);
    std::function<void()> onRelease;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    uint32_t m_colour = 0;
};

// What the dialog needs of the main window.
struct OptionsHost {
    AppState *state = nullptr;                 // paths, resource tables, player locations, prompts
    std::function<void()> settingsLoad;        // the main window's settings load
    std::function<QString()> versionCaption;   // the caption of the plug-in version label
    const ExportPlugins *exportPlugins = nullptr;
    QVector<QIcon> trayIcons;                  // the ten tray icons
};

// The Options dialog: created once at start, after the main window; shown
// without blocking it. Controls are filled from the settings file on every
// Show and written back by Apply and OK; the dialog keeps no settings itself.
class TfrmOptions : public QDialog {
    Q_OBJECT
public:
    explicit TfrmOptions(OptionsHost host, QWidget *parent = nullptr);
    ~TfrmOptions() override;

    // Shortcuts go to these folders (tests give temporary ones).
    void setShortcutFolders(std::unique_ptr<ShortcutFolders> folders);

    // Show: refill from the settings file and show, not modal.
    void showOptions();
    // Every control from the settings file (missing keys give the defaults).
    void load();
    // Every control to the settings file, as one replacement of the file.
    void save();
    // Save, then the main window's settings load.
    void apply();

    // -- handlers
    void cmdOKClick();
    void cmdCancelClick();
    void cmdRestoreDefaultsClick();
    void lstMP3PlayersClick();
    void cmdBrowseClick();
    void txtLocationChange(const QString &text);
    void cmdBackgroundImageClick();
    void colourSampleRelease(ColourSample *sample);
    void cmdDesktopIconClick();
    void cmdQuickLaunchIconClick();
    void cmdAutoPlaylisterClick();
    void cmdConfigClick();
    void cmdAboutClick();
    void selectAllFileTypes(bool ticked);
    // The auto playlister page's controls follow chkEnableAutoPlayliser.
    void applyEnableRule();

    // The dialog's own texts (the language plug-in may replace them).
    QString folderBrowserTitle = QStringLiteral("Select Auto Playlist Directory.");
    QString locationPrompt = QStringLiteral("Please specify the location of ");
    QString resourcePageName = QStringLiteral("Resource");
    QString exportPageName = QStringLiteral("Export");

    // The filter of the players page's browse dialog for the chosen player.
    QString browseFilter() const { return m_browseFilter; }
    // The page shown now.
    QWidget *currentPage() const;

    // -- controls
    QTreeWidget *OptionsTree = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdApply = nullptr;

    // Media Players
    QGroupBox *GroupBox_MP3_Players = nullptr;
    QListWidget *lstMP3Players = nullptr;
    QLabel *lblSpecify = nullptr;
    QLineEdit *txtLocation = nullptr;
    QPushButton *cmdBrowse = nullptr;

    // User Interface Settings
    QGroupBox *GroupBoxGUI = nullptr;
    QGroupBox *GroupBoxMainColor = nullptr;
    QGroupBox *GroupBoxMiscColorSettings = nullptr;
    ColourSample *BackColor = nullptr;
    ColourSample *ForeColor = nullptr;
    ColourSample *PanelColor = nullptr;
    ColourSample *PanelBorderColor = nullptr;
    ColourSample *MiscBackColorOn = nullptr;
    ColourSample *MiscBackColorOff = nullptr;
    ColourSample *MiscForeColorOn = nullptr;
    ColourSample *MiscForeColorOff = nullptr;
    QPushButton *cmdRestoreDefaults = nullptr;
    QLineEdit *txtBackgroundImage = nullptr;
    QPushButton *cmdBackgroundImage = nullptr;
    QRadioButton *rdoTilled = nullptr;
    QRadioButton *rdoCentered = nullptr;
    QRadioButton *rdoStrech = nullptr;
    QLineEdit *FontSize = nullptr;

    // Preferences
    QGroupBox *GroupBoxPreferences = nullptr;
    CoolComboBox *chkEnhancedWinamp = nullptr;
    CoolComboBox *chkEnhancedNAD = nullptr;
    CoolComboBox *chkUnderscore = nullptr;
    CoolComboBox *chkPrctWithSpace = nullptr;
    CoolComboBox *chkDotWithSpace = nullptr;
    CoolComboBox *chkShowExtension = nullptr;
    CoolComboBox *chkRemoveBracket = nullptr;
    CoolComboBox *chkVeryfiyMP3 = nullptr;
    QRadioButton *rdoShowTaskBar = nullptr;
    QRadioButton *rdoShowSysTray = nullptr;
    QRadioButton *rdoSystrayTaskbar = nullptr;
    QSlider *IconTrackBar = nullptr;
    QLabel *systray_icon = nullptr;
    QLineEdit *RandomizeTimes = nullptr;
    QPushButton *cmdDesktopIcon = nullptr;
    QPushButton *cmdQuickLaunchIcon = nullptr;

    // Advanced I
    QGroupBox *GroupBoxAdvancedI = nullptr;
    QListWidget *lstExtensions = nullptr;
    QRadioButton *rdoEnqueue = nullptr;
    QRadioButton *rdoPlay = nullptr;
    QRadioButton *rdoRemove = nullptr;
    QRadioButton *rdoSelectAll = nullptr;

    // Advanced II
    QGroupBox *GroupBoxAdvancedII = nullptr;
    QRadioButton *rdoAtBottom = nullptr;
    QRadioButton *rdoCurrsorPos = nullptr;
    QRadioButton *rdoAtTop = nullptr;
    CoolComboBox *chkDragNDrop_Rnd = nullptr;
    CoolComboBox *chkAddPlaylistContents = nullptr;
    CoolComboBox *chkAddPlaylist = nullptr;
    CoolComboBox *chkSearchFileName = nullptr;
    CoolComboBox *chkSearchFullPath = nullptr;
    CoolComboBox *chkSortFileName = nullptr;
    CoolComboBox *chkSortFullPath = nullptr;

    // Auto Playlister
    QGroupBox *GroupBoxAutoPlaylisterMain = nullptr;
    CoolComboBox *chkEnableAutoPlayliser = nullptr;
    QLabel *lblDir = nullptr;
    QLineEdit *txtAutoPlaylister = nullptr;
    QPushButton *cmdAutoPlaylister = nullptr;
    QLabel *lblTakeAction = nullptr;
    CoolComboBox *chkEnqueue = nullptr;
    CoolComboBox *chkAddCurrPlaylist = nullptr;
    CoolComboBox *chkAddSavedPlaylist = nullptr;
    QComboBox *cmbPlaylists = nullptr;

    // Plug-ins
    QGroupBox *GroupBoxResourcePlugin = nullptr;
    QLineEdit *txtResourcePluginName = nullptr;
    QPlainTextEdit *MemoRPInfo = nullptr;
    QGroupBox *GroupBoxPlugins = nullptr;
    QListWidget *lstPluginNames = nullptr;
    QPushButton *cmdConfig = nullptr;
    QPushButton *cmdAbout = nullptr;

private:
    // Where a page shows: right of the tree, as grown with the font.
    QRect m_pageRect = options_controls::kPageRect;
    struct KeyedControls;
    KeyedControls keyedControls() const;
    void createControls();
    void createPlayersPage();
    void createInterfacePage();
    void createPreferencesPage();
    void createAdvancedIPage();
    void createAdvancedIIPage();
    void createAutoPlaylisterPage();
    void createPluginPages();
    void fillLists();
    void applyLanguage();
    void buildTree();
    void fillPluginPages();
    void showPage(QWidget *page);
    void updateTrayPreview();

    OptionsHost m_host;
    std::unique_ptr<ShortcutFolders> m_shortcutFolders;
    QVector<QWidget *> m_pages;
    QButtonGroup *m_backImageType = nullptr;
    QButtonGroup *m_showIn = nullptr;
    QButtonGroup *m_doubleClick = nullptr;
    QButtonGroup *m_dropPosition = nullptr;
    QString m_browseFilter;
    bool m_centred = false;
};

} // namespace tarvo
