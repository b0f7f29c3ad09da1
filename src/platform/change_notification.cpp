/*
 * Waits for changes in a folder, or in a whole tree, on top of inotify, which watches single
 * folders only. For a tree, the constructor walks it and adds a watch per folder, and m_dirs maps
 * each watch descriptor to the path used to follow later moves. wait() polls the descriptor and
 * has readEvents() turn queued events into m_pending or m_broken while keeping the watches in step
 * with the tree. A signalled state lasts until rearm() clears it, so callers alternate wait() and
 * rearm(). An eventfd can interrupt a wait from outside.
 */
#include "platform/change_notification.h"

#include "platform/native_path.h"

#include <dirent.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <unordered_set>
#include <vector>

namespace tarvo {

// ---- WakeUpSignal

WakeUpSignal::WakeUpSignal() : m_fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

WakeUpSignal::~WakeUpSignal()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void WakeUpSignal::signal()
{
    if (m_fd < 0)
        return;
    const uint64_t one = 1;
    // Retries only when a signal interrupts the write. A full counter fails with EAGAIN, which is
    // harmless because the descriptor is then readable already.
    while (::write(m_fd, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

// ---- ChangeNotification

namespace {

constexpr uint32_t kNameEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
constexpr uint32_t kArrivals = IN_CREATE | IN_MOVED_TO;
constexpr uint32_t kWriteEvents = IN_MODIFY | IN_CLOSE_WRITE;
constexpr uint32_t kRootGone = IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED;

QByteArray childPath(const QByteArray &dir, const char *name)
{
    return dir.endsWith('/') ? dir + name : dir + '/' + name;
}

bool isDirectory(const QByteArray &path)
{
    // stat() follows links, so a link to a folder counts as a folder.
    struct stat st {};
    return ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Whether the event is a change of one of the kinds asked for. Only events
// about an entry of a watched folder count: a folder's own events are also
// reported, by name, to its parent.
bool isWantedChange(const inotify_event &ev, uint32_t flags)
{
    if (ev.len == 0)
        return false;
    // The file or folder distinction matters for name events only; attribute and write events
    // count for both.
    const bool dir = ev.mask & IN_ISDIR;
    if ((ev.mask & kNameEvents) &&
        (flags & (dir ? changeflag::DirName : changeflag::FileName)))
        return true;
    if ((ev.mask & IN_ATTRIB) && (flags & changeflag::Attributes))
        return true;
    return (ev.mask & kWriteEvents) && (flags & (changeflag::Size | changeflag::LastWrite));
}

} // namespace

ChangeNotification::ChangeNotification(const QString &path, bool subTree, uint32_t flags)
    : ChangeNotification(path, subTree, flags, Options())
{
}

ChangeNotification::ChangeNotification(const QString &path, bool subTree, uint32_t flags,
                                       Options options)
    : m_subTree(subTree), m_flags(flags), m_options(options)
{
    m_mask = IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
    if (flags & (changeflag::FileName | changeflag::DirName))
        m_mask |= kNameEvents;
    // These are requested even if the caller did not ask for name changes. With only Size set, a
    // new folder still gets watched, but isWantedChange() keeps its arrival from signalling.
    if (subTree)
        m_mask |= kArrivals | IN_MOVED_FROM; // to follow the folders of the tree
    if (flags & changeflag::Attributes)
        m_mask |= IN_ATTRIB;
    if (flags & (changeflag::Size | changeflag::LastWrite))
        m_mask |= kWriteEvents;

    if (path.isEmpty())
        return;
    m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0)
        return;
    QByteArray root = nativePath(path);
    // Stored paths carry no trailing slash, since the prefix tests below append their own:
    // "/a/b//" becomes "/a/b", while "/" stays.
    while (root.size() > 1 && root.endsWith('/'))
        root.chop(1);
    bool limited = false;
    m_rootWd = addWatch(root, &limited);
    if (m_rootWd < 0)
        return;
    if (subTree)
        watchTree(root);
}

ChangeNotification::~ChangeNotification()
{
    if (m_fd >= 0)
        ::close(m_fd); // drops every watch
}

// Returns the watch descriptor or -1. *limited separates running out of watches, which ends a
// walk, from a folder that vanished or cannot be read, which is just skipped.
int ChangeNotification::addWatch(const QByteArray &dir, bool *limited)
{
    *limited = false;
    if (m_options.watchLimit >= 0 && int(m_dirs.size()) >= m_options.watchLimit) {
        m_limitReached = *limited = true;
        return -1;
    }
    const int wd = ::inotify_add_watch(m_fd, dir.constData(), m_mask);
    if (wd < 0) {
        if (errno == ENOSPC || errno == ENOMEM)
            m_limitReached = *limited = true;
        return -1;
    }
    // A folder met again (through a link) keeps the path it was found under.
    m_dirs.try_emplace(wd, dir);
    return wd;
}

// Watches top and the folders below it, using a stack instead of recursion. Returns true if a
// newly watched folder already held something other than a folder, so readEvents() can report
// files that arrived before their watch.
bool ChangeNotification::watchTree(const QByteArray &top)
{
    bool sawNewFile = false;
    std::unordered_set<int> visited; // a link back up the tree is entered once
    std::vector<QByteArray> todo{top};
    while (!todo.empty() && !cancelled()) {
        const QByteArray dir = std::move(todo.back());
        todo.pop_back();
        const size_t before = m_dirs.size();
        // Watch first, then list: a file created in between is seen by one
        // or the other.
        bool limited = false;
        const int wd = addWatch(dir, &limited);
        if (limited)
            break; // the rest of the tree would fail alike
        if (wd < 0)
            continue;
        if (!visited.insert(wd).second)
            continue;
        // inotify returns the same descriptor for a folder already watched, and m_dirs then does
        // not grow. Files in such a folder are not news, as its watch reports them.
        const bool newWatch = m_dirs.size() > before;
        DIR *handle = ::opendir(dir.constData());
        if (!handle)
            continue;
        while (const dirent *entry = ::readdir(handle)) {
            const char *name = entry->d_name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
                continue;
            const QByteArray full = childPath(dir, name);
            // Links and file systems that give no entry type need the extra stat().
            const bool sub = entry->d_type == DT_DIR ||
                             ((entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) &&
                              isDirectory(full));
            if (sub)
                todo.push_back(full);
            else if (newWatch)
                sawNewFile = true;
        }
        ::closedir(handle);
    }
    return sawNewFile;
}

void ChangeNotification::forgetTree(const QByteArray &dir)
{
    // The slash keeps siblings out: forgetting "/a/b" drops "/a/b/c" but not "/a/bc".
    const QByteArray below = dir + '/';
    for (auto it = m_dirs.begin(); it != m_dirs.end();) {
        if (it->first != m_rootWd && (it->second == dir || it->second.startsWith(below))) {
            ::inotify_rm_watch(m_fd, it->first);
            it = m_dirs.erase(it);
        } else {
            ++it;
        }
    }
}

void ChangeNotification::renameTree(const QByteArray &from, const QByteArray &to)
{
    // Watches follow the folder itself, not its name, so only the stored paths change. Moving
    // "/r/a" to "/r/b" turns "/r/a/x" into "/r/b/x".
    const QByteArray below = from + '/';
    for (auto &[wd, path] : m_dirs) {
        if (wd == m_rootWd)
            continue;
        if (path == from)
            path = to;
        else if (path.startsWith(below))
            path = to + path.mid(from.size());
    }
}

bool ChangeNotification::readEvents()
{
    alignas(inotify_event) char buffer[64 * 1024];
    // Folders moved away, by cookie: moved within the tree when the
    // matching arrival follows, out of the tree otherwise.
    std::unordered_map<uint32_t, QByteArray> movedAway;
    bool rewalk = false;
    bool ok = true;
    for (;;) {
        // The descriptor is non-blocking, so this drains the queue until EAGAIN, the one normal
        // way out; other results make the call fail.
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
            break;
        }
        for (ssize_t off = 0; off < n;) {
            const auto &ev = *reinterpret_cast<const inotify_event *>(buffer + off);
            off += ssize_t(sizeof(inotify_event) + ev.len);
            if (ev.mask & IN_Q_OVERFLOW) {
                // Changes were lost: report one, and look for folders whose
                // arrival went unseen.
                m_pending = true;
                rewalk = m_subTree;
                continue;
            }
            if (ev.wd == m_rootWd && (ev.mask & kRootGone)) {
                // Stays set for good: wait() then returns at once and rearm() returns false.
                m_broken = true;
                continue;
            }
            if (isWantedChange(ev, m_flags))
                m_pending = true;
            const auto dir = m_dirs.find(ev.wd);
            // The kernel has dropped this watch. The entry may be missing already if forgetTree()
            // removed it.
            if (ev.mask & IN_IGNORED) {
                if (dir != m_dirs.end())
                    m_dirs.erase(dir);
                continue;
            }
            if (!m_subTree || ev.len == 0 || dir == m_dirs.end())
                continue;
            const QByteArray path = childPath(dir->second, ev.name);
            if ((ev.mask & IN_ISDIR) && (ev.mask & IN_MOVED_FROM)) {
                // The two halves of a move share a cookie, so the path is held until the arrival
                // shows whether the folder stayed in the tree.
                movedAway[ev.cookie] = path;
            } else if ((ev.mask & IN_ISDIR) && (ev.mask & IN_MOVED_TO) &&
                       movedAway.count(ev.cookie)) {
                renameTree(movedAway[ev.cookie], path);
                movedAway.erase(ev.cookie);
            } else if (ev.mask & kArrivals) {
                // A folder, or a link to one, joined the tree; files that came
                // with it raised no event of their own.
                const bool folder = (ev.mask & IN_ISDIR) || isDirectory(path);
                if (folder && watchTree(path) && (m_flags & changeflag::FileName))
                    m_pending = true;
            }
        }
    }
    // No arrival matched these, so their watches must go, or changes outside the tree would be
    // reported.
    for (const auto &[cookie, path] : movedAway)
        forgetTree(path);
    if (rewalk && !m_broken && m_dirs.count(m_rootWd)) {
        const QByteArray root = m_dirs[m_rootWd];
        watchTree(root);
    }
    return ok;
}

ChangeNotification::Wait ChangeNotification::wait(uint32_t timeoutMs, int wakeFd)
{
    using Clock = std::chrono::steady_clock;
    if (!isValid())
        return Wait::Failed;
    const bool unlimited = timeoutMs == kWaitForever;
    // Fixed once, so that events nobody asked for, which send the loop round again, do not extend
    // the wait.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (m_pending || m_broken)
            return Wait::Signalled;
        int ms = -1;
        if (!unlimited) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - Clock::now()).count();
            // poll() takes a negative timeout as endless, so a passed deadline becomes 0. Waits
            // longer than INT_MAX run in slices, continued by the deadline check below.
            ms = int(std::clamp<long long>(left, 0, INT_MAX));
        }
        pollfd fds[2] = {{m_fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
        const int ready = ::poll(fds, wakeFd >= 0 ? 2 : 1, ms);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return Wait::Failed;
        }
        // A wake-up wins over changes that are ready too; those stay queued for the next wait. The
        // wake descriptor is not read here.
        if (wakeFd >= 0 && fds[1].revents)
            return Wait::Woken;
        if (ready == 0) {
            if (unlimited || Clock::now() >= deadline)
                return Wait::TimedOut;
            continue;
        }
        if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL))
            return Wait::Failed;
        if (!readEvents())
            return Wait::Failed;
    }
}

bool ChangeNotification::rearm()
{
    // Changes since the last read are still queued in the descriptor, so clearing the flag does
    // not lose them.
    m_pending = false;
    return isValid() && !m_broken;
}

} // namespace tarvo
