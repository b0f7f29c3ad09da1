#pragma once

#include <QString>
#include <QStringList>

namespace tarvo {

// The store of saved playlists: playlist N is the file <Playlists>/N.m3u.
class playlist_class {
public:
    // directory: the Playlists folder, ending with "/".
    explicit playlist_class(QString directory);

    const QString &directory() const { return m_directory; }

    // Creates the folder when it is missing; false when that fails.
    bool ensureDirectory() const;

    // Whether name can name a file inside the folder (not empty, no "/" or
    // NUL, not "." or ".."): a name that would climb out is never used.
    static bool isValidName(const QString &name);
    QString pathOf(const QString &name) const { return m_directory + name + QStringLiteral(".m3u"); }

    // Names of the "*.m3u" files (any letter case) by the three-letter
    // extension rule, sorted without regard to case.
    QStringList listNames() const;
    int count() const { return int(listNames().size()); }

    // The playlist's lines; throws TarvoError("Cannot open file <path>").
    QStringList load(const QString &name);
    const QStringList &lastLoadedLines() const { return m_lastLoaded; }

    // Replaces the file atomically; false when it cannot be written.
    bool save(const QString &name, const QStringList &lines) const;
    bool exists(const QString &name) const;
    bool remove(const QString &name) const;
    // Fails when the new file exists or the old one is missing.
    bool rename(const QString &oldName, const QString &newName) const;

private:
    QString m_directory;
    QStringList m_lastLoaded;
};

// Names compare without regard to letter case.
bool containsName(const QStringList &names, const QString &name);

} // namespace tarvo
