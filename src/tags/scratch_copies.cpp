#include "tags/scratch_copies.h"

#include "platform/native_path.h"
#include "tags/tag_fd.h"

#include <QMutex>
#include <QSet>
#include <QThreadPool>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvo {
namespace {

const QByteArray kMark = ".tarvo-";
constexpr int kRandomLength = 6;
const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
// Where a file system has no locks, a copy this old is no save's any more.
constexpr time_t kUnlockedAge = 60 * 60;

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

QByteArray randomLetters()
{
    unsigned char bytes[kRandomLength];
    if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != ssize_t(sizeof bytes)) {
        std::random_device device;
        for (unsigned char &b : bytes)
            b = static_cast<unsigned char>(device());
    }
    QByteArray out(kRandomLength, '\0');
    for (int i = 0; i < kRandomLength; ++i)
        out[i] = kLetters[bytes[i] % (sizeof kLetters - 1)];
    return out;
}

bool sameFile(const struct stat &a, const struct stat &b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

QPair<quint64, quint64> identity(const struct stat &st) { return {quint64(st.st_dev), quint64(st.st_ino)}; }

struct Sweeper;
Sweeper &sweeper();
bool savedHere(const struct stat &st);

// Whether the copy at name is left over, and still the file checked.
bool isLeftOver(int dirfd, const char *name)
{
    struct stat seen;
    // A copy is made with mode 0600 and gets the file's mode only just
    // before its rename: a file of another mode is no copy left over.
    if (::fstatat(dirfd, name, &seen, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(seen.st_mode) ||
        (seen.st_mode & 07777) != 0600 || seen.st_uid != ::geteuid())
        return false;
    TagFd fd(::openat(dirfd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat opened;
    if (!fd.valid() || ::fstat(fd.get(), &opened) != 0 || !sameFile(seen, opened) || savedHere(opened))
        return false;
    // A save that runs holds its copy locked.
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK || errno == EINTR)
            return false;
        if (::time(nullptr) - opened.st_mtime < kUnlockedAge)
            return false;
    }
    struct stat now;
    return ::fstatat(dirfd, name, &now, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(now, opened);
}

QString folderOf(const QString &path) { return path.left(path.lastIndexOf(u'/') + 1); }

struct Sweeper {
    QMutex mutex;
    QSet<QString> met;
    // The copies this process's saves are writing: locks taken through
    // fcntl (NFS) do not keep a process out of its own files.
    QSet<QPair<quint64, quint64>> inUse;
    // Never destroyed: the end of the program does not wait for a stalled folder.
    QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(1);
        return p;
    }();
};

Sweeper &sweeper()
{
    static Sweeper *instance = new Sweeper;
    return *instance;
}

bool savedHere(const struct stat &st)
{
    const QMutexLocker lock(&sweeper().mutex);
    return sweeper().inUse.contains(identity(st));
}

void setInUse(int fd, bool inUse)
{
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return;
    const QMutexLocker lock(&sweeper().mutex);
    if (inUse)
        sweeper().inUse.insert(identity(st));
    else
        sweeper().inUse.remove(identity(st));
}

} // namespace

bool isScratchCopyName(const QByteArray &name)
{
    const qsizetype mark = name.lastIndexOf(kMark);
    if (!name.startsWith('.') || mark < 1)
        return false;
    const QByteArray rest = name.mid(mark + kMark.size());
    if (rest.size() < kRandomLength || !std::all_of(rest.begin(), rest.begin() + kRandomLength, isLetter))
        return false;
    const QByteArray suffix = rest.mid(kRandomLength);
    return suffix.isEmpty() || (suffix.size() > 1 && suffix.startsWith('.') && suffix.indexOf('.', 1) < 0);
}

int createScratchCopy(int dirfd, const QByteArray &fileName, QByteArray &copyName)
{
    // The extension as the file has it; the name cut between characters
    // (some file systems take only whole UTF-8 names) so that the copy's fits.
    const qsizetype dot = fileName.lastIndexOf('.');
    const QByteArray suffix = dot < 0 || dot + 1 == fileName.size() ? QByteArray() : fileName.mid(dot);
    QByteArray base = fileName;
    qsizetype room = std::max<qsizetype>(NAME_MAX - 1 - kMark.size() - kRandomLength - suffix.size(), 0);
    if (base.size() > room) {
        while (room > 0 && (base.at(room) & 0xC0) == 0x80)
            --room;
        base.truncate(room);
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        copyName = '.' + base + kMark + randomLetters() + suffix;
        const int fd = ::openat(dirfd, copyName.constData(),
                                O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::flock(fd, LOCK_EX | LOCK_NB); // a file system without locks: the age tells
            setInUse(fd, true);
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    return -1;
}

void scratchCopyEnded(int fd) { setInUse(fd, false); }

int removeLeftScratchCopies(int dirfd)
{
    const int listing = ::openat(dirfd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0)
        return 0;
    DIR *dir = ::fdopendir(listing);
    if (!dir) {
        ::close(listing);
        return 0;
    }
    QList<QByteArray> candidates;
    while (const dirent *entry = ::readdir(dir))
        if ((entry->d_type == DT_REG || entry->d_type == DT_UNKNOWN) && isScratchCopyName(entry->d_name))
            candidates.append(entry->d_name);
    ::closedir(dir);
    int removed = 0;
    for (const QByteArray &name : candidates)
        if (isLeftOver(dirfd, name.constData()) && ::unlinkat(dirfd, name.constData(), 0) == 0)
            ++removed;
    return removed;
}

int removeLeftScratchCopies(const QString &folder)
{
    TagFd dir(::open(nativePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return dir.valid() ? removeLeftScratchCopies(dir.get()) : 0;
}

ScratchCopySweep &ScratchCopySweep::instance()
{
    static ScratchCopySweep *sweep = new ScratchCopySweep;
    return *sweep;
}

void ScratchCopySweep::folderMet(const QString &path)
{
    // Every mouse move over a row asks: a folder met before costs a look-up.
    {
        Sweeper &s = sweeper();
        const QMutexLocker lock(&s.mutex);
        if (s.met.contains(folderOf(path)))
            return;
    }
    foldersOf({path});
}

void ScratchCopySweep::foldersOf(const QStringList &paths)
{
    // The folders are worked out on the worker: a list of many thousand
    // files costs the window nothing.
    sweeper().pool->start([paths] {
        Sweeper &s = sweeper();
        for (const QString &path : paths) {
            const QString folder = folderOf(path);
            {
                const QMutexLocker lock(&s.mutex);
                if (folder.isEmpty() || s.met.contains(folder))
                    continue;
                s.met.insert(folder);
            }
            removeLeftScratchCopies(folder);
        }
    });
}

void ScratchCopySweep::waitForDone() { sweeper().pool->waitForDone(); }

} // namespace tarvo
