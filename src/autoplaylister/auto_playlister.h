#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace tarvo {

struct AppState;
class Players;
class TFSNotify;

// Full paths, compared without regard to letter case, with hashed lookup so
// that a change in a large folder tree costs one probe per file.
class KnownFiles {
public:
    void clear() { m_keys.clear(); }
    bool contains(const QString &path) const { return m_keys.contains(key(path)); }
    // False when the path was known already.
    bool insert(const QString &path);
    int size() const { return int(m_keys.size()); }

private:
    static QString key(const QString &path) { return path.toCaseFolded(); }
    QSet<QString> m_keys;
};

// The auto playlister: new media files in the watched folder tree are
// enqueued in WinAMP or NAD, appended to the virtual playlist and/or to a
// saved playlist, as the settings say.
class AutoPlaylister {
public:
    // The folder watcher's settings for the auto playlister: file name
    // changes in the folder and all its sub-folders.
    static void configureWatcher(TFSNotify &watcher);

    // The settings load's part, after the enabled type list is rebuilt:
    // the watcher on or off and on its folder, the roots of both scans, and,
    // when the watcher is on and the folder exists, the known files rebuilt
    // from the folder tree.
    void settingsLoad(AppState &state, TFSNotify &watcher);

    // On every change event: scans the folder tree and handles each media
    // file not known yet. Returns the files handled, in scan order.
    QStringList detectionScan(AppState &state, Players &players);

    const KnownFiles &knownFiles() const { return m_known; }
    const QString &initialScanRoot() const { return m_initialScanRoot; }
    const QString &autoPlaylistScanRoot() const { return m_autoPlaylistScanRoot; }

private:
    QString m_initialScanRoot;      // InitialScan
    QString m_autoPlaylistScanRoot; // AutoPlaylistScan
    KnownFiles m_known;
};

} // namespace tarvo
