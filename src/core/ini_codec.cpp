#include "core/ini_codec.h"

#include <QSet>

#include <limits>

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
    doc.reindex();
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
    return section.trimmed().toCaseFolded() + QChar(0) + key.trimmed().toCaseFolded();
}

void IniDocument::reindex()
{
    m_sections.clear();
    m_sectionIndex.clear();
    m_keyLine.clear();
    QString current;         // folded name of the section being read
    int currentIndex = -1;
    bool currentCounts = false; // only the first section of a name is read and written
    for (int i = 0; i < m_lines.size(); ++i) {
        const QByteArray &text = m_lines[i].text;
        if (const auto name = sectionName(text)) {
            current = QString::fromUtf8(*name).toCaseFolded();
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
            const QString folded = current + QChar(0) + QString::fromUtf8(*key).toCaseFolded();
            if (!m_keyLine.contains(folded))
                m_keyLine.insert(folded, i);
        }
    }
}

std::optional<QString> IniDocument::value(const QString &section, const QString &key) const
{
    const auto it = m_keyLine.constFind(foldKey(section, key));
    if (it == m_keyLine.cend())
        return std::nullopt;
    const QByteArray &text = m_lines[*it].text;
    const qsizetype eq = text.indexOf('=');
    // Decode no more than a value can return (4 bytes per character at most)
    // so that a line of megabytes costs nothing.
    const QByteArray raw = text.mid(eq + 1, qsizetype(kMaxValueLength + 2) * 4 + 64);
    return normaliseIniValue(QString::fromUtf8(raw));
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
    const QByteArray newText = key.toUtf8() + '=' + value.toUtf8();
    const auto it = m_keyLine.constFind(foldKey(section, key));
    if (it != m_keyLine.cend()) {
        // Keep the key's spelling as the file has it.
        Line &line = m_lines[*it];
        const qsizetype eq = line.text.indexOf('=');
        line.text = line.text.left(eq + 1) + value.toUtf8();
        return;
    }
    const auto sec = m_sectionIndex.constFind(section.trimmed().toCaseFolded());
    if (sec != m_sectionIndex.cend()) {
        const int after = m_sections[*sec].last;
        if (m_lines[after].ending.isEmpty())
            m_lines[after].ending = m_newline;
        if (after + 1 == m_lines.size()) {
            // Appending to the last section shifts no line: index the new key
            // alone, so writing many keys in a row stays linear.
            m_lines.append(Line{newText, m_newline});
            m_sections[*sec].last = after + 1;
            m_keyLine.insert(foldKey(section, key), after + 1);
            return;
        }
        m_lines.insert(after + 1, Line{newText, m_newline});
    } else {
        if (!m_lines.isEmpty() && m_lines.last().ending.isEmpty())
            m_lines.last().ending = m_newline;
        m_lines.append(Line{'[' + section.toUtf8() + ']', m_newline});
        m_lines.append(Line{newText, m_newline});
    }
    reindex();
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
    return m_sectionIndex.contains(section.trimmed().toCaseFolded());
}

void IniDocument::addSection(const QString &section)
{
    if (hasSection(section))
        return;
    if (!m_lines.isEmpty() && m_lines.last().ending.isEmpty())
        m_lines.last().ending = m_newline;
    m_lines.append(Line{'[' + section.toUtf8() + ']', m_newline});
    reindex();
}

void IniDocument::removeSection(const QString &section)
{
    const QString folded = section.trimmed().toCaseFolded();
    QVector<Line> kept;
    kept.reserve(m_lines.size());
    bool dropping = false;
    for (const Line &line : std::as_const(m_lines)) {
        if (const auto name = sectionName(line.text))
            dropping = QString::fromUtf8(*name).toCaseFolded() == folded;
        if (!dropping)
            kept.append(line);
    }
    m_lines = std::move(kept);
    reindex();
}

bool IniDocument::removeKey(const QString &section, const QString &key)
{
    const auto it = m_keyLine.constFind(foldKey(section, key));
    if (it == m_keyLine.cend())
        return false;
    m_lines.removeAt(*it);
    reindex();
    return true;
}

QStringList IniDocument::sections() const
{
    QStringList names;
    QSet<QString> seen;
    for (const SectionInfo &info : m_sections) {
        const QString name = QString::fromUtf8(*sectionName(m_lines[info.header].text));
        if (!seen.contains(name.toCaseFolded())) {
            seen.insert(name.toCaseFolded());
            names.append(name);
        }
    }
    return names;
}

QStringList IniDocument::keys(const QString &section) const
{
    QStringList result;
    const auto sec = m_sectionIndex.constFind(section.trimmed().toCaseFolded());
    if (sec == m_sectionIndex.cend())
        return result;
    const SectionInfo &info = m_sections[*sec];
    for (int i = info.header + 1; i < m_lines.size(); ++i) {
        if (sectionName(m_lines[i].text))
            break;
        if (const auto key = keyName(m_lines[i].text))
            result.append(QString::fromUtf8(*key));
    }
    return result;
}

} // namespace tarvo
