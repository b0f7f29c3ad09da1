// The INI codec. A file reads back byte for byte; one write changes only
// the line of its key (or adds that line, with the section's header when the
// section is new) and keeps every other line; the value reads back as
// written, other keys read as before, and all of it means the same once the
// file is written out and read again. Several keys written at once give the
// same file as writing them one by one. Whole numbers read as a plain
// reference parser reads them, and every int written reads back.
//
// Input: option bits (0x01 batch, 0x04 a large batch, 0x02 whole numbers,
// 0x80 names in other letter case), three name picks, four bytes of a whole
// number, the value (a field), then the file.
#include "core/ini_codec.h"
#include "fuzz_check.h"
#include "fuzz_parts.h"

#include <QVector>

#include <climits>
#include <optional>

using tarvo::IniDocument;

namespace {

struct RawLine {
    QByteArray text;
    QByteArray ending;
    bool operator==(const RawLine &) const = default;
};

// Lines end at CR LF, a lone CR or a lone LF.
QVector<RawLine> splitLines(const QByteArray &bytes)
{
    QVector<RawLine> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n')
            continue;
        const bool crlf = c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n';
        lines.append({bytes.mid(start, i - start), crlf ? QByteArray("\r\n") : QByteArray(1, c)});
        i += crlf ? 1 : 0;
        start = i + 1;
    }
    if (start < bytes.size())
        lines.append({bytes.mid(start), QByteArray()});
    return lines;
}

// A written value as a read gives it back: line breaks cannot stay in a line
// and become blanks, and so does a "]" after a key that begins with "[";
// reads stop at 2047 characters.
QString asRead(QString value, const QString &key)
{
    qsizetype first = 0; // names lose blanks and tabs only
    while (first < key.size() && (key[first] == u' ' || key[first] == u'\t'))
        ++first;
    const bool afterBracket = first < key.size() && key[first] == u'[';
    for (QChar &c : value)
        if (c == u'\r' || c == u'\n' || (afterBracket && c == u']'))
            c = u' ';
    return value.left(IniDocument::kMaxValueLength);
}

bool sameName(const QString &a, const QString &b) { return a.toCaseFolded() == b.toCaseFolded(); }

struct Read {
    QString section, key;
    std::optional<QString> value;
};

// Every key the document lists, with its value (bounded, to keep runs fast).
QVector<Read> readAll(const IniDocument &doc)
{
    QVector<Read> reads;
    for (const QString &section : doc.sections()) {
        for (const QString &key : doc.keys(section)) {
            if (reads.size() >= 64)
                return reads;
            reads.append({section, key, doc.value(section, key)});
        }
    }
    return reads;
}

// One write kept every other line: the new lines are the old ones with one
// line changed after its "=", or with the written lines put in at one place
// (a line that ended the file without a line end may gain one).
void checkKeptLines(const QByteArray &before, const QByteArray &after, const QString &key)
{
    const QVector<RawLine> o = splitLines(before);
    const QVector<RawLine> n = splitLines(after);
    const qsizetype added = n.size() - o.size();
    FUZZ_CHECK(added >= 0 && added <= 2);
    qsizetype p = 0;
    while (p < o.size() && p < n.size() &&
           (o[p] == n[p] || (o[p].ending.isEmpty() && o[p].text == n[p].text && p + 1 == o.size())))
        ++p;
    if (added == 0) {
        if (p == o.size())
            return; // the value was already so
        const qsizetype eq = o[p].text.indexOf('=');
        FUZZ_CHECK(eq >= 0 && n[p].text.left(eq + 1) == o[p].text.left(eq + 1));
        FUZZ_CHECK(n[p].ending == o[p].ending);
        ++p;
    } else {
        FUZZ_CHECK(n[p + added - 1].text.startsWith(key.toUtf8() + '='));
        if (added == 2)
            FUZZ_CHECK(n[p].text.startsWith('['));
    }
    for (; p < o.size(); ++p)
        FUZZ_CHECK(n[p + added] == o[p]);
}

std::optional<int> referenceInteger(QStringView text)
{
    QStringView t = text.trimmed();
    bool negative = false;
    if (!t.isEmpty() && (t.front() == u'-' || t.front() == u'+')) {
        negative = t.front() == u'-';
        t = t.mid(1);
    }
    int base = 10;
    if (t.startsWith(u'$'))
        base = 16, t = t.mid(1);
    else if (t.startsWith(u"0x") || t.startsWith(u"0X"))
        base = 16, t = t.mid(2);
    if (t.isEmpty())
        return std::nullopt;
    long long v = 0;
    for (const QChar c : t) {
        const int digit = c >= u'0' && c <= u'9'                 ? c.unicode() - '0'
                          : base == 16 && c >= u'a' && c <= u'f' ? c.unicode() - 'a' + 10
                          : base == 16 && c >= u'A' && c <= u'F' ? c.unicode() - 'A' + 10
                                                                 : -1;
        if (digit < 0)
            return std::nullopt;
        v = v * base + digit;
        if (v > 0xFFFFFFFFll)
            return std::nullopt;
    }
    const long long signedValue = negative ? -v : v;
    if (base == 16) // the 32 bits of the number
        return int(uint32_t(uint64_t(signedValue) & 0xFFFFFFFFu));
    if (signedValue < INT_MIN || signedValue > INT_MAX)
        return std::nullopt;
    return int(signedValue);
}

const QString kSections[] = {"playlist", "Settings", "AutoPlaylister", "Advanced"};
const QString kKeys[] = {"File1", "NumberOfEntries", "LastDir", "File2", "dir"};

template <size_t N>
QString pick(uint8_t choice, const QStringList &existing, const QString (&fixed)[N])
{
    if (choice < existing.size())
        return existing[choice];
    return fixed[choice % N];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzParts in(data, size);
    const uint8_t options = in.byte();
    const uint8_t sectionPick = in.byte();
    const uint8_t keyPick = in.byte();
    const uint8_t otherKeyPick = in.byte();
    uint32_t number = 0;
    for (int i = 0; i < 4; ++i)
        number = number << 8 | in.byte();
    const QString value = QString::fromUtf8(in.field());
    const QByteArray file = in.rest();

    IniDocument doc = IniDocument::parse(file);
    FUZZ_CHECK(doc.serialize() == file);
    const QVector<Read> before = readAll(doc);
    for (const Read &r : before)
        FUZZ_CHECK(r.value.has_value()); // a key the document lists can be read

    QString section = pick(sectionPick, doc.sections(), kSections);
    QString key = pick(keyPick, doc.keys(section), kKeys);
    const QString otherKey = pick(otherKeyPick, doc.keys(section), kKeys);
    if (options & 0x80) { // names match without regard to letter case
        section = section.toUpper();
        key = key.toLower();
    }

    FUZZ_CHECK(referenceInteger(value) == tarvo::parseIniInteger(value));

    doc.writeString(section, key, value);
    const QByteArray written = doc.serialize();
    checkKeptLines(file, written, key);
    FUZZ_CHECK(doc.value(section, key) == asRead(value, key));
    for (const Read &r : before)
        if (!(sameName(r.section, section) && sameName(r.key, key)))
            FUZZ_CHECK(doc.value(r.section, r.key) == r.value);

    const IniDocument reread = IniDocument::parse(written);
    FUZZ_CHECK(reread.sections() == doc.sections());
    FUZZ_CHECK(reread.keys(section) == doc.keys(section));
    FUZZ_CHECK(reread.value(section, key) == asRead(value, key));
    for (const Read &r : before)
        FUZZ_CHECK(reread.value(r.section, r.key) == doc.value(r.section, r.key));

    if (options & 0x01) {
        // A batch against the same writes one by one, a key written twice.
        QList<IniDocument::KeyValue> batch = {
            {otherKey, value + u'2'}, {key, value}, {QStringLiteral("NewKey"), value}, {otherKey, value}};
        if (options & 0x04) // large enough to leave the index for later
            for (int i = 0; i < 70; ++i)
                batch.insert(2, {QStringLiteral("Many%1").arg(i % 50), value});
        IniDocument one = IniDocument::parse(file);
        IniDocument all = IniDocument::parse(file);
        for (const auto &[k, v] : batch)
            one.writeString(section, k, v);
        all.writeStrings(section, batch);
        FUZZ_CHECK(one.serialize() == all.serialize());
        for (const auto &[k, v] : batch)
            FUZZ_CHECK(all.value(section, k) == one.value(section, k));
        FUZZ_CHECK(IniDocument::parse(all.serialize()).value(section, otherKey) == asRead(value, otherKey));
    }
    if (options & 0x02) {
        doc.writeInteger(section, otherKey, int(number));
        FUZZ_CHECK(doc.readInteger(section, otherKey, 0) == int(number));
        FUZZ_CHECK(doc.readBool(section, otherKey, false) == (number != 0));
    }
    return 0;
}
