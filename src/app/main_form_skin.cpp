// Main window handlers of the skin: volume bar, tray icon and show-in modes.
#include "app/main_form.h"

#include "core/colours.h"
#include "mainwindow/active_label.h"
#include "mainwindow/artwork.h"
#include "mainwindow/status_icon.h"
#include "mainwindow/volume.h"
#include "platform/mixer.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>

namespace tarvo {

// Gives the skin its behaviour, from hover pictures and messages to volume, tray icon and task bar
// presence. Presses and drags on the volume picture end in showVolume, which updates picture and
// label and can pass the level on to the mixer. Minimising hides the other open windows and
// restoring brings them back; both finish in applyShowIn, which sets up the tray icon for the
// stored mode. The icon reaches setTaskbarVisible through the handler installed here. This wiring
// has to run before the other tray methods, because it creates IconTray.
void TfrmMain::wireSkin()
{
    m_mixer = createSystemMixer();

    connect(imgVolume, &ActiveLabel::mouseDown, this,
            [this](Qt::MouseButton, QPoint pos, QPoint) { imgVolumeMouseDown(pos); });
    connect(imgVolume, &ActiveLabel::mouseMoved, this,
            [this](QPoint pos, Qt::MouseButtons) { imgVolumeMouseMove(pos); });
    connect(imgVolume, &ActiveLabel::mouseUp, this, [this](Qt::MouseButton, QPoint) { imgVolumeMouseUp(); });

    // Hover feedback: the round buttons' second pictures and their texts.
    struct Hover {
        ActiveLabel *button;
        artwork::RoundButton picture;
        int text;
    };
    const Hover hovers[] = {
        {cmdPlay, artwork::RoundButton::Play, 20},
        {cmdStop, artwork::RoundButton::Stop, 21},
        {cmdRandom, artwork::RoundButton::Random, 22},
        {cmdSort, artwork::RoundButton::SortAscending, 23},
        {cmdSortza, artwork::RoundButton::SortDescending, 24},
        {cmdCommands, artwork::RoundButton::Commands, 25},
        {cmdOptions, artwork::RoundButton::Options, 26},
    };
    for (const Hover &h : hovers) {
        // The entry is captured by value: the hovers array is a local that is gone when wireSkin
        // returns, while the handler lives on with the window.
        connect(h.button, &ActiveLabel::mouseEnter, this, [this, h] {
            h.button->setPixmap(artwork::roundButton(h.picture, true));
            setMessage(m_state.lang.text(h.text));
        });
        connect(h.button, &ActiveLabel::mouseExit, this, [this, h] {
            h.button->setPixmap(artwork::roundButton(h.picture, false));
            setMessage(QString());
        });
    }
    const std::pair<ActiveLabel *, int> treeButtons[] = {
        {cmdMyComputer, 15}, {cmdPlaylists, 16}, {picMP3CD, 17}};
    for (const auto &[button, text] : treeButtons) {
        // The names are captured with initialisers because C++17 does not let a lambda capture
        // structured bindings directly.
        connect(button, &ActiveLabel::mouseEnter, this, [this, button = button, text = text] {
            drawTreeModeButton(button, true);
            setMessage(m_state.lang.text(text));
        });
        connect(button, &ActiveLabel::mouseExit, this, [this, button = button] {
            drawTreeModeButton(button, false);
            setMessage(QString());
        });
    }
    // The title glyphs light up under the mouse.
    for (ActiveLabel *glyph : {ToolbarMin, ToolbarExit}) {
        const bool exit = glyph == ToolbarExit;
        connect(glyph, &ActiveLabel::mouseEnter, this, [glyph, exit] {
            glyph->setPixmap(artwork::glyph(exit, winColor(0x00E0FA)));
        });
        connect(glyph, &ActiveLabel::mouseExit, this, [glyph, exit] {
            glyph->setPixmap(artwork::glyph(exit, winColor(0x6AB204)));
        });
    }
    connect(picAbout, &ActiveLabel::mouseEnter, this,
            [this] { picAbout->setPixmap(artwork::aboutButton(true)); });
    connect(picAbout, &ActiveLabel::mouseExit, this,
            [this] { picAbout->setPixmap(artwork::aboutButton(false)); });

    // The window is the menu's parent, so the menu is deleted with it.
    IconTrayMenu = new QMenu(this);
    IconTrayMenu->setObjectName(QStringLiteral("IconTrayMenu"));
    mnuShow = IconTrayMenu->addAction(QStringLiteral("Show Tarvo"));
    QFont bold = mnuShow->font();
    bold.setBold(true);
    mnuShow->setFont(bold); // the default item
    mnuExit = IconTrayMenu->addAction(QStringLiteral("Exit Tarvo"));
    connect(mnuShow, &QAction::triggered, this, &TfrmMain::restoreFromTray);
    connect(mnuExit, &QAction::triggered, this, &TfrmMain::ToolbarExitClick);

    IconTray = new TStatusIcon(this);
    IconTray->setSystrayIcons(iconTray);
    IconTray->setHint(QStringLiteral("Tarvo v3.6 Plena"));
    IconTray->setShowHint(true);
    IconTray->setPopupMenu(IconTrayMenu);
    IconTray->setTaskbarHandler([this](bool visible) { setTaskbarVisible(visible); });
    connect(IconTray, &TStatusIcon::OnClick, this, &TfrmMain::restoreFromTray);

    buildMenus();
}

void TfrmMain::drawTreeModeButton(ActiveLabel *button, bool on)
{
    const SkinColours &c = m_state.settings.colours;
    // Caption numbers are 42 for cmdMyComputer and 43 for cmdPlaylists; any other button, here
    // picMP3CD, gets 44.
    const int text = button == cmdMyComputer ? 42 : button == cmdPlaylists ? 43 : 44;
    button->setPixmap(artwork::treeModeButton(button->size(), m_state.lang.text(text),
                                              winColor(on ? c.miscBackOn : c.miscBackOff),
                                              winColor(on ? c.miscForeOn : c.miscForeOff)));
}

void TfrmMain::drawSkinControls()
{
    for (ActiveLabel *button : {cmdMyComputer, cmdPlaylists, picMP3CD})
        drawTreeModeButton(button, false);
}

// Takes ownership; the mixer held until now is destroyed by the assignment.
void TfrmMain::setMixer(std::unique_ptr<Mixer> mixer) { m_mixer = std::move(mixer); }

// With setSystem false only the window changes and the mixer keeps its level. The percentage is
// used as given, so callers supply the range.
void TfrmMain::showVolume(int percent, bool setSystem)
{
    m_volume = percent;
    imgVolume->setPixmap(QPixmap::fromImage(volume::drawBar(imgVolume->size(), percent,
                                                            m_state.settings.colours)));
    lblVolume->setText(QString::number(percent) + u'%');
    // The text varies between, say, "5%" and "100%", so the label is resized each time to keep the
    // longer one from being cut.
    lblVolume->adjustSize();
    imgVolume->setSliderValue(percent);
    if (setSystem)
        volume::set(m_mixer.get(), percent);
}

void TfrmMain::imgVolumeMouseDown(QPoint pos)
{
    // The press starts the drag and also sets the volume at once, so a plain click on the bar is
    // enough to jump to a level.
    m_volumeDragging = true;
    showVolume(volume::percentFromMouse(pos.x()), true);
}

void TfrmMain::imgVolumeMouseMove(QPoint pos)
{
    // Moves also arrive with no button held; without this flag, passing over the bar would change
    // the volume.
    if (m_volumeDragging)
        showVolume(volume::percentFromMouse(pos.x()), true);
}

void TfrmMain::imgVolumeMouseUp() { m_volumeDragging = false; }

void TfrmMain::ToolbarMinClick()
{
    // The whole application goes: the tool windows (About, Options, the tag
    // editor, the player control) have no button of their own to come back
    // by, so they hide until the main window is restored.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        // Windows already hidden are left out, otherwise restoring would open ones the user had
        // not been using. Popups such as menus are skipped as well.
        if (w != this && w->isVisible() && !(w->windowType() == Qt::Popup)) {
            m_hiddenWithApplication.append(w);
            w->hide();
        }
    }
    showMinimized();
    // Going through toInt normalises the stored value: text that is no number becomes 0 and so
    // selects mode "0".
    applyShowIn(QString::number(m_state.settings.showIn.toInt()));
}

void TfrmMain::restoreFromTray()
{
    show();
    // show() alone would leave a minimised window minimised; showNormal() clears that state.
    showNormal();
    activateWindow();
    // A window may have been destroyed while hidden. Its QPointer is then null and the entry is
    // skipped.
    for (const QPointer<QWidget> &w : std::as_const(m_hiddenWithApplication))
        if (w)
            w->show();
    m_hiddenWithApplication.clear();
    applyShowIn(QString::number(m_state.settings.showIn.toInt()));
}

// Mode "0" switches the icon off, "1" has icon and application hiding, "2" the icon without
// hiding. Any other text leaves the icon as it was.
void TfrmMain::applyShowIn(const QString &mode)
{
    if (mode == QLatin1String("0")) {
        IconTray->setEnabled(false);
        IconTray->setHideApplication(false);
    } else if (mode == QLatin1String("1")) {
        IconTray->setEnabled(true);
        IconTray->setHideApplication(true);
    } else if (mode == QLatin1String("2")) {
        IconTray->setEnabled(true);
        IconTray->setHideApplication(false);
    }
}

void TfrmMain::setTaskbarVisible(bool visible)
{
    // Leaving early matters, since setting the flag again would hide and re-show the window for
    // nothing.
    if (visible == m_taskbarVisible)
        return;
    m_taskbarVisible = visible;
    // A tool window has no task bar button; changing the kind re-creates the
    // window, so it is shown again as it was.
    const bool wasVisible = isVisible();
    // Both states are read before setWindowFlag, because that call hides the window and
    // isVisible() would then be false.
    const bool wasMinimized = isMinimized();
    setWindowFlag(Qt::Tool, !visible);
    if (wasVisible)
        wasMinimized ? showMinimized() : show();
}

} // namespace tarvo
