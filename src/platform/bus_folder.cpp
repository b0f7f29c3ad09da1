// Where the message bus's windows are: a private folder of the user's.
#include "platform/message_bus.h"

#include "platform/instance_folders.h"
#include "platform/private_folder.h"

namespace tarvo {

QString defaultBusFolder() { return userRuntimeFolder(QStringLiteral("tarvo-windows")); }

// An instance's folder lies in the user's bus folder, which may not be there yet.
bool prepareBusFolder(const QString &folder, QString *error) { return prepareNestedPrivateFolder(folder, error); }

bool isValidWindowClass(const QString &windowClass)
{
    return !windowClass.isEmpty() && windowClass != QStringLiteral(".") &&
           windowClass != QStringLiteral("..") && !windowClass.contains(u'/') &&
           !windowClass.contains(QChar(0));
}

} // namespace tarvo
