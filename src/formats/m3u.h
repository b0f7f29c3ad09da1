#pragma once

#include "core/path_sequence.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <functional>

namespace tarvo {

// M3U as the program reads and writes it: one path per line, nothing else.

// Lines end at CR LF, lone CR or lone LF; a last line without an end counts;
// reading stops at the first zero byte; a byte-order mark at the start of
// the file is dropped; nothing is trimmed or skipped. A line that is not
// valid UTF-8 (a name from an old Latin-1 collection, or a line a Windows
// program wrote in its code page) keeps its bytes (pathFromNative): it names
// the same file, also one on a disc that is not in the drive now, and is
// written back unchanged; it is shown in its Windows-1252 reading.
QStringList decodeM3U(const QByteArray &bytes);

// The same rules for a file that comes in pieces: each line as its bytes,
// in order, as soon as it is known to be complete.
class M3ULineSplitter {
public:
    using Line = std::function<void(QByteArrayView)>;
    // The next bytes of the file. False once a zero byte has ended it: the
    // rest need not be read.
    bool feed(QByteArrayView bytes, const Line &line);
    // The end of the file: its last line, if it has no line end.
    void finish(const Line &line);

private:
    QByteArray m_partial;  // the line begun in an earlier piece
    bool m_started = false; // the byte-order mark has been looked for
    bool m_afterCr = false; // the last piece ended a line with CR
    bool m_ended = false;   // a zero byte was met
};

// Every entry followed by CR LF; an empty list gives zero bytes. A first
// entry that begins with U+FEFF is preceded by a byte order mark, so that it
// reads back whole. Each path
// is written with its own bytes (nativePath), so a name that is not UTF-8
// reaches the player that reads the file unchanged.
QByteArray encodeM3U(const QStringList &entries);
// The same for entries of a list as they stand (each path's own bytes).
QByteArray encodeM3USequence(const PathSequence &entries);

// Reads an M3U file; throws TarvoError("Cannot open file <path>").
QStringList readM3UFile(const QString &path);

// Replaces the file atomically; false (with the reason) when it fails, the
// previous file then being untouched.
bool writeM3UFile(const QString &path, const PathSequence &entries, QString *error = nullptr);

} // namespace tarvo
