#include "platform/file_exists.h"

#include <QFile>

#include <sys/stat.h>

namespace tarvo {

bool fileExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && !S_ISDIR(st.st_mode);
}

} // namespace tarvo
