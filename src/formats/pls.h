#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tarvo {

class IniDocument;

// PLS playlists: an INI file with section "playlist", keys File1..FileN and
// NumberOfEntries, read and written with the settings file's INI rules.

// The values of File1..FileN, empty ones included. Entries past the highest
// "File" key the file holds are empty and left out, so an absurd
// NumberOfEntries costs nothing. A value that is not UTF-8 keeps its bytes,
// as an M3U line does.
QStringList readPLSEntries(const IniDocument &doc);
QStringList decodePLS(const QByteArray &bytes);

// Writes File1..FileN, then NumberOfEntries, key by key: the document's other
// keys and sections stay, and File keys above N stay too.
void writePLSEntries(IniDocument &doc, const QStringList &entries);

// A file that does not exist reads as no entries.
QStringList readPLSFile(const QString &path);

// Updates (or creates) the file and replaces it atomically; false with the
// reason when it fails, the previous file then being untouched.
bool writePLSFile(const QString &path, const QStringList &entries, QString *error = nullptr);

} // namespace tarvo
