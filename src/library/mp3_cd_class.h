#pragma once

#include "library/named_file_store.h"

namespace tarvo {

// The store of media CD catalogues: media CD N is the file <Media CDs>/N.mcd,
// one line per media file, each the file's path on the disc without the
// disc's mount point (so it begins with "/").
class mp3_cd_class : public NamedFileStore {
public:
    // directory: the Media CDs folder, ending with "/".
    explicit mp3_cd_class(QString directory) : NamedFileStore(std::move(directory), QStringLiteral(".mcd")) {}

    // Whether a name the user gives can name a new media CD: a plain file
    // name that fits the file system and is also a key of the disc register
    // (no "=" or line break, no blank at either end, not beginning with "[").
    static bool isValidName(const QString &name);
    // What the user is told when a name is refused.
    static QString invalidNameMessage(const QString &name);
};

} // namespace tarvo
