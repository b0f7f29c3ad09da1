#pragma once

#include <QString>
#include <optional>

namespace tarvo {

// Qt's file dialogs, and programs that drop files, may hand over a name that
// is not UTF-8 with each such byte replaced by U+FFFD: that text no longer
// names the file. This finds the file again by comparing the folder's names
// read the same way.
//
// Returns the path unchanged when it holds no U+FFFD, names a file as it
// stands, or fits no file (a missing file stays missing); the path of the
// one file it fits; nullopt when it fits several files, which cannot be told
// apart (caf\xE9.mp3 and caf\xE8.mp3 both read "caf\uFFFD.mp3").
std::optional<QString> resolveLossyPath(const QString &path);

} // namespace tarvo
