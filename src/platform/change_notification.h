#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstdint>
#include <unordered_map>

namespace tarvo {

// Kinds of change a notification can wait for (the directory watcher's
// filter flags).
namespace changeflag {
inline constexpr uint32_t FileName = 0x1;   // a file created, deleted or renamed
inline constexpr uint32_t DirName = 0x2;    // the same for folders
inline constexpr uint32_t Attributes = 0x4; // attributes (mode, owner, times)
inline constexpr uint32_t Size = 0x8;       // contents written
inline constexpr uint32_t LastWrite = 0x10; // contents written
} // namespace changeflag

// Wait without a time limit.
inline constexpr uint32_t kWaitForever = 0xFFFFFFFFu;

// A descriptor another thread can signal to end a wait at once.
class WakeUpSignal {
public:
    WakeUpSignal();
    ~WakeUpSignal();
    WakeUpSignal(const WakeUpSignal &) = delete;
    WakeUpSignal &operator=(const WakeUpSignal &) = delete;

    int fd() const { return m_fd; }
    // Safe from any thread; stays signalled.
    void signal();

private:
    int m_fd = -1;
};

// One change notification on a folder (and, with subTree, every folder below
// it, including folders that appear later), over inotify.
class ChangeNotification {
public:
    struct Options {
        // Most folders one notification may watch; -1 for as many as the
        // system allows. Folders beyond the limit are simply not watched.
        int watchLimit = -1;
        // Checked while the tree is being watched: a long walk ends early.
        const std::atomic<bool> *cancel = nullptr;
    };

    enum class Wait { Signalled, TimedOut, Woken, Failed };

    ChangeNotification(const QString &path, bool subTree, uint32_t flags);
    ChangeNotification(const QString &path, bool subTree, uint32_t flags, Options options);
    ~ChangeNotification();
    ChangeNotification(const ChangeNotification &) = delete;
    ChangeNotification &operator=(const ChangeNotification &) = delete;

    // False when the folder is missing or cannot be watched.
    bool isValid() const { return m_fd >= 0 && m_rootWd >= 0; }

    // Blocks until a change of the kinds asked for has happened, the
    // watched folder has gone (Signalled), timeoutMs has passed (TimedOut),
    // wakeFd became readable (Woken, wakeFd may be -1) or waiting failed.
    // Every change read so far is consumed: a burst ends one wait.
    Wait wait(uint32_t timeoutMs, int wakeFd = -1);

    // Arms the notification for the next change; false when watching cannot
    // go on (the watched folder was deleted, moved or unmounted).
    bool rearm();

    // Folders being watched now.
    int watchedFolders() const { return int(m_dirs.size()); }
    // Some folder could not be watched because of the watch limit.
    bool limitReached() const { return m_limitReached; }

private:
    // Watches dir and, with subTree, every folder below it. Returns true
    // when a file was met in a folder that was not watched before (files
    // that arrived together with their folder raise no event of their own).
    bool watchTree(const QByteArray &dir);
    int addWatch(const QByteArray &dir, bool *limited);
    void forgetTree(const QByteArray &dir);
    void renameTree(const QByteArray &from, const QByteArray &to);
    bool readEvents();
    bool cancelled() const { return m_options.cancel && m_options.cancel->load(); }

    int m_fd = -1;
    int m_rootWd = -1;
    bool m_subTree = false;
    uint32_t m_flags = 0;
    uint32_t m_mask = 0;
    Options m_options;
    std::unordered_map<int, QByteArray> m_dirs; // watch -> folder path
    bool m_pending = false;  // a change not yet reported
    bool m_broken = false;   // the watched folder is gone
    bool m_limitReached = false;
};

} // namespace tarvo
