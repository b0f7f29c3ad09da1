#include "library/named_file_store.h"

#include "library/m3u.h"
#include "platform/errors.h"
#include "playlist/display_name.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

namespace tarvo {
namespace {

// The longest file name most Linux file systems take, in bytes.
constexpr int kMaxFileNameBytes = 255;

bool sameFile(const QByteArray &a, const QByteArray &b)
{
    struct stat sa {}, sb {};
    return ::stat(a.constData(), &sa) == 0 && ::stat(b.constData(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

} // namespace

bool isPlainFileName(const QString &name)
{
    return !name.isEmpty() && name != QStringLiteral(".") && name != QStringLiteral("..") &&
           !name.contains(u'/') && !name.contains(QChar(0));
}

NamedFileStore::NamedFileStore(QString directory, QString extension)
    : m_directory(std::move(directory)), m_extension(std::move(extension))
{
    if (!m_directory.endsWith(u'/'))
        m_directory += u'/';
}

bool NamedFileStore::ensureDirectory() const
{
    return QFileInfo(m_directory).isDir() || QDir().mkpath(m_directory);
}

bool NamedFileStore::isUsableName(const QString &name) const
{
    return isPlainFileName(name) && (name + m_extension).toUtf8().size() <= kMaxFileNameBytes;
}

QStringList NamedFileStore::listNames() const
{
    QStringList names;
    const QDir dir(m_directory);
    // Any letter case of the extension counts: match it ourselves.
    for (const QString &file : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort)) {
        if (file.endsWith(m_extension, Qt::CaseInsensitive))
            names.append(applyThreeLetterExtensionRule(file));
    }
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

QStringList NamedFileStore::load(const QString &name)
{
    if (!isUsableName(name))
        throw TarvoError(QStringLiteral("Cannot open file %1").arg(pathOf(name)));
    m_lastLoaded = readM3UFile(pathOf(name));
    return m_lastLoaded;
}

bool NamedFileStore::save(const QString &name, const QStringList &lines) const
{
    return isUsableName(name) && writeM3UFile(pathOf(name), lines);
}

bool NamedFileStore::exists(const QString &name) const
{
    return isUsableName(name) && QFileInfo(pathOf(name)).isFile();
}

bool NamedFileStore::remove(const QString &name) const
{
    return isUsableName(name) && QFile::remove(pathOf(name));
}

bool NamedFileStore::rename(const QString &oldName, const QString &newName) const
{
    if (!isUsableName(oldName) || !isUsableName(newName))
        return false;
    const QByteArray from = QFile::encodeName(pathOf(oldName));
    const QByteArray to = QFile::encodeName(pathOf(newName));
    // The kernel refuses to replace an existing file, with no window between
    // a check and the rename.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EEXIST) {
        // On a file system that ignores letter case the new name may be the
        // old file itself.
        return oldName.compare(newName, Qt::CaseInsensitive) == 0 && sameFile(from, to) &&
               ::rename(from.constData(), to.constData()) == 0;
    }
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the no-replace rename.
    if (QFileInfo::exists(pathOf(newName)) && !sameFile(from, to))
        return false;
    return ::rename(from.constData(), to.constData()) == 0;
}

} // namespace tarvo
