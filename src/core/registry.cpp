/*
 * Keeps a tree of keys with typed values in a flat INI file. A key is a section named by its full
 * backslash-separated path, so parent and child are related only through name prefixes. No content
 * is held between calls: operations on keys and values open the file again by its stored name and
 * pass the key through normalised() first. Creating or deleting a key edits an IniDocument and
 * hands it back with replaceDocument().
 */
#include "core/registry.h"

#include "core/ini_file.h"
#include "platform/errors.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace tarvo {
namespace {

// Stored values carry their type: "sz:" for strings, "dword:" for numbers.
const QString kString = QStringLiteral("sz:");
const QString kDword = QStringLiteral("dword:");

// Gives one spelling of a path for section lookups: "/Software/Tarvo/" becomes "Software\Tarvo".
// Letter case and doubled separators inside the path stay as they are.
QString normalised(QString key)
{
    key.replace(u'/', u'\\');
    while (key.startsWith(u'\\'))
        key.remove(0, 1);
    while (key.endsWith(u'\\'))
        key.chop(1);
    return key;
}

} // namespace

Registry::Registry(QString file) : m_file(std::move(file)) {}

QString Registry::defaultFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/tarvo/registry.ini");
}

bool Registry::keyExists(const QString &key) const
{
    const QString k = normalised(key).toCaseFolded();
    const IniFile ini(m_file);
    for (const QString &section : ini.document().sections()) {
        const QString s = section.toCaseFolded();
        // A parent counts as existing when only a section below it is stored. The added backslash
        // keeps "Software\Tarvo2" from matching "Software\Tarvo".
        if (s == k || s.startsWith(k + u'\\'))
            return true;
    }
    return false;
}

void Registry::createKey(const QString &key)
{
    if (keyExists(key))
        return;
    QDir().mkpath(QFileInfo(m_file).absolutePath());
    IniFile ini(m_file);
    IniDocument doc = ini.document();
    doc.addSection(normalised(key));
    ini.replaceDocument(doc);
}

QStringList Registry::subKeyNames(const QString &key) const
{
    const QString k = normalised(key);
    // An empty key gives an empty prefix, so the top-level names are listed.
    const QString prefix = k.isEmpty() ? QString() : k + u'\\';
    QStringList names;
    const IniFile ini(m_file);
    for (const QString &section : ini.document().sections()) {
        if (!section.startsWith(prefix, Qt::CaseInsensitive) || section.size() == prefix.size())
            continue;
        // For the key "Software", the section "Software\Tarvo\Playlists" yields "Tarvo", even if
        // "Software\Tarvo" has no section of its own.
        const QString child = section.mid(prefix.size()).section(u'\\', 0, 0);
        // Several sections can share one child; the spelling stored first is kept.
        if (!names.contains(child, Qt::CaseInsensitive))
            names.append(child);
    }
    return names;
}

QStringList Registry::valueNames(const QString &key) const
{
    return IniFile(m_file).keys(normalised(key));
}

QString Registry::readString(const QString &key, const QString &name) const
{
    // A missing value becomes an empty string, which lacks the "sz:" tag and so throws like a
    // value of another type. A stored "sz:" is a valid empty string.
    const QString raw = IniFile(m_file).document().value(normalised(key), name).value_or(QString());
    if (!raw.startsWith(kString))
        throw TarvoError(QStringLiteral("Invalid data type for '%1'").arg(name));
    return raw.mid(kString.size());
}

void Registry::writeString(const QString &key, const QString &name, const QString &value)
{
    QDir().mkpath(QFileInfo(m_file).absolutePath());
    IniFile(m_file).writeString(normalised(key), name, kString + value);
}

void Registry::writeInteger(const QString &key, const QString &name, int value)
{
    QDir().mkpath(QFileInfo(m_file).absolutePath());
    IniFile(m_file).writeString(normalised(key), name, kDword + QString::number(value));
}

void Registry::deleteKey(const QString &key)
{
    const QString k = normalised(key);
    IniFile ini(m_file);
    IniDocument doc = ini.document();
    bool changed = false;
    for (const QString &section : doc.sections()) {
        if (section.compare(k, Qt::CaseInsensitive) == 0 ||
            section.startsWith(k + u'\\', Qt::CaseInsensitive)) {
            doc.removeSection(section);
            changed = true;
        }
    }
    // Without a match the file is not rewritten.
    if (changed)
        ini.replaceDocument(doc);
}

} // namespace tarvo
