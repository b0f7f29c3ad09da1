#include "core/ini_codec.h"

#include "platform/native_path.h"

#include <QSet>
#include <QStringDecoder>

#include <limits>
#include <vector>

namespace tarvo {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

QByteArray trimmedBlanks(const QByteArray &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

// Section and key names are read without the blanks and tabs around them;
// a name the program asks for is trimmed the same way, so that what
// sections() and keys() list can be asked for again.
QStringView trimmedBlanks(QStringView name)
{
    while (!name.isEmpty() && (name.front() == u' ' || name.front() == u'\t'))
        name = name.sliced(1);
    while (!name.isEmpty() && (name.back() == u' ' || name.back() == u'\t'))
        name.chop(1);
    return name;
}

QString foldName(QStringView name) { return trimmedBlanks(name).toString().toCaseFolded(); }

// A name as its bytes spell it. The plain decoder drops a byte order mark
// at the start, and the name listed would then not be the one its line is
// found by.
QString decodeName(const QByteArray &bytes)
{
    if (!bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes);
    // Stateless: a sequence cut short at the end is a replacement character,
    // as the plain decoder gives it, not held back for more input.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::ConvertInitialBom | QStringDecoder::Flag::Stateless);
    return decoder(bytes);
}

// "[name]" -> name, or nullopt when the line is not a section header.
std::optional<QByteArray> sectionName(const QByteArray &line)
{
    const QByteArray t = trimmedBlanks(line);
    if (!t.startsWith('['))
        return std::nullopt;
    const qsizetype close = t.indexOf(']');
    if (close < 0)
        return std::nullopt;
    return trimmedBlanks(t.mid(1, close - 1));
}

// "key=value" -> key, or nullopt when the line holds no key.
std::optional<QByteArray> keyName(const QByteArray &line)
{
    const qsizetype eq = line.indexOf('=');
    if (eq < 0)
        return std::nullopt;
    const QByteArray key = trimmedBlanks(line.left(eq));
    if (key.isEmpty())
        return std::nullopt;
    return key;
}

// The keys a batch adds, by the hash of their folded names: an open table
// of eight-byte slots allocated once, so that a batch of many thousand keys
// costs about one probe of one cache line per key.
class NewKeyTable {
public:
    explicit NewKeyTable(qsizetype expected)
    {
        while ((qsizetype(1) << m_bits) < 2 * expected)
            ++m_bits;
        m_slots.resize(size_t(1) << m_bits);
    }

    // Starts a look-up: the keys stored under this hash come from next().
    void find(size_t hash)
    {
        // String hashes of names such as File1, File2 ... differ little in
        // their low bits: spread them (Fibonacci hashing) before probing.
        const quint64 spread = quint64(hash) * 0x9E3779B97F4A7C15ull;
        m_slot = size_t(spread >> (64 - m_bits));
        m_tag = quint32(spread);
    }
    // The next key stored under the hash (possibly another name: the caller
    // compares), or -1 when there is none; then add() stores a new key there.
    qsizetype next()
    {
        const size_t mask = m_slots.size() - 1;
        for (; m_slots[m_slot].index >= 0; m_slot = (m_slot + 1) & mask) {
            if (m_slots[m_slot].tag == m_tag) {
                const qint32 index = m_slots[m_slot].index;
                m_slot = (m_slot + 1) & mask;
                return index;
            }
        }
        return -1;
    }
    void add() { m_slots[m_slot] = Slot{m_tag, m_count++}; }

private:
    struct Slot {
        quint32 tag = 0;
        qint32 index = -1;
    };
    std::vector<Slot> m_slots;
    int m_bits = 4;
    size_t m_slot = 0;
    quint32 m_tag = 0;
    qint32 m_count = 0;
};

// Appends text as UTF-8, a path whose name is not UTF-8 by its own bytes
// (see native_path.h); the common all-ASCII text without a temporary.
void appendUtf8(QByteArray &out, QStringView text)
{
    const qsizetype start = out.size();
    out.resize(start + text.size());
    char *dst = out.data() + start;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x80) {
            out.resize(start + i);
            out += nativePath(text.mid(i));
            return;
        }
        dst[i] = char(c);
    }
}

// True when a read would not give the value back as it stands: blanks
// around it are dropped, and so is a pair of enclosing quotes.
bool readChangesValue(QStringView value)
{
    if (value.isEmpty())
        return false;
    const QChar first = value.front();
    const QChar last = value.back();
    return first.isSpace() || last.isSpace() ||
           (value.size() >= 2 && (first == u'"' || first == u'\'') && last == first);
}

// The text written after "key=" (out holds "key=" already). A line break
// would end the line and start a key or section of its own (a folder name
// could put keys into the settings), so it becomes a blank; so does a "]"
// after a key that begins with "[", which would make the whole line read as
// a section header and carry the keys below it off. A value that a read
// would change goes inside double quotes, which the read takes off again.
void appendValue(QByteArray &out, QStringView value)
{
    QString unbracketed;
    if (trimmedBlanks(out).startsWith('[') && value.contains(u']')) {
        unbracketed = value.toString().replace(u']', u' ');
        value = unbracketed;
    }
    const bool quoted = readChangesValue(value);
    if (quoted)
        out += '"';
    const qsizetype start = out.size();
    appendUtf8(out, value);
    char *data = out.data();
    for (qsizetype i = start; i < out.size(); ++i)
        if (data[i] == '\r' || data[i] == '\n')
            data[i] = ' ';
    if (quoted)
        out += '"';
}

} // namespace

QString normaliseIniValue(QStringView raw)
{
    QStringView v = raw.trimmed();
    if (v.size() >= 2) {
        const QChar first = v.front();
        if ((first == u'"' || first == u'\'') && v.back() == first)
            v = v.mid(1, v.size() - 2);
    }
    if (v.size() > IniDocument::kMaxValueLength)
        v = v.left(IniDocument::kMaxValueLength);
    return v.toString();
}

std::optional<int> parseIniInteger(QStringView text)
{
    QStringView t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool negative = false;
    if (t.front() == u'-' || t.front() == u'+') {
        negative = t.front() == u'-';
        t = t.mid(1);
    }
    int base = 10;
    if (t.startsWith(u'$')) {
        base = 16;
        t = t.mid(1);
    } else if (t.startsWith(u"0x") || t.startsWith(u"0X")) {
        base = 16;
        t = t.mid(2);
    }
    if (t.isEmpty())
        return std::nullopt;
    quint64 value = 0;
    for (const QChar c : t) {
        int digit;
        if (c >= u'0' && c <= u'9')
            digit = c.unicode() - '0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            digit = c.unicode() - 'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            digit = c.unicode() - 'A' + 10;
        else
            return std::nullopt;
        value = value * base + digit;
        if (value > 0xFFFFFFFFull)
            return std::nullopt;
    }
    if (base == 16) {
        // Hexadecimal spells the 32 bits of the number: $FFFFFFFF is -1. The
        // sign negates those bits modulo 2^32, so -$80000000 is INT_MIN
        // rather than an overflow.
        const quint32 bits = quint32(value);
        return int(negative ? 0u - bits : bits);
    }
    if (negative) {
        if (value > quint64(std::numeric_limits<int>::max()) + 1)
            return std::nullopt;
        return int(-qint64(value));
    }
    if (value > quint64(std::numeric_limits<int>::max()))
        return std::nullopt;
    return int(value);
}

IniDocument IniDocument::parse(const QByteArray &bytes)
{
    IniDocument doc;
    qsizetype pos = 0;
    const qsizetype n = bytes.size();
    bool sawNewline = false;
    while (pos < n) {
        qsizetype end = pos;
        while (end < n && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        Line line;
        line.text = bytes.mid(pos, end - pos);
        if (end < n) {
            if (bytes[end] == '\r' && end + 1 < n && bytes[end + 1] == '\n') {
                line.ending = "\r\n";
                pos = end + 2;
            } else {
                line.ending = QByteArray(1, bytes[end]);
                pos = end + 1;
            }
            if (!sawNewline) {
                doc.m_newline = line.ending;
                sawNewline = true;
            }
        } else {
            pos = end;
        }
        doc.m_lines.append(std::move(line));
    }
    // Files from elsewhere may use bare LF; new lines follow the file's own
    // habit, and CR LF for a new file.
    doc.rebuildIndex();
    return doc;
}

QByteArray IniDocument::serialize() const
{
    QByteArray out;
    qsizetype size = 0;
    for (const Line &l : m_lines)
        size += l.text.size() + l.ending.size();
    out.reserve(size);
    for (const Line &l : m_lines) {
        out += l.text;
        out += l.ending;
    }
    return out;
}

QString IniDocument::foldKey(const QString &section, const QString &key)
{
    return foldName(section) + QChar(0) + foldName(key);
}

void IniDocument::rebuildIndex() const
{
    m_indexStale = false;
    m_sections.clear();
    m_sectionIndex.clear();
    m_keyLine.clear();
    QString current;         // folded name of the section being read
    int currentIndex = -1;
    bool currentCounts = false; // only the first section of a name is read and written
    for (int i = 0; i < m_lines.size(); ++i) {
        const QByteArray &text = m_lines[i].text;
        if (const auto name = sectionName(text)) {
            current = decodeName(*name).toCaseFolded();
            SectionInfo info;
            info.header = i;
            info.last = i;
            m_sections.append(info);
            currentIndex = int(m_sections.size()) - 1;
            currentCounts = !m_sectionIndex.contains(current);
            if (currentCounts)
                m_sectionIndex.insert(current, currentIndex);
            continue;
        }
        if (currentIndex < 0)
            continue; // lines before the first section belong to none
        if (!trimmedBlanks(text).isEmpty())
            m_sections[currentIndex].last = i;
        if (!currentCounts)
            continue;
        if (const auto key = keyName(text)) {
            const QString folded = current + QChar(0) + decodeName(*key).toCaseFolded();
            if (!m_keyLine.contains(folded))
                m_keyLine.insert(folded, i);
        }
    }
}

std::optional<QString> IniDocument::value(const QString &section, const QString &key) const
{
    ensureIndex();
    const auto it = m_keyLine.constFind(foldKey(section, key));
    if (it == m_keyLine.cend())
        return std::nullopt;
    const QByteArray &text = m_lines[*it].text;
    // The whole value is decoded: only then are the blanks and quotes at its
    // end known, which decide what the first 2047 characters are.
    const qsizetype eq = text.indexOf('=');
    // Values keep bytes that are not UTF-8: a path to a file with such a
    // name reads back as that path.
    return normaliseIniValue(pathFromNative(QByteArrayView(text).sliced(eq + 1)));
}

QString IniDocument::readString(const QString &section, const QString &key,
                                const QString &def) const
{
    return value(section, key).value_or(def);
}

int IniDocument::readInteger(const QString &section, const QString &key, int def) const
{
    const auto v = value(section, key);
    if (!v)
        return def;
    return parseIniInteger(*v).value_or(def);
}

bool IniDocument::readBool(const QString &section, const QString &key, bool def) const
{
    return readInteger(section, key, def ? 1 : 0) != 0;
}

void IniDocument::writeString(const QString &section, const QString &key, const QString &value)
{
    writeStrings(section, {{key, value}});
}

void IniDocument::writeStrings(const QString &section, const QList<KeyValue> &values)
{
    ensureIndex();
    if (values.isEmpty())
        return;
    const QString foldedSection = foldName(section);
    auto sec = m_sectionIndex.constFind(foldedSection);
    if (sec == m_sectionIndex.cend()) {
        if (!m_lines.isEmpty() && m_lines.last().ending.isEmpty())
            m_lines.last().ending = m_newline;
        m_lines.append(Line{'[' + section.toUtf8() + ']', m_newline});
        m_sections.append(SectionInfo{int(m_lines.size()) - 1, int(m_lines.size()) - 1});
        sec = m_sectionIndex.insert(foldedSection, int(m_sections.size()) - 1);
    }

    // The folded name of values[i]'s key, into a buffer reused from key to
    // key so that looking a key up allocates nothing.
    const QString prefix = foldedSection + QChar(0);
    const auto fold = [&](QString &into, qsizetype i) -> const QString & {
        into.resize(0);
        into += prefix;
        into += trimmedBlanks(values[i].first);
        into = std::move(into).toCaseFolded(); // folds in place; the prefix stays as it is
        return into;
    };
    // A key written before keeps its spelling as the file has it.
    const auto update = [](Line &line, const QString &value) {
        line.text.truncate(line.text.indexOf('=') + 1);
        appendValue(line.text, value);
    };

    QVector<Line> added;          // lines of the keys the document lacks
    QVector<qsizetype> addedFrom; // for each, the index of its first write
    NewKeyTable addedKeys(values.size());
    added.reserve(values.size());
    addedFrom.reserve(values.size());
    QString folded, other;
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QString &value = values[i].second;
        fold(folded, i);
        if (const auto it = m_keyLine.constFind(folded); it != m_keyLine.cend()) {
            update(m_lines[*it], value);
            continue;
        }
        addedKeys.find(qHash(folded));
        qsizetype earlier;
        do
            earlier = addedKeys.next();
        while (earlier >= 0 && fold(other, addedFrom[earlier]) != folded);
        if (earlier >= 0) {
            update(added[earlier], value);
            continue;
        }
        QByteArray text;
        text.reserve(values[i].first.size() + 3 + value.size());
        appendUtf8(text, values[i].first);
        text += '=';
        appendValue(text, value);
        added.append(Line{std::move(text), m_newline});
        addedFrom.append(i);
        addedKeys.add();
    }
    if (added.isEmpty())
        return;

    // New keys go after the section's last key, ahead of the blank lines that
    // part it from the next section.
    const int at = m_sections[*sec].last + 1;
    const int count = int(added.size());
    if (m_lines[at - 1].ending.isEmpty())
        m_lines[at - 1].ending = m_newline;
    m_lines.insert(at, count, Line{});
    std::move(added.begin(), added.end(), m_lines.begin() + at);
    // In a file whose lines end in a lone CR, a CR before an empty line that
    // ends in LF would read back as one CR LF, and the empty line would go:
    // lines put in front of one end in CR LF (all of them, as when written
    // one by one).
    if (at + count < m_lines.size() && m_lines[at + count].text.isEmpty() &&
        m_lines[at + count].ending == "\n" && m_newline == "\r")
        for (int a = at; a < at + count; ++a)
            m_lines[a].ending = "\r\n";
    if (count > kIndexedBatch) {
        // A large batch (a playlist exported over an existing file) leaves
        // the index to be built once, when it is next needed: the export
        // never needs it, and indexing key by key would cost more than the
        // writing itself.
        m_indexStale = true;
        return;
    }
    if (at + count < m_lines.size()) {
        for (auto it = m_keyLine.begin(); it != m_keyLine.end(); ++it)
            if (*it >= at)
                *it += count;
        for (SectionInfo &info : m_sections) {
            if (info.header >= at)
                info.header += count;
            if (info.last >= at)
                info.last += count;
        }
    }
    for (int a = 0; a < count; ++a)
        m_keyLine.insert(fold(other, addedFrom[a]), at + a);
    m_sections[*sec].last = at + count - 1;
}

void IniDocument::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniDocument::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniDocument::hasSection(const QString &section) const
{
    ensureIndex();
    return m_sectionIndex.contains(foldName(section));
}

void IniDocument::addSection(const QString &section)
{
    if (hasSection(section))
        return;
    if (!m_lines.isEmpty() && m_lines.last().ending.isEmpty())
        m_lines.last().ending = m_newline;
    m_lines.append(Line{'[' + section.toUtf8() + ']', m_newline});
    rebuildIndex();
}

void IniDocument::removeSection(const QString &section)
{
    const QString folded = foldName(section);
    QVector<Line> kept;
    kept.reserve(m_lines.size());
    bool dropping = false;
    for (const Line &line : std::as_const(m_lines)) {
        if (const auto name = sectionName(line.text))
            dropping = decodeName(*name).toCaseFolded() == folded;
        if (!dropping)
            kept.append(line);
    }
    m_lines = std::move(kept);
    rebuildIndex();
}

bool IniDocument::removeKey(const QString &section, const QString &key)
{
    ensureIndex();
    const auto it = m_keyLine.constFind(foldKey(section, key));
    if (it == m_keyLine.cend())
        return false;
    m_lines.removeAt(*it);
    rebuildIndex();
    return true;
}

QStringList IniDocument::sections() const
{
    ensureIndex();
    QStringList names;
    QSet<QString> seen;
    for (const SectionInfo &info : m_sections) {
        const QString name = decodeName(*sectionName(m_lines[info.header].text));
        if (!seen.contains(name.toCaseFolded())) {
            seen.insert(name.toCaseFolded());
            names.append(name);
        }
    }
    return names;
}

QStringList IniDocument::keys(const QString &section) const
{
    ensureIndex();
    QStringList result;
    const auto sec = m_sectionIndex.constFind(foldName(section));
    if (sec == m_sectionIndex.cend())
        return result;
    const SectionInfo &info = m_sections[*sec];
    for (int i = info.header + 1; i < m_lines.size(); ++i) {
        if (sectionName(m_lines[i].text))
            break;
        if (const auto key = keyName(m_lines[i].text))
            result.append(decodeName(*key));
    }
    return result;
}

} // namespace tarvo
