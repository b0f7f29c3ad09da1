/*
 * Turns the activations of QSystemTrayIcon into pairs of press and release messages and sends
 * these through handleTrayMessage(), which emits the signals and opens the menu. The setters for
 * icon, hint and enabled state all end in updateTray(), the one place that brings the real tray
 * icon in line with the fields. A flag carried from the double-click message to the next left
 * release decides whether that release counts as a click.
 */
#include "mainwindow/status_icon.h"

#include "mainwindow/popup.h"

#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>

namespace tarvo {

TStatusIcon::TStatusIcon(QObject *parent) : QObject(parent)
{
    m_tray = new QSystemTrayIcon(this);
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        // The activated signal carries no position, so the cursor is read once and both messages
        // of a pair share it.
        const QPoint at = QCursor::pos();
        switch (r) {
        case QSystemTrayIcon::Trigger:
            handleTrayMessage(TrayMessage::LeftDown, at);
            handleTrayMessage(TrayMessage::LeftUp, at);
            break;
        case QSystemTrayIcon::DoubleClick:
            handleTrayMessage(TrayMessage::LeftDblClick, at);
            handleTrayMessage(TrayMessage::LeftUp, at);
            break;
        case QSystemTrayIcon::Context:
            handleTrayMessage(TrayMessage::RightDown, at);
            handleTrayMessage(TrayMessage::RightUp, at);
            break;
        case QSystemTrayIcon::MiddleClick:
            handleTrayMessage(TrayMessage::MiddleDown, at);
            handleTrayMessage(TrayMessage::MiddleUp, at);
            break;
        default:
            break;
        }
    });
}

// Runs while m_tray still exists, since child objects are deleted only afterwards in ~QObject; an
// icon still in the tray is hidden and counted as removed.
TStatusIcon::~TStatusIcon() { setEnabled(false); }

void TStatusIcon::setIconIndex(int index)
{
    // Beyond the last icon means the last one.
    m_index = m_icons.isEmpty() ? index : std::clamp(index, 0, int(m_icons.size()) - 1);
    updateTray();
}

void TStatusIcon::setSystrayIcons(const QVector<QIcon> &icons)
{
    m_icons = icons;
    setIconIndex(m_index);
}

QIcon TStatusIcon::currentIcon() const
{
    // The check covers the empty list, for which the index may be anything; the result is then a
    // null icon.
    return m_index >= 0 && m_index < m_icons.size() ? m_icons[m_index] : QIcon();
}

void TStatusIcon::setShowHint(bool show)
{
    m_showHint = show;
    updateTray();
}

void TStatusIcon::setEnabled(bool enabled)
{
    m_enabled = enabled;
    updateTray();
}

void TStatusIcon::setHint(const QString &hint)
{
    m_hint = hint;
    updateTray();
}

void TStatusIcon::setPopupMenu(QMenu *menu, bool autoPopup)
{
    m_menu = menu;
    m_autoPopup = autoPopup;
    if (menu)
        connect(menu, &QObject::destroyed, this, [this] { m_menu = nullptr; });
}

void TStatusIcon::setHideApplication(bool hide)
{
    // The wish is stored even when the button has to stay, so hideApplication() can be true while
    // the button is visible.
    m_hideApplication = hide;
    // A check given by the owner takes precedence over Qt's own, and it is asked anew on each
    // call.
    const bool trayAvailable = m_trayAvailable ? m_trayAvailable() : QSystemTrayIcon::isSystemTrayAvailable();
    if (m_taskbar)
        m_taskbar(!(hide && trayAvailable));
}

void TStatusIcon::updateTray()
{
    // Icon and tip are set before show(), so the icon does not appear with outdated contents.
    m_tray->setIcon(currentIcon());
    // The tray takes at most 63 characters of tip.
    m_tray->setToolTip(m_showHint ? m_hint.left(63) : QString());
    if (m_enabled) {
        // m_inTray limits show(), hide() and the two counters to real changes; a new hint on a
        // visible icon adds nothing.
        if (!m_inTray) {
            m_inTray = true;
            ++m_added;
            m_tray->show();
        }
    } else if (m_inTray) {
        m_inTray = false;
        ++m_removed;
        m_tray->hide();
    }
}

void TStatusIcon::handleTrayMessage(TrayMessage message, QPoint cursor)
{
    switch (message) {
    case TrayMessage::Move:
        emit OnMouseMove(cursor);
        break;
    case TrayMessage::LeftDown:
        emit OnMouseDown(Qt::LeftButton, cursor);
        break;
    case TrayMessage::LeftUp:
        // After a double click this release emits only OnMouseUp. Clearing the flag here lets the
        // next single click report OnClick again.
        if (!m_doubleClicked)
            emit OnClick();
        m_doubleClicked = false;
        emit OnMouseUp(Qt::LeftButton, cursor);
        break;
    case TrayMessage::LeftDblClick:
        m_doubleClicked = true;
        emit OnDblClick();
        emit OnMouseDown(Qt::LeftButton, cursor);
        break;
    case TrayMessage::RightDown:
        emit OnMouseDown(Qt::RightButton, cursor);
        break;
    case TrayMessage::RightUp:
        emit OnMouseUp(Qt::RightButton, cursor);
        // The menu is looked at after OnMouseUp, so a directly connected receiver can still
        // exchange it or switch it off.
        if (m_menu && m_autoPopup)
            popupCentred(m_menu, cursor);
        break;
    case TrayMessage::MiddleDown:
        emit OnMouseDown(Qt::MiddleButton, cursor);
        break;
    case TrayMessage::MiddleUp:
        emit OnMouseUp(Qt::MiddleButton, cursor);
        break;
    }
}

} // namespace tarvo
