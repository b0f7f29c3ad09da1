#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace tarvo::testing {

// Names that are not UTF-8, as old collections hold them: Latin-1, and
// bytes that no encoding reads (0x81 and 0x8D are holes in Windows-1252,
// 0xFF never occurs in UTF-8).
inline const QByteArray kLatin1Name = "caf\xe9.mp3";
inline const QByteArray kUnreadableName = "\x81\x8d\xff x.mp3";

// Makes a file under folder (a path as the program holds it, ending in "/")
// named by relative's bytes, folders included, and returns its path as the
// program holds it. Empty when the file system refuses such names.
QString makeNativeFile(const QString &folder, const QByteArray &relative,
                       const QByteArray &content = "x");

// The bytes of a file named by a path as the program holds it.
QByteArray readNativeFile(const QString &path);

// Has start run cp with a file named in Latin-1 and a copy named by bytes no
// encoding reads, in a folder of its own: true when the copy holds the
// file's content within 10 seconds (start may not wait for cp). Empty when
// the file system refuses such names.
std::optional<bool> copiedUnderNativeNames(
    const std::function<bool(const QString &program, const QStringList &arguments)> &start);

} // namespace tarvo::testing

// Ends the test when the file system cannot hold names that are not UTF-8.
#define TARVO_SKIP_WITHOUT_NATIVE_NAMES(path)                                                      \
    if ((path).isEmpty())                                                                           \
    GTEST_SKIP() << "this file system refuses file names that are not UTF-8"
