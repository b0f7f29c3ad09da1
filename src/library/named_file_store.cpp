#include "library/named_file_store.h"

#include "core/display_name.h"
#include "formats/m3u.h"
#include "platform/errors.h"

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

// Every spelling of extension (a short one) in upper and lower case letters,
// but extension itself.
QStringList otherSpellings(const QString &extension)
{
    QList<qsizetype> letters;
    for (qsizetype i = 0; i < extension.size(); ++i)
        if (extension[i].toUpper() != extension[i].toLower())
            letters.append(i);
    QStringList spellings;
    for (unsigned mask = 0; mask < (1u << letters.size()); ++mask) {
        QString spelling = extension;
        for (qsizetype bit = 0; bit < letters.size(); ++bit) {
            QChar &c = spelling[letters[bit]];
            c = (mask >> bit & 1) ? c.toUpper() : c.toLower();
        }
        if (spelling != extension && !spellings.contains(spelling))
            spellings.append(spelling);
    }
    return spellings;
}

bool isFile(const QString &path) { return QFileInfo(path).isFile(); }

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
    m_otherSpellings = otherSpellings(m_extension);
}

QString NamedFileStore::existingPathOf(const QString &name) const
{
    if (!isUsableName(name))
        return {};
    const QString path = m_directory + name + m_extension;
    if (isFile(path))
        return path;
    // Files copied in from elsewhere may spell the extension in capitals;
    // the listing counts them, so every operation finds them too.
    for (const QString &spelling : m_otherSpellings) {
        const QString other = m_directory + name + spelling;
        if (isFile(other))
            return other;
    }
    // A file named just the extension is listed under its whole name.
    if (name.compare(m_extension, Qt::CaseInsensitive) == 0 && isFile(m_directory + name))
        return m_directory + name;
    return {};
}

QString NamedFileStore::pathOf(const QString &name) const
{
    const QString existing = existingPathOf(name);
    return existing.isEmpty() ? m_directory + name + m_extension : existing;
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

bool NamedFileStore::save(const QString &name, const PathSequence &lines) const
{
    return isUsableName(name) && writeM3UFile(pathOf(name), lines);
}

bool NamedFileStore::exists(const QString &name) const { return !existingPathOf(name).isEmpty(); }

bool NamedFileStore::remove(const QString &name) const
{
    const QString path = existingPathOf(name);
    return !path.isEmpty() && QFile::remove(path);
}

bool NamedFileStore::rename(const QString &oldName, const QString &newName) const
{
    if (!isUsableName(oldName) || !isUsableName(newName))
        return false;
    const QString fromPath = existingPathOf(oldName);
    if (fromPath.isEmpty())
        return false;
    const QByteArray from = QFile::encodeName(fromPath);
    const QByteArray to = QFile::encodeName(m_directory + newName + fromPath.right(m_extension.size()));
    // The new name is taken by a file with the extension in another case too
    // (the kernel below only guards the exact spelling).
    const QString taken = existingPathOf(newName);
    if (!taken.isEmpty() && !sameFile(from, QFile::encodeName(taken)))
        return false;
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
    if (QFileInfo::exists(QFile::decodeName(to)) && !sameFile(from, to))
        return false;
    return ::rename(from.constData(), to.constData()) == 0;
}

} // namespace tarvo
