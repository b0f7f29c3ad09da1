#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tarvo {

// M3U as the program reads and writes it: one path per line, nothing else.

// Lines end at CR LF, lone CR or lone LF; a last line without an end counts;
// reading stops at the first zero byte; nothing is trimmed or skipped. A line
// that is not valid UTF-8 (as Windows programs write in their code page) is
// read as Windows-1252.
QStringList decodeM3U(const QByteArray &bytes);

// Every entry followed by CR LF; an empty list gives zero bytes.
QByteArray encodeM3U(const QStringList &entries);

// Reads an M3U file; throws TarvoError("Cannot open file <path>").
QStringList readM3UFile(const QString &path);

// Replaces the file atomically; false (with the reason) when it fails, the
// previous file then being untouched.
bool writeM3UFile(const QString &path, const QStringList &entries, QString *error = nullptr);

// Windows-1252 text as Unicode (bytes 0x80-0x9F by the code page's table).
QString decodeWindows1252(QByteArrayView bytes);

} // namespace tarvo
