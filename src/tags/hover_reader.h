#pragma once

#include "tags/id3_codec.h"

#include <QObject>
#include <QString>
#include <QThreadPool>
#include <functional>
#include <memory>

namespace tarvo {

// True for files on file systems that may keep a read waiting for long: a
// network share, a FUSE mount, an optical disc.
bool onSlowFileSystem(const QString &path);

// The tag reads of the hover line and the panel. A file on a fast file system is read at
// once (its read is bounded: a few milliseconds); one on a slow file system
// is read on a worker thread while the window goes on answering, and its
// result arrives later. A newer request wins: the result of an earlier one
// still being read is dropped.
class HoverTagReader : public QObject {
    Q_OBJECT
public:
    using ReadFn = std::function<bool(const QString &path, Id3Tag &tag)>;
    using SlowFn = std::function<bool(const QString &path)>;
    using Deliver = std::function<void(bool found, const Id3Tag &tag)>;

    explicit HoverTagReader(ReadFn read, QObject *parent = nullptr);
    ~HoverTagReader() override;

    // Reads path's tag: true with found and tag when it was read now; false
    // when it is read in the background, and deliver gets it on this
    // object's thread unless a newer request or cancel() came first.
    bool request(const QString &path, bool &found, Id3Tag &tag, Deliver deliver);
    // The same for any reads about one file (the panel's tag and length):
    // work runs on the worker, then done on this object's thread, unless a
    // newer request or cancel() came first.
    void runInBackground(std::function<void()> work, std::function<void()> done);
    bool mayBeSlow(const QString &path) const { return m_slow(path); }
    // Drops the read still running, if any.
    void cancel();
    // Waits for the background read (tests).
    void waitForDone() { m_pool.waitForDone(); }

    // Where reads could be long (onSlowFileSystem unless tests say otherwise),
    // and how a file is read (the tag reader's own read; tests stand in).
    void setSlowTest(SlowFn slow) { m_slow = std::move(slow); }
    void setReader(ReadFn read) { m_read = std::move(read); }

private:
    struct Read;
    ReadFn m_read;
    SlowFn m_slow = onSlowFileSystem;
    QThreadPool m_pool; // one thread: the newest request waits behind one read at most
    std::shared_ptr<Read> m_current;
};

} // namespace tarvo
