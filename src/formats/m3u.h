#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace tarvo {

// M3U as the program reads and writes it: one path per line, nothing else.

// Whether a file of exactly these name bytes exists.
using RawNameExists = std::function<bool(QByteArrayView name)>;
// The one the file readers use: asks the file system.
bool rawNameExistsOnDisk(QByteArrayView name);

// A line of a playlist file as a path. Valid UTF-8 is read as such. A line
// that is not either names a file whose name is not UTF-8, and keeps its
// bytes when such a file exists, or was written by a Windows program in its
// code page, and is read as Windows-1252 (without exists: always so).
QString decodePlaylistLine(QByteArrayView line, const RawNameExists &exists);

// Lines end at CR LF, lone CR or lone LF; a last line without an end counts;
// reading stops at the first zero byte; a byte-order mark at the start of
// the file is dropped; nothing is trimmed or skipped. Each line is read by
// decodePlaylistLine.
QStringList decodeM3U(const QByteArray &bytes, const RawNameExists &exists = {});

// Every entry followed by CR LF; an empty list gives zero bytes. Each path
// is written with its own bytes (nativePath), so a name that is not UTF-8
// reaches the player that reads the file unchanged.
QByteArray encodeM3U(const QStringList &entries);

// Reads an M3U file (lines that are not UTF-8 keep their bytes where such
// a file exists); throws TarvoError("Cannot open file <path>").
QStringList readM3UFile(const QString &path);

// Replaces the file atomically; false (with the reason) when it fails, the
// previous file then being untouched.
bool writeM3UFile(const QString &path, const QStringList &entries, QString *error = nullptr);

} // namespace tarvo
