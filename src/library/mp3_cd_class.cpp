#include "library/mp3_cd_class.h"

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

const QString kExtension = QStringLiteral(".mcd");

// The longest file name most Linux file systems take, in bytes.
constexpr int kMaxFileNameBytes = 255;

bool sameFile(const QByteArray &a, const QByteArray &b)
{
    struct stat sa {}, sb {};
    return ::stat(a.constData(), &sa) == 0 && ::stat(b.constData(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

} // namespace

mp3_cd_class::mp3_cd_class(QString directory) : m_directory(std::move(directory))
{
    if (!m_directory.endsWith(u'/'))
        m_directory += u'/';
}

bool mp3_cd_class::ensureDirectory() const
{
    return QFileInfo(m_directory).isDir() || QDir().mkpath(m_directory);
}

bool mp3_cd_class::isValidFileName(const QString &name)
{
    return !name.isEmpty() && name != QStringLiteral(".") && name != QStringLiteral("..") &&
           !name.contains(u'/') && !name.contains(QChar(0)) &&
           (name + kExtension).toUtf8().size() <= kMaxFileNameBytes;
}

bool mp3_cd_class::isValidName(const QString &name)
{
    return isValidFileName(name) && !name.contains(u'=') && !name.contains(u'\r') &&
           !name.contains(u'\n') && name.trimmed() == name && !name.startsWith(u'[');
}

QString mp3_cd_class::invalidNameMessage(const QString &name)
{
    return QStringLiteral("\"%1\" cannot be used as a Media CD name: a name may not contain \"/\", \"=\" "
                          "or line breaks, may not begin with \"[\" or a blank, may not end with a "
                          "blank, may not be \".\" or \"..\" and must be short enough to name a file.")
        .arg(name);
}

QStringList mp3_cd_class::listNames() const
{
    QStringList names;
    const QDir dir(m_directory);
    // Any letter case of the extension counts: match it ourselves.
    for (const QString &file : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort)) {
        if (file.endsWith(kExtension, Qt::CaseInsensitive))
            names.append(applyThreeLetterExtensionRule(file));
    }
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

QStringList mp3_cd_class::load(const QString &name)
{
    if (!isValidFileName(name))
        throw TarvoError(QStringLiteral("Cannot open file %1").arg(pathOf(name)));
    m_lastLoaded = readM3UFile(pathOf(name));
    return m_lastLoaded;
}

bool mp3_cd_class::save(const QString &name, const QStringList &lines) const
{
    return isValidFileName(name) && writeM3UFile(pathOf(name), lines);
}

bool mp3_cd_class::exists(const QString &name) const
{
    return isValidFileName(name) && QFileInfo(pathOf(name)).isFile();
}

bool mp3_cd_class::remove(const QString &name) const
{
    return isValidFileName(name) && QFile::remove(pathOf(name));
}

bool mp3_cd_class::rename(const QString &oldName, const QString &newName) const
{
    if (!isValidFileName(oldName) || !isValidFileName(newName))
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
