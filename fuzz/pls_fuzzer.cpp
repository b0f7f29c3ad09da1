// The PLS reader and writer over an existing file. What is read can be
// written into a new file and into the file it came from, and reads back
// the same; entries written over the file read back as written (line breaks
// as blanks), while the file's other sections and keys, and File keys above
// the new count, keep their values.
//
// Input: the entries to write (a field, entries parted by zero bytes), then
// the existing file.
#include "core/ini_codec.h"
#include "formats/pls.h"
#include "fuzz_check.h"
#include "fuzz_parts.h"

#include <QVector>

using namespace tarvo;

namespace {

const QString kSection = QStringLiteral("playlist");

QString asRead(QString value)
{
    for (QChar &c : value)
        if (c == u'\r' || c == u'\n')
            c = u' ';
    return value.left(IniDocument::kMaxValueLength);
}

bool isWrittenKey(const QString &key, qsizetype count)
{
    if (key.compare(QStringLiteral("NumberOfEntries"), Qt::CaseInsensitive) == 0)
        return true;
    if (!key.startsWith(QStringLiteral("File"), Qt::CaseInsensitive))
        return false;
    bool ok = false;
    const qsizetype n = key.mid(4).toLongLong(&ok);
    return ok && n >= 1 && n <= count && key.mid(4) == QString::number(n);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzParts in(data, size);
    const QByteArray field = in.field();
    const QByteArray file = in.rest();

    QStringList entries;
    if (!field.isEmpty())
        for (const QByteArray &e : field.split('\0'))
            entries.append(QString::fromUtf8(e));

    // Read, then write what was read.
    const IniDocument original = IniDocument::parse(file);
    const QStringList read = readPLSEntries(original);
    FUZZ_CHECK(read.size() <= qMax(0, original.readInteger(kSection, "NumberOfEntries", 0)));
    IniDocument fresh;
    writePLSEntries(fresh, read);
    FUZZ_CHECK(decodePLS(fresh.serialize()) == read);
    IniDocument same = original;
    writePLSEntries(same, read);
    FUZZ_CHECK(decodePLS(same.serialize()) == read);

    // Write new entries over the file.
    IniDocument doc = original;
    writePLSEntries(doc, entries);
    const IniDocument back = IniDocument::parse(doc.serialize());
    QStringList expected;
    for (const QString &e : entries)
        expected.append(asRead(e));
    FUZZ_CHECK(readPLSEntries(back) == expected);
    FUZZ_CHECK(back.readInteger(kSection, "NumberOfEntries", -1) == entries.size());
    for (const QString &section : original.sections()) {
        const bool playlist = section.compare(kSection, Qt::CaseInsensitive) == 0;
        int checked = 0;
        for (const QString &key : original.keys(section)) {
            if (playlist && isWrittenKey(key, entries.size()))
                continue;
            if (++checked > 32)
                break;
            FUZZ_CHECK(back.value(section, key) == original.value(section, key));
        }
    }
    return 0;
}
