#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

class QUrl;

namespace tarvo {

// A file name on Linux is bytes, and collections copied from older systems
// hold names in Latin-1 or Windows code pages that are not valid UTF-8. The
// program keeps every path as a QString that still names its file:
//
// - bytes that are valid UTF-8 are decoded as UTF-8;
// - every other byte (0x80..0xFF, as ASCII is always valid) becomes the lone
//   low surrogate U+DC80..U+DCFF, which valid UTF-8 never produces.
//
// nativePath() gives the bytes back, so a path taken from the file system
// reaches open(), stat(), exec() and the playlist files byte for byte. Every
// place where a path crosses to the operating system or into a file goes
// through these two functions; QFile::encodeName/decodeName do not keep the
// bytes and are not used for paths.

// The path for bytes that came from the system (readdir, a file URL, a
// playlist line that names an existing file). Never loses a byte; a leading
// byte-order mark is kept, as it is part of the name.
QString pathFromNative(QByteArrayView bytes);

// The bytes of a path. U+DC80..U+DCFF that are not the second half of a
// surrogate pair become the bytes 0x80..0xFF; everything else is UTF-8.
// Such code points therefore always mean raw bytes, also where they were
// typed: text built as "\uDCC3\uDCA9" names the same file as "é". Other
// unpaired surrogates cannot come from a name and are written as "?", as
// QString::toUtf8 does.
QByteArray nativePath(QStringView path);

// True when the path holds raw bytes (and so is not valid UTF-8 text).
bool holdsRawBytes(QStringView path);

// The path as it is shown: each "/"-separated part that holds raw bytes is
// read as Windows-1252, the usual legacy encoding of such names (so
// "caf\xE9.mp3" shows as "café.mp3"); other parts stay as they are. The
// result is for the eye only: it does not name the file.
QString readablePath(const QString &path);

// The local path of a file URL (a drop) with the name's bytes: the URL's
// percent-encoding carries them, which QUrl::toLocalFile would read as
// UTF-8. Empty for a URL that is not a local file.
QString pathFromFileUrl(const QUrl &url);

// The file URL of an absolute path, fully encoded, as QUrl::fromLocalFile
// gives it; a name that is not UTF-8 is percent-encoded byte for byte.
QString fileUrlText(const QString &path);

} // namespace tarvo
