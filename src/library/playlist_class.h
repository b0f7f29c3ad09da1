#pragma once

#include "library/named_file_store.h"

#include <QString>
#include <QStringList>

namespace tarvo {

// The store of saved playlists: playlist N is the file <Playlists>/N.m3u.
class playlist_class : public NamedFileStore {
public:
    // directory: the Playlists folder, ending with "/".
    explicit playlist_class(QString directory) : NamedFileStore(std::move(directory), QStringLiteral(".m3u")) {}

    // Whether name can name a file inside the folder (not empty, no "/" or
    // NUL, not "." or ".."): a name that would climb out is never used.
    static bool isValidName(const QString &name) { return isPlainFileName(name); }
};

// Names compare without regard to letter case.
bool containsName(const QStringList &names, const QString &name);

} // namespace tarvo
