#pragma once

#include <QIcon>
#include <QObject>
#include <QPoint>
#include <QVector>
#include <functional>

class QMenu;
class QSystemTrayIcon;

namespace tarvo {

// The notification-area icon of the main window, over QSystemTrayIcon, with
// the program's own event rules on top: a double click reports OnClick once
// (for the first release) and OnDblClick once; a right release opens the
// pop-up menu after OnMouseUp.
class TStatusIcon : public QObject {
    Q_OBJECT
public:
    enum class TrayMessage { Move, LeftDown, LeftUp, LeftDblClick, RightDown, RightUp, MiddleDown, MiddleUp };

    explicit TStatusIcon(QObject *parent = nullptr);
    ~TStatusIcon() override;

    int iconIndex() const { return m_index; }
    void setIconIndex(int index);
    void setSystrayIcons(const QVector<QIcon> &icons);
    QIcon currentIcon() const;
    bool showHint() const { return m_showHint; }
    void setShowHint(bool show);
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    QString hint() const { return m_hint; }
    void setHint(const QString &hint);
    QMenu *popupMenu() const { return m_menu; }
    void setPopupMenu(QMenu *menu, bool autoPopup = true);
    bool hideApplication() const { return m_hideApplication; }
    // Shows or hides the task bar button through the handler the window gives.
    // Without a notification area to show the icon in, the button stays: it
    // would be the only way back to a minimised window.
    void setHideApplication(bool hide);
    void setTaskbarHandler(std::function<void(bool visible)> handler) { m_taskbar = std::move(handler); }
    // Whether the desktop has a notification area now (tests say it has not).
    void setTrayAvailability(std::function<bool()> available) { m_trayAvailable = std::move(available); }

    // Whether the icon is in the tray now, and how often it was added and removed.
    bool inTray() const { return m_inTray; }
    int timesAdded() const { return m_added; }
    int timesRemoved() const { return m_removed; }

    // The dispatch of one mouse message from the tray (cursor in screen coordinates).
    void handleTrayMessage(TrayMessage message, QPoint cursor = QPoint());

signals:
    void OnClick();
    void OnDblClick();
    void OnMouseDown(Qt::MouseButton button, QPoint cursor);
    void OnMouseUp(Qt::MouseButton button, QPoint cursor);
    void OnMouseMove(QPoint cursor);

private:
    void updateTray();

    QVector<QIcon> m_icons;
    int m_index = 0;
    bool m_showHint = false;
    bool m_enabled = false;
    QString m_hint;
    QMenu *m_menu = nullptr;
    bool m_autoPopup = true;
    bool m_hideApplication = false;
    std::function<void(bool)> m_taskbar;
    std::function<bool()> m_trayAvailable;

    QSystemTrayIcon *m_tray = nullptr;
    bool m_inTray = false;
    bool m_doubleClicked = false;
    int m_added = 0;
    int m_removed = 0;
};

} // namespace tarvo
