#pragma once

#include "core/path_sequence.h"

#include <QString>
#include <QStringList>

namespace tarvo {

// Whether name could be a file's name inside a folder: not empty, no "/" or
// NUL, not "." or "..". A name that would climb out of the folder never is.
bool isPlainFileName(const QString &name);

// A folder of text files named <name><extension> (saved playlists, media CD
// catalogues), each a list of lines in the M3U layout.
class NamedFileStore {
public:
    // directory ends with "/" (one is added when missing); extension with its dot.
    NamedFileStore(QString directory, QString extension);

    const QString &directory() const { return m_directory; }
    // The file of name: an existing file whose extension differs only in
    // letter case is that name's file (Mix.M3U holds Mix), and a file named
    // just the extension holds that name; otherwise the path a new file gets,
    // with the extension as given.
    QString pathOf(const QString &name) const;

    // Creates the folder when it is missing; false when that fails.
    bool ensureDirectory() const;
    // A plain file name whose file name fits the file system. The store's
    // operations refuse any other name.
    bool isUsableName(const QString &name) const;

    // Names of the files with the extension (any letter case) by the
    // three-letter extension rule, sorted without regard to case.
    QStringList listNames() const;
    int count() const { return int(listNames().size()); }

    // The file's lines; throws TarvoError("Cannot open file <path>").
    QStringList load(const QString &name);
    const QStringList &lastLoadedLines() const { return m_lastLoaded; }

    // Replaces the name's file atomically (whatever the letter case of its
    // extension); false when it cannot be written.
    bool save(const QString &name, const PathSequence &lines) const;
    bool exists(const QString &name) const;
    bool remove(const QString &name) const;
    // Never replaces another file: fails when the new name is taken (a
    // change of letter case alone on a file system that ignores case is
    // allowed) or the old file is missing. The file keeps its spelling of
    // the extension.
    bool rename(const QString &oldName, const QString &newName) const;

private:
    // The existing file of name (see pathOf), or empty.
    QString existingPathOf(const QString &name) const;

    QString m_directory;
    QString m_extension;
    // Every other letter case of the extension.
    QStringList m_otherSpellings;
    QStringList m_lastLoaded;
};

} // namespace tarvo
