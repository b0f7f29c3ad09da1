#pragma once

// The test plug-ins built from tests/options, copied into a temporary
// program folder's plugins folder under the names the program looks for.

#include "test_folder.h"

#include <QDir>
#include <QFile>
#include <QString>

namespace tarvo::testing {

// built: "language_full.dll", "recorder.tvx", ...; name: the file name in
// plugins/. Returns the full path of the copy.
inline QString installTestPlugin(const TestFolder &folder, const QString &built, const QString &name)
{
    QDir().mkpath(folder.path() + QStringLiteral("plugins"));
    const QString target = folder.path() + QStringLiteral("plugins/") + name;
    QFile::remove(target);
    QFile::copy(QStringLiteral(TARVO_OPTIONS_PLUGINS "/") + built, target);
    return target;
}

// Whether a library file is mapped into this process right now.
inline bool isMapped(const QString &path)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    return maps.readAll().contains(QFile::encodeName(path));
}

// What an export test plug-in recorded beside itself ("<path>.log").
inline QStringList recorded(const QString &pluginPath)
{
    QFile log(pluginPath + QStringLiteral(".log"));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace tarvo::testing
