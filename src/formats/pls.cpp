#include "formats/pls.h"

#include "core/ini_codec.h"
#include "platform/atomic_file.h"
#include "platform/file_exists.h"
#include "platform/native_file.h"
#include "platform/native_path.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace tarvo {
namespace {

const QString kSection = QStringLiteral("playlist");
const QString kCount = QStringLiteral("NumberOfEntries");

// The numbers n of the File<n> keys present, ascending.
std::vector<int> fileKeyNumbers(const IniDocument &doc)
{
    std::vector<int> numbers;
    for (const QString &key : doc.keys(kSection)) {
        if (!key.startsWith(QStringLiteral("file"), Qt::CaseInsensitive) || key.size() < 5 ||
            !key.at(4).isDigit())
            continue;
        bool ok = false;
        const int n = key.mid(4).toInt(&ok);
        if (ok && n > 0)
            numbers.push_back(n);
    }
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

// "File" and the decimal n, built in one allocation.
QString fileKey(qsizetype n)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    QString key(4 + (end - digits), Qt::Uninitialized);
    QChar *out = key.data();
    for (const char c : {'F', 'i', 'l', 'e'})
        *out++ = QLatin1Char(c);
    for (const char *d = digits; d != end; ++d)
        *out++ = QLatin1Char(*d);
    return key;
}

} // namespace

// Reads File1 .. File<NumberOfEntries>. A missing key reads as empty and adds
// nothing, so only the keys present are visited: a huge count or key number
// costs no more than the file's own lines.
QStringList readPLSEntries(const IniDocument &doc)
{
    const int count = doc.readInteger(kSection, kCount, 0);
    QStringList entries;
    for (const int n : fileKeyNumbers(doc)) {
        if (n > count)
            break;
        entries.append(doc.readString(kSection, QStringLiteral("File%1").arg(n), QString()));
    }
    return entries;
}

QStringList decodePLS(const QByteArray &bytes)
{
    return readPLSEntries(IniDocument::parse(bytes));
}

void writePLSEntries(IniDocument &doc, const QStringList &entries)
{
    // One batch: an export of many entries over an existing file costs one
    // pass over the file, however many keys are new.
    QList<IniDocument::KeyValue> keys;
    keys.reserve(entries.size() + 1);
    for (qsizetype i = 0; i < entries.size(); ++i)
        keys.append({fileKey(i + 1), entries[i]});
    keys.append({kCount, QString::number(entries.size())});
    doc.writeStrings(kSection, keys);
}

QStringList readPLSFile(const QString &path)
{
    const std::optional<QByteArray> bytes = readWholeFile(path);
    if (!bytes)
        return {};
    return decodePLS(*bytes);
}

bool writePLSFile(const QString &path, const QStringList &entries, QString *error)
{
    IniDocument doc;
    if (fileExists(path) || folderExists(path)) {
        // The file's other keys stay: one that cannot be read is left alone.
        const std::optional<QByteArray> bytes = readWholeFile(path);
        if (!bytes) {
            if (error)
                *error = QStringLiteral("Cannot open file %1").arg(readablePath(path));
            return false;
        }
        doc = IniDocument::parse(*bytes);
    }
    writePLSEntries(doc, entries);
    return writeFileAtomically(path, doc.serialize(), error);
}

} // namespace tarvo
