// Where the message bus's windows are: a private folder of the user's.
#include "platform/message_bus.h"

#include "platform/private_folder.h"

namespace tarvo {

QString defaultBusFolder() { return userRuntimeFolder(QStringLiteral("tarvo-windows")); }

bool prepareBusFolder(const QString &folder, QString *error) { return preparePrivateFolder(folder, error); }

bool isValidWindowClass(const QString &windowClass)
{
    return !windowClass.isEmpty() && windowClass != QStringLiteral(".") &&
           windowClass != QStringLiteral("..") && !windowClass.contains(u'/') &&
           !windowClass.contains(QChar(0));
}

} // namespace tarvo
