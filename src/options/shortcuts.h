#pragma once

#include <QByteArray>
#include <QString>

namespace tarvo {

// Where shortcuts go. Tests point these at temporary folders.
class ShortcutFolders {
public:
    virtual ~ShortcutFolders() = default;
    // The user's desktop folder; empty when there is none.
    virtual QString desktopFolder() const = 0;
    // The folder of the user's launcher entries (the "quick launch" bar).
    virtual QString quickLaunchFolder() const = 0;
};

// The freedesktop locations: the XDG desktop folder (else ~/Desktop) and
// $XDG_DATA_HOME/applications (else ~/.local/share/applications).
class XdgShortcutFolders final : public ShortcutFolders {
public:
    QString desktopFolder() const override;
    QString quickLaunchFolder() const override;
};

// The shortcut's file name in either folder.
inline constexpr char kShortcutFileName[] = "Tarvo.desktop";

// A desktop entry that starts target in a normal window, named and
// described "Tarvo".
QByteArray desktopEntry(const QString &target);

// Write Tarvo.desktop into the desktop or quick-launch folder, replacing one
// that is there. Silent: false when the folder is missing or the file cannot
// be written, and nothing else changes. Both need the desktop folder to
// exist, as the original shell did.
bool addDesktopShortcut(const ShortcutFolders &folders, const QString &target);
bool addQuickLaunchShortcut(const ShortcutFolders &folders, const QString &target);

} // namespace tarvo
