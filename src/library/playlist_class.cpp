#include "library/playlist_class.h"

#include "library/m3u.h"
#include "platform/errors.h"
#include "playlist/display_name.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace tarvo {

playlist_class::playlist_class(QString directory) : m_directory(std::move(directory))
{
    if (!m_directory.endsWith(u'/'))
        m_directory += u'/';
}

bool playlist_class::ensureDirectory() const
{
    return QFileInfo(m_directory).isDir() || QDir().mkpath(m_directory);
}

bool playlist_class::isValidName(const QString &name)
{
    return !name.isEmpty() && name != QStringLiteral(".") && name != QStringLiteral("..") &&
           !name.contains(u'/') && !name.contains(QChar(0));
}

QStringList playlist_class::listNames() const
{
    QStringList names;
    const QDir dir(m_directory);
    // Any letter case of the extension counts: match it ourselves.
    for (const QString &file : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort)) {
        if (file.endsWith(QStringLiteral(".m3u"), Qt::CaseInsensitive))
            names.append(applyThreeLetterExtensionRule(file));
    }
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

QStringList playlist_class::load(const QString &name)
{
    if (!isValidName(name))
        throw TarvoError(QStringLiteral("Cannot open file %1").arg(pathOf(name)));
    m_lastLoaded = readM3UFile(pathOf(name));
    return m_lastLoaded;
}

bool playlist_class::save(const QString &name, const QStringList &lines) const
{
    return isValidName(name) && writeM3UFile(pathOf(name), lines);
}

bool playlist_class::exists(const QString &name) const
{
    return isValidName(name) && QFileInfo(pathOf(name)).isFile();
}

bool playlist_class::remove(const QString &name) const
{
    return isValidName(name) && QFile::remove(pathOf(name));
}

bool playlist_class::rename(const QString &oldName, const QString &newName) const
{
    if (!isValidName(oldName) || !isValidName(newName))
        return false;
    const QString to = pathOf(newName);
    // Never overwrite another playlist (QFile::rename refuses too; a
    // case-only rename of the same file is allowed).
    if (QFileInfo::exists(to) && oldName.compare(newName, Qt::CaseInsensitive) != 0)
        return false;
    return QFile::rename(pathOf(oldName), to);
}

bool containsName(const QStringList &names, const QString &name)
{
    return names.contains(name, Qt::CaseInsensitive);
}

} // namespace tarvo
