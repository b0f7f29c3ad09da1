#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace tarvo {

// Files named by paths as the program holds them (see native_path.h): the
// name reaches the system byte for byte, which Qt's file classes cannot do
// for names that are not UTF-8.

// The whole content of a file; nullopt when it cannot be opened or read.
std::optional<QByteArray> readWholeFile(const QString &path);

// The path with symbolic links, "." and ".." resolved; empty when it does
// not exist.
QString canonicalPath(const QString &path);

// Copies a file to a new file with the source's permission bits. Fails when
// to exists already; a copy that fails halfway is removed.
bool copyFileNoReplace(const QString &from, const QString &to);

} // namespace tarvo
