/*
 * Builds the bus and player folder paths from an instance's name, maps one to the other, and
 * creates such a nested folder on request.
 */
#include "platform/instance_folders.h"

#include "platform/message_bus.h"
#include "platform/private_folder.h"

#include <QDir>
#include <QFileInfo>

namespace tarvo {

namespace {
const QString kPlayers = QStringLiteral("tarvo-players");
} // namespace

QString instanceBusFolder(const QString &instance) { return defaultBusFolder() + instance + u'/'; }

QString instancePlayerFolder(const QString &instance) { return userRuntimeFolder(kPlayers) + instance + u'/'; }

QString playerFolderOfBus(const QString &busFolder)
{
    const QString folder = withTrailingSlash(busFolder);
    const QString root = defaultBusFolder();
    // Below the root, "x/" has its first slash at the very end and names instance "x"; "x/y/" does
    // not and gets the general players folder.
    if (folder.startsWith(root) && folder.size() > root.size() && folder.indexOf(u'/', root.size()) == folder.size() - 1)
        return instancePlayerFolder(folder.mid(root.size(), folder.size() - root.size() - 1));
    return userRuntimeFolder(kPlayers);
}

QString peerBusFolder()
{
    const QString told = qEnvironmentVariable("TARVO_WINDOWS");
    if (!told.isEmpty())
        return withTrailingSlash(told);
    const QString root = defaultBusFolder();
    const QStringList instances = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    return instances.isEmpty() ? root : root + instances.first() + u'/';
}

QString playerClaimsFolder() { return userRuntimeFolder(kPlayers) + QStringLiteral("claims/"); }

bool prepareNestedPrivateFolder(const QString &folder, QString *error)
{
    // The usual case, a folder that is there, costs one look.
    if (preparePrivateFolder(folder, error))
        return true;
    // With its slash left on, the path's parent would come out as the folder itself.
    QString path = folder;
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    const QString parent = QFileInfo(path).path();
    // If the parent exists, the first failure had another cause and its refusal stands. Only one
    // missing level is made, the parent first.
    if (QFileInfo::exists(parent) || !preparePrivateFolder(parent, error))
        return false;
    return preparePrivateFolder(folder, error);
}

} // namespace tarvo
