/*
 * Reads a tag on the caller's thread when its file system is fast, else on a one-thread pool whose
 * result comes back to this object's thread. Slow requests go through runInBackground, which makes
 * the new Read the current one; cancel() flags the current Read and lets go of it. The worker
 * skips a flagged Read, and the finishing step drops its result.
 */
#include "tags/hover_reader.h"

#include "core/background_run.h"
#include "platform/native_path.h"

#include <sys/vfs.h>

namespace tarvo {

bool onSlowFileSystem(const QString &path)
{
    struct statfs fs;
    if (::statfs(nativePath(path).constData(), &fs) != 0)
        return false;
    // The cast keeps values above 0x7FFFFFFF comparable where f_type is a signed 32-bit type.
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x6969UL:     // NFS
    case 0x517BUL:     // SMB
    case 0xFF534D42UL: // CIFS
    case 0xFE534D42UL: // SMB2
    case 0x65735546UL: // FUSE (sshfs, ntfs-3g, exfat, fusefat, ...)
    case 0x9660UL:     // ISO 9660
    case 0x15013346UL: // UDF
    case 0x73757245UL: // Coda
    case 0x5346414FUL: // AFS
    case 0x01021997UL: // 9P
    case 0x00C36400UL: // Ceph
        return true;
    default:
        return false;
    }
}

struct HoverTagReader::Read : BackgroundRun {
    std::function<void()> work;
    std::function<void()> done;
};

HoverTagReader::HoverTagReader(ReadFn read, QObject *parent) : QObject(parent), m_read(std::move(read))
{
    m_pool.setMaxThreadCount(1);
}

HoverTagReader::~HoverTagReader()
{
    // Flagging first means work still queued is skipped, so the wait lasts one running read at
    // most.
    cancel();
    m_pool.waitForDone();
}

bool HoverTagReader::request(const QString &path, bool &found, Id3Tag &tag, Deliver deliver)
{
    cancel();
    if (!m_slow(path)) {
        found = m_read(path, tag);
        return true;
    }
    struct Result {
        bool found = false;
        Id3Tag tag;
    };
    // Shared by both steps: the worker fills it before the delivery reads it.
    auto result = std::make_shared<Result>();
    runInBackground([result, path, reader = m_read] { result->found = reader(path, result->tag); },
                    [result, deliver = std::move(deliver)] { deliver(result->found, result->tag); });
    return false;
}

void HoverTagReader::runInBackground(std::function<void()> work, std::function<void()> done)
{
    cancel();
    auto read = std::make_shared<Read>();
    read->work = std::move(work);
    read->done = std::move(done);
    m_current = read;
    BackgroundRun::start(
        m_pool, this, read,
        [read] {
            // A request that was overtaken before its turn is not read at all.
            if (!read->cancelled)
                read->work();
        },
        [this, read] {
            if (read->cancelled || m_current != read)
                return;
            // Cleared before done runs, since done may start a request of its own, which must stay
            // current.
            m_current.reset();
            read->done();
        });
}

void HoverTagReader::cancel()
{
    if (!m_current)
        return;
    m_current->cancelled = true;
    m_current.reset();
}

} // namespace tarvo
