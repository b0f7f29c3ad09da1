/*
 * Both questions come down to one stat that follows links, so an empty path, a dangling link or a
 * failed lookup is neither a file nor a folder.
 */
#include "platform/file_exists.h"

#include "platform/native_path.h"

#include <sys/stat.h>

namespace tarvo {
namespace {

bool statPath(const QString &path, struct stat &st)
{
    return !path.isEmpty() && ::stat(nativePath(path).constData(), &st) == 0;
}

} // namespace

bool fileExists(const QString &path)
{
    struct stat st {};
    return statPath(path, st) && !S_ISDIR(st.st_mode);
}

bool folderExists(const QString &path)
{
    struct stat st {};
    return statPath(path, st) && S_ISDIR(st.st_mode);
}

} // namespace tarvo
