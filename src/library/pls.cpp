/*
 * Converts between PLS text and a plain list of paths, with an IniDocument in the middle in both
 * directions. Reading from a path or from bytes ends in the same document reader, which numbers
 * entries from 1. Writing edits a document and then replaces the file atomically.
 */
#include "library/pls.h"

#include "app/ini_codec.h"
#include "platform/atomic_file.h"

#include <QFile>

namespace tarvo {
namespace {

const QString kSection = QStringLiteral("playlist");
const QString kCount = QStringLiteral("NumberOfEntries");

// The highest n of the File<n> keys present.
int highestFileKey(const IniDocument &doc)
{
    int highest = 0;
    for (const QString &key : doc.keys(kSection)) {
        if (!key.startsWith(QStringLiteral("file"), Qt::CaseInsensitive))
            continue;
        bool ok = false;
        const int n = key.mid(4).toInt(&ok);
        // The digit test drops "File+3", whose "+3" toInt accepts; a bare "File" already fails ok,
        // so at(0) never sees an empty string.
        if (ok && n > highest && key.mid(4).at(0).isDigit())
            highest = n;
    }
    return highest;
}

} // namespace

QStringList readPLSEntries(const IniDocument &doc)
{
    const int count = doc.readInteger(kSection, kCount, 0);
    // With a count of 5 but only File1 and File3 present, last is 3 and the second entry is empty.
    const int last = std::min(count, highestFileKey(doc));
    QStringList entries;
    if (last <= 0)
        return entries;
    entries.reserve(last);
    for (int n = 1; n <= last; ++n)
        entries.append(doc.readString(kSection, QStringLiteral("File%1").arg(n), QString()));
    return entries;
}

QStringList decodePLS(const QByteArray &bytes)
{
    return readPLSEntries(IniDocument::parse(bytes));
}

void writePLSEntries(IniDocument &doc, const QStringList &entries)
{
    for (int i = 0; i < entries.size(); ++i)
        doc.writeString(kSection, QStringLiteral("File%1").arg(i + 1), entries[i]);
    doc.writeInteger(kSection, kCount, int(entries.size()));
}

QStringList readPLSFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return decodePLS(file.readAll());
}

bool writePLSFile(const QString &path, const QStringList &entries, QString *error)
{
    IniDocument doc;
    QFile file(path);
    // A file that cannot be opened, such as a new one, starts from an empty document.
    if (file.open(QIODevice::ReadOnly)) {
        doc = IniDocument::parse(file.readAll());
        file.close();
    }
    writePLSEntries(doc, entries);
    return writeFileAtomically(path, doc.serialize(), error);
}

} // namespace tarvo
