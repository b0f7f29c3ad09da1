#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

namespace tarvo {

// Answers "does this file exist (and is it not a folder)" for many paths at
// once. A folder that holds several of the paths is read once instead of
// asking the file system about each path in turn, which is what makes
// loading a list of 100,000 files quick.
class FileExistenceBatch {
public:
    explicit FileExistenceBatch(const QStringList &paths);

    // nullopt for a path that was not in the batch.
    std::optional<bool> lookup(const QString &path) const;

private:
    QHash<QString, bool> m_exists;
};

} // namespace tarvo
