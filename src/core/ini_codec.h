#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>
#include <utility>

namespace tarvo {

// Windows-style INI text held line by line, so that an update rewrites only
// the line it changes and keeps every other byte of the file.
//
// Rules: section and key names match without regard to letter case; a read
// drops the blanks around a value and one pair of enclosing double or single
// quotes, and gives at most 2047 characters; a key missing from its section is
// appended after the section's last line, a missing section at the end of the
// file. Where a file holds a section or key twice, the first one counts: the
// keys of a later section of the same name are neither read nor written.
// Values are UTF-8, except that a path whose name is not UTF-8 is written
// and read back byte for byte (pathFromNative/nativePath), as in a playlist.
class IniDocument {
public:
    static constexpr int kMaxValueLength = 2047;

    IniDocument() = default;
    static IniDocument parse(const QByteArray &bytes);
    QByteArray serialize() const;
    bool isEmpty() const { return m_lines.isEmpty(); }

    // The value as a read gives it, or nullopt when the key is absent.
    std::optional<QString> value(const QString &section, const QString &key) const;

    QString readString(const QString &section, const QString &key, const QString &def) const;
    int readInteger(const QString &section, const QString &key, int def) const;
    bool readBool(const QString &section, const QString &key, bool def) const;

    void writeString(const QString &section, const QString &key, const QString &value);
    // Several keys of one section, as if written one by one in this order,
    // at the cost of one pass however many keys are new.
    using KeyValue = std::pair<QString, QString>;
    void writeStrings(const QString &section, const QList<KeyValue> &values);
    void writeInteger(const QString &section, const QString &key, int value);
    void writeBool(const QString &section, const QString &key, bool value);

    bool hasSection(const QString &section) const;
    // Appends an empty section unless one of that name exists.
    void addSection(const QString &section);
    // Removes every section of that name with its keys.
    void removeSection(const QString &section);
    // Removes the key's line (the one a read finds); false when it is absent.
    bool removeKey(const QString &section, const QString &key);
    // Section names in file order (duplicates once).
    QStringList sections() const;
    // Key names of a section in file order (first section of that name).
    QStringList keys(const QString &section) const;

private:
    struct Line {
        QByteArray text;   // without its line end
        QByteArray ending; // "\r\n", "\n", "\r" or empty for a last line without one
    };
    struct SectionInfo {
        int header = -1; // line index of "[name]"
        int last = -1;   // last non-blank line that belongs to the section
    };

    // The index below follows the lines, except after a large batch of new
    // keys: then it is rebuilt on first use, even by a const read (a
    // document belongs to one thread).
    void rebuildIndex() const;
    void ensureIndex() const
    {
        if (m_indexStale)
            rebuildIndex();
    }
    static QString foldKey(const QString &section, const QString &key);
    static constexpr int kIndexedBatch = 64;

    QVector<Line> m_lines;
    mutable QVector<SectionInfo> m_sections;   // in file order
    mutable QHash<QString, int> m_sectionIndex; // folded name -> first section
    mutable QHash<QString, int> m_keyLine;      // folded section/key -> line index
    mutable bool m_indexStale = false;
    QByteArray m_newline = "\r\n";
};

// Whole-number parsing of settings values: decimal, or hexadecimal after "$"
// or "0x"/"0X", with an optional sign; nullopt when malformed or out of range.
std::optional<int> parseIniInteger(QStringView text);

// A value as the reader returns it: blanks trimmed, one pair of enclosing
// quotes removed, cut to 2047 characters.
QString normaliseIniValue(QStringView raw);

} // namespace tarvo
