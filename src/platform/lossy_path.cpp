#include "platform/lossy_path.h"

#include "platform/native_path.h"

#include <QFile>

#include <dirent.h>
#include <sys/stat.h>

namespace tarvo {
namespace {

constexpr QChar kReplacement(0xFFFD);

// Programs differ in how many U+FFFD they put for a run of bad bytes: one
// per run is compared.
QString collapsed(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (c != kReplacement || !out.endsWith(kReplacement))
            out.append(c);
    return out;
}

// How many names in folder read as part (counting stops at 2); match
// gets the name found.
int matchIn(const QByteArray &folder, const QString &part, QByteArray &match)
{
    DIR *dir = ::opendir(folder.isEmpty() ? "." : folder.constData());
    if (!dir)
        return 0;
    const QString wanted = collapsed(part);
    int found = 0;
    while (const dirent *entry = ::readdir(dir)) {
        // QFile::decodeName is how Qt's own dialogs read the name.
        if (collapsed(QFile::decodeName(entry->d_name)) != wanted)
            continue;
        if (++found > 1)
            break;
        match = entry->d_name;
    }
    ::closedir(dir);
    return found;
}

} // namespace

std::optional<QString> resolveLossyPath(const QString &path)
{
    if (!path.contains(kReplacement))
        return path;
    struct stat st {};
    if (::lstat(nativePath(path).constData(), &st) == 0)
        return path;
    QByteArray resolved;
    const QStringList parts = path.split(u'/');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            resolved += '/';
        const QString &part = parts[i];
        if (!part.contains(kReplacement)) {
            resolved += nativePath(part);
            continue;
        }
        QByteArray match;
        const int found = matchIn(resolved, part, match);
        if (found == 0)
            return path;
        if (found > 1)
            return std::nullopt;
        resolved += match;
    }
    return pathFromNative(resolved);
}

} // namespace tarvo
