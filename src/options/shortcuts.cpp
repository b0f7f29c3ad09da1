#include "options/shortcuts.h"

#include "platform/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace tarvo {
namespace {

// One argument of an Exec line: always quoted, with the characters that
// stay special inside quotes escaped, so no path can become more than the
// one program it names.
QString execArgument(const QString &argument)
{
    QString quoted;
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        else if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    return u'"' + quoted + u'"';
}

// The escapes of a string value of a desktop entry.
QString entryValue(const QString &value)
{
    QString out;
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '\\': out += QStringLiteral("\\\\"); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\t': out += QStringLiteral("\\t"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        default: out += c;
        }
    }
    return out;
}

bool writeShortcut(const QString &folder, const QString &target)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    const QString file = QDir(folder).filePath(QString::fromLatin1(kShortcutFileName));
    if (!writeFileAtomically(file, desktopEntry(target)))
        return false;
    // Desktops launch only entries their owner marked as executable.
    QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::ExeOwner);
    return true;
}

} // namespace

QString XdgShortcutFolders::desktopFolder() const
{
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

QString XdgShortcutFolders::quickLaunchFolder() const
{
    return QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
}

QByteArray desktopEntry(const QString &target)
{
    QString entry;
    entry += QStringLiteral("[Desktop Entry]\n");
    entry += QStringLiteral("Type=Application\n");
    entry += QStringLiteral("Version=1.0\n");
    entry += QStringLiteral("Name=Tarvo\n");
    entry += QStringLiteral("Comment=Tarvo\n");
    entry += QStringLiteral("Exec=") + entryValue(execArgument(target)) + u'\n';
    entry += QStringLiteral("Terminal=false\n");
    return entry.toUtf8();
}

bool addDesktopShortcut(const ShortcutFolders &folders, const QString &target)
{
    return writeShortcut(folders.desktopFolder(), target);
}

bool addQuickLaunchShortcut(const ShortcutFolders &folders, const QString &target)
{
    const QString desktop = folders.desktopFolder();
    if (desktop.isEmpty() || !QFileInfo(desktop).isDir())
        return false;
    return writeShortcut(folders.quickLaunchFolder(), target);
}

} // namespace tarvo
