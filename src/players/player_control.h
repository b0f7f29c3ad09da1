#pragma once

#include <QPixmap>
#include <QPoint>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QTimer;

namespace tarvo {

class ActiveLabel;
class NadDriver;
class ProcessLauncher;
class WinampDriver;
class WindowBus;
class sonique_class;

// The small skinned remote control that pops up over the highlighted label of
// a running WinAMP, NAD or Sonique. Its five buttons send previous, play,
// pause, stop and next to that player; it closes as soon as the mouse leaves
// it (checked every 300 ms) or its close button is used. Losing activation
// only stops that check: the window then stays until closed.
class TfrmPlayerControl : public QWidget {
    Q_OBJECT
public:
    enum Mode { WinampMode = 0, NadMode = 1, SoniqueMode = 2 };
    enum Button { Prev, Play, Pause, Stop, Next };
    static constexpr int kButtons = 5;

    // The real message bus and launcher.
    explicit TfrmPlayerControl(QWidget *parent = nullptr);
    // Tests bring their own (not owned).
    TfrmPlayerControl(WindowBus &bus, ProcessLauncher &launcher, QWidget *parent = nullptr);
    ~TfrmPlayerControl() override;

    // The window bus its drivers reach the players on: the main window's
    // own, so that the buttons drive its players and wait no longer than
    // its commands do.
    void setBus(WindowBus &bus);

    // The player the buttons command, kept until the next hover sets it.
    void setMode(int mode);
    int mode() const { return m_mode; }
    // Sonique's executable (player location 1), handed over with the mode.
    void setSoniqueExecutable(const QString &path) { m_soniqueExecutable = path; }
    const QString &soniqueExecutable() const { return m_soniqueExecutable; }

    // Shows the window centred on a screen position.
    void popUpAt(QPoint centre);
    // The same for the keyboard: the window takes the keys and stays, wherever
    // the mouse is, until it is closed (Escape); the activation then goes back
    // to returnTo.
    void popUpForKeyboard(QPoint centre, QWidget *returnTo);
    bool openedForKeyboard() const { return m_forKeyboard; }

    // The button pictures of the mode's set: WinAMP's for WinAMP and Sonique,
    // NAD's for NAD.
    const QPixmap &buttonPicture(int mode, Button button, bool pressed) const;

    // The timer's test: strictly inside the window's rectangle (a position
    // on an edge is outside).
    static bool isStrictlyInside(const QRect &window, QPoint position);
    // Where the timer reads the mouse; tests replace it.
    void setCursorSource(std::function<QPoint()> source) { m_cursor = std::move(source); }

    // -- handlers
    void buttonClick(Button button);
    void buttonDown(Button button);
    void buttonUp(Button button);
    void Player_Control_TimerTimer();

    // -- controls
    QLabel *MainImage = nullptr;
    std::array<ActiveLabel *, kButtons> buttons{}; // picPrev, picPlay, picPause, picStop, picNext
    ActiveLabel *picPrev = nullptr;
    ActiveLabel *picPlay = nullptr;
    ActiveLabel *picPause = nullptr;
    ActiveLabel *picStop = nullptr;
    ActiveLabel *picNext = nullptr;
    QLabel *LogoWinamp = nullptr;
    QLabel *LogoNAD = nullptr;
    QLabel *LogoSonique = nullptr;
    QPushButton *cmdClose = nullptr;
    QTimer *Player_Control_Timer = nullptr;

    // The two picture sets, [button][0 normal (_1), 1 pressed (_2)].
    std::array<std::array<QPixmap, 2>, kButtons> WinampPictures;
    std::array<std::array<QPixmap, 2>, kButtons> NADPictures;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TfrmPlayerControl(std::unique_ptr<WindowBus> bus, std::unique_ptr<ProcessLauncher> launcher,
                      QWidget *parent);
    void createControls();

    std::unique_ptr<WindowBus> m_ownBus;
    std::unique_ptr<ProcessLauncher> m_ownLauncher;
    std::unique_ptr<WinampDriver> m_winamp;
    std::unique_ptr<NadDriver> m_nad;
    std::unique_ptr<sonique_class> m_sonique;
    int m_mode = WinampMode;
    QString m_soniqueExecutable;
    std::function<QPoint()> m_cursor;
    bool m_wasActive = false;
    bool m_forKeyboard = false;
    QWidget *m_returnTo = nullptr;
};

} // namespace tarvo
