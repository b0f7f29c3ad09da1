/*
 * Lists the files of enabled types on a mounted medium, and calls the result complete only if the
 * same file system is at the root before and after the walk. The result carries an outcome, the
 * place at fault and an errno, from which a second function builds the sentence for the user. A
 * mutex guards a global hook, which an object installs and clears by its lifetime; each walk takes
 * one copy of it at its start.
 */
#include "library/medium_walk.h"

#include "platform/file_walker.h"
#include "platform/native_path.h"
#include "playlist/adding.h"

#include <cstring>
#include <mutex>
#include <optional>
#include <sys/stat.h>

namespace tarvo {
namespace {

std::mutex g_probeMutex;
std::function<void(int)> g_probe;

// The file system mounted at root now, if root can be looked at.
std::optional<dev_t> deviceAt(const QString &root)
{
    struct stat st;
    // While a medium is mounted at root, st_dev is its own device number; once it is unmounted,
    // the same path gives the device of the file system around it. Comparing two readings
    // therefore shows the change though the folder still exists.
    if (::stat(nativePath(root).constData(), &st) != 0)
        return std::nullopt;
    return st.st_dev;
}

QString filesFound(qsizetype count)
{
    if (count == 0)
        return QStringLiteral("No media files had been found.");
    return count == 1 ? QStringLiteral("1 media file had been found.")
                      : QStringLiteral("%1 media files had been found.").arg(count);
}

} // namespace

MediumWalk walkMedium(const QString &root, const QStringList &enabledTypes)
{
    MediumWalk walk;
    std::function<void(int)> probe;
    {
        // The lock covers the copy alone, so the probe runs without it, and a probe changed during
        // the walk leaves this walk's copy as it was.
        const std::lock_guard lock(g_probeMutex);
        probe = g_probe;
    }
    const std::optional<dev_t> device = deviceAt(root);
    const WalkOutcome outcome = walkFiles(root, WalkOptions{true, true}, [&](const QString &path) {
        if (passesTypeTest(enabledTypes, path))
            walk.files.append(path);
        if (probe)
            probe(int(walk.files.size()));
        return true;
    });
    // A medium unmounted under the walk leaves its mount point's folder,
    // where the rest of the walk finds nothing: the medium must be the one
    // the walk began on, to its end.
    if (!device || deviceAt(root) != device) {
        walk.outcome = MediumWalk::Outcome::Vanished;
        walk.where = root;
        return walk;
    }
    walk.where = outcome.where;
    walk.error = outcome.error;
    switch (outcome.kind) {
    case WalkOutcome::Kind::Complete:
    case WalkOutcome::Kind::Stopped: walk.outcome = MediumWalk::Outcome::Complete; break;
    case WalkOutcome::Kind::Unlistable: walk.outcome = MediumWalk::Outcome::Unlistable; break;
    case WalkOutcome::Kind::ReadError: walk.outcome = MediumWalk::Outcome::ReadError; break;
    }
    return walk;
}

QString mediumWalkMessage(const MediumWalk &walk)
{
    QString what;
    switch (walk.outcome) {
    case MediumWalk::Outcome::Complete: return QString();
    case MediumWalk::Outcome::Vanished:
        what = QStringLiteral("The medium went away while it was read; nothing was saved.");
        break;
    case MediumWalk::Outcome::Unlistable:
        // Both values go into one arg() call, which fills the places in a single pass: a folder
        // whose name contains "%2" is shown as it is.
        what = QStringLiteral("The folder %1 on the medium may not be read (%2); nothing was saved.")
                   .arg(readablePath(walk.where), QString::fromLocal8Bit(std::strerror(walk.error)));
        break;
    case MediumWalk::Outcome::ReadError:
        what = QStringLiteral("The medium could not be read at %1 (%2); nothing was saved.")
                   .arg(readablePath(walk.where), QString::fromLocal8Bit(std::strerror(walk.error)));
        break;
    }
    return what + u' ' + filesFound(walk.files.size());
}

MediumWalkProbeForTesting::MediumWalkProbeForTesting(std::function<void(int)> probe)
{
    const std::lock_guard lock(g_probeMutex);
    g_probe = std::move(probe);
}

MediumWalkProbeForTesting::~MediumWalkProbeForTesting()
{
    const std::lock_guard lock(g_probeMutex);
    g_probe = nullptr;
}

} // namespace tarvo
