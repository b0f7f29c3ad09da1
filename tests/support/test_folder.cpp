/*
 * Keeps a test's files below one temporary folder: relative names are appended to path(), and the
 * full path goes back to the test to be handed to the code it checks.
 */
#include "test_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tarvo::testing {

QString shippedResourcePlugin()
{
    return QStringLiteral(TARVO_BIN_DIR "/plugins/resource.tvr");
}

QByteArray crlfLines(const QStringList &lines)
{
    QByteArray out;
    for (const QString &line : lines)
        out += line.toUtf8() + "\r\n";
    return out;
}

TestFolder::TestFolder() = default;

QString TestFolder::write(const QString &relative, const QByteArray &content) const
{
    const QString full = path() + relative;
    // Opening a file for writing doesn't create the folders above it.
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile file(full);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
    return full;
}

QByteArray TestFolder::read(const QString &relative) const
{
    QFile file(path() + relative);
    // A file that can't be opened reads as empty, the same as an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QString TestFolder::mkdir(const QString &relative) const
{
    const QString full = path() + relative;
    QDir().mkpath(full);
    // Both "a" and "a/" come back with one trailing slash.
    return full.endsWith(QLatin1Char('/')) ? full : full + QLatin1Char('/');
}

QString TestFolder::installResourcePlugin(const QString &library) const
{
    QDir().mkpath(path() + QStringLiteral("plugins"));
    const QString target = path() + QStringLiteral("plugins/resource.tvr");
    // QFile::copy refuses to overwrite an existing target.
    QFile::remove(target);
    return QFile::copy(library, target) ? target : QString();
}

} // namespace tarvo::testing
