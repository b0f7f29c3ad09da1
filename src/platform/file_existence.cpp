#include "platform/file_existence.h"

#include "platform/file_exists.h"

#include <QFile>
#include <QSet>

#include <dirent.h>

namespace tarvo {
namespace {

// Below this many paths in one folder, asking for each is cheaper.
constexpr int kListFolderFrom = 8;

} // namespace

FileExistenceBatch::FileExistenceBatch(const QStringList &paths)
{
    QHash<QString, QStringList> byFolder;
    for (const QString &path : paths) {
        const qsizetype slash = path.lastIndexOf(u'/');
        if (slash <= 0 || slash == path.size() - 1) {
            m_exists.insert(path, fileExists(path));
            continue;
        }
        byFolder[path.left(slash)].append(path);
    }
    m_exists.reserve(paths.size());
    for (auto it = byFolder.cbegin(); it != byFolder.cend(); ++it) {
        const QStringList &inFolder = it.value();
        if (inFolder.size() < kListFolderFrom) {
            for (const QString &path : inFolder)
                m_exists.insert(path, fileExists(path));
            continue;
        }
        DIR *dir = ::opendir(QFile::encodeName(it.key()).constData());
        if (!dir) {
            for (const QString &path : inFolder)
                m_exists.insert(path, false);
            continue;
        }
        // Names of plain files, and names whose kind only a stat can tell.
        QSet<QString> files;
        QSet<QString> unsure;
        while (const dirent *entry = ::readdir(dir)) {
            if (entry->d_type == DT_DIR)
                continue;
            const QString name = QFile::decodeName(entry->d_name);
            if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN)
                unsure.insert(name);
            else
                files.insert(name);
        }
        ::closedir(dir);
        const qsizetype nameStart = it.key().size() + 1;
        for (const QString &path : inFolder) {
            const QString name = path.mid(nameStart);
            if (files.contains(name))
                m_exists.insert(path, true);
            else if (unsure.contains(name))
                m_exists.insert(path, fileExists(path));
            else
                m_exists.insert(path, false);
        }
    }
}

std::optional<bool> FileExistenceBatch::lookup(const QString &path) const
{
    const auto it = m_exists.constFind(path);
    if (it == m_exists.cend())
        return std::nullopt;
    return *it;
}

} // namespace tarvo
