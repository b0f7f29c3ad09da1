#pragma once

#include <QString>
#include <QStringList>

namespace tarvo {

// The store of media CD catalogues: media CD N is the file <Media CDs>/N.mcd,
// one line per media file, each the file's path on the disc without the
// disc's mount point (so it begins with "/").
class mp3_cd_class {
public:
    // directory: the Media CDs folder, ending with "/".
    explicit mp3_cd_class(QString directory);

    const QString &directory() const { return m_directory; }

    // Creates the folder when it is missing; false when that fails.
    bool ensureDirectory() const;

    // Whether name can name a file inside the folder (not empty, no "/" or
    // NUL, not "." or "..", short enough for a file name): the store's own
    // operations refuse any other name, so none climbs out of the folder.
    static bool isValidFileName(const QString &name);
    // Whether a name the user gives can name a new media CD: a valid file
    // name that is also a key of the disc register (no "=" or line break, no
    // blank at either end, not beginning with "[").
    static bool isValidName(const QString &name);
    // What the user is told when a name is refused.
    static QString invalidNameMessage(const QString &name);
    QString pathOf(const QString &name) const { return m_directory + name + QStringLiteral(".mcd"); }

    // Names of the "*.mcd" files (any letter case) by the three-letter
    // extension rule, sorted without regard to case.
    QStringList listNames() const;
    int count() const { return int(listNames().size()); }

    // The catalogue's lines; throws TarvoError("Cannot open file <path>").
    QStringList load(const QString &name);
    const QStringList &lastLoadedLines() const { return m_lastLoaded; }

    // Replaces the file atomically; false when it cannot be written.
    bool save(const QString &name, const QStringList &lines) const;
    bool exists(const QString &name) const;
    bool remove(const QString &name) const;
    // Never replaces another catalogue: fails when the new name is taken
    // (a change of letter case alone is allowed) or the old file is missing.
    bool rename(const QString &oldName, const QString &newName) const;

private:
    QString m_directory;
    QStringList m_lastLoaded;
};

} // namespace tarvo
