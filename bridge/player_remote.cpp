/*
 * Gathers files and requests from any thread and works through them on the thread of the object,
 * by queued calls that need an event loop running there. Files collect in a locked list with one
 * flush posted for them. A request flushes that list first, so files queued before it reach the
 * player before it acts. Each batch goes through TrackList or, failing that, through enqueue
 * commands.
 */
#include "player_remote.h"

#include "command_runner.h"
#include "enqueue_commands.h"

#include <QFileInfo>
#include <QUrl>
#include <cstdio>

namespace tarvo::bridge {

PlayerRemote::PlayerRemote(QDBusConnection bus, QString service, QString executable,
                           CommandRunner &runner, QObject *parent)
    : QObject(parent), m_player(std::move(bus), std::move(service)), m_executable(std::move(executable)),
      m_runner(runner)
{
}

void PlayerRemote::enqueue(const QString &path)
{
    std::lock_guard lock(m_mutex);
    m_pending.append(path);
    // One posted flush takes every file appended before it runs, so a burst of files becomes one
    // batch.
    if (!m_flushPosted) {
        m_flushPosted = true;
        QMetaObject::invokeMethod(this, &PlayerRemote::flush, Qt::QueuedConnection);
    }
}

std::future<int64_t> PlayerRemote::submit(const PlayerRequest &request)
{
    // Shared because a promise cannot be copied along with the lambda. If the remote is destroyed
    // before the lambda runs, the promise dies with it and the waiting future throws a
    // future_error.
    auto promise = std::make_shared<std::promise<int64_t>>();
    std::future<int64_t> result = promise->get_future();
    QMetaObject::invokeMethod(
        this,
        [this, request, promise] {
            flush();
            promise->set_value(carryOut(request));
        },
        Qt::QueuedConnection);
    return result;
}

void PlayerRemote::flush()
{
    QStringList files;
    {
        // Held only for the swap, since the player calls below can take seconds and enqueue() must
        // not wait for them. The flag is reset under the same lock, so a file appended afterwards
        // posts a new flush.
        std::lock_guard lock(m_mutex);
        files.swap(m_pending);
        m_flushPosted = false;
    }
    if (files.isEmpty())
        return;
    if (m_player.canAddTracks())
        addTracks(files);
    else
        runEnqueueCommands(files);
}

void PlayerRemote::addTracks(const QStringList &files)
{
    // Each file goes right after the track that ended the list before this
    // batch, the last file first: the batch ends up in order without having
    // to learn the identifier the player gives each new track.
    const QList<QDBusObjectPath> tracks = m_player.tracks().value_or(QList<QDBusObjectPath>());
    QStringList uris;
    // For a, b, c after track T, the list grows as T c, then T b c, then T a b c.
    for (auto file = files.crbegin(); file != files.crend(); ++file)
        uris.append(QUrl::fromLocalFile(QFileInfo(*file).absoluteFilePath()).toString(QUrl::FullyEncoded));
    m_player.addTracks(uris, tracks.isEmpty() ? MprisPlayer::noTrack() : tracks.last());
}

void PlayerRemote::runEnqueueCommands(const QStringList &files)
{
    // 250 files make commands of 100, 100 and 50 files.
    for (qsizetype from = 0; from < files.size(); from += kFilesPerCommand) {
        const std::optional<EnqueueCommand> command =
            enqueueCommand(m_executable, files.mid(from, kFilesPerCommand));
        if (!command) {
            if (!std::exchange(m_toldNoEnqueue, true))
                std::fprintf(stderr, "tarvo-bridge: %s cannot be given files to enqueue\n",
                             qPrintable(m_executable));
            return;
        }
        m_runner.run(command->program, command->arguments);
    }
}

int64_t PlayerRemote::carryOut(const PlayerRequest &request)
{
    switch (request.kind) {
    case PlayerRequest::Play: m_player.control(QStringLiteral("Play")); break;
    case PlayerRequest::Pause: m_player.control(QStringLiteral("Pause")); break;
    case PlayerRequest::Stop: m_player.control(QStringLiteral("Stop")); break;
    case PlayerRequest::Previous: m_player.control(QStringLiteral("Previous")); break;
    case PlayerRequest::Next: m_player.control(QStringLiteral("Next")); break;
    case PlayerRequest::Status: return replyFor(request, winampStatusCode(m_player.playbackStatus()));
    // Ping ends here: the player is not called, but its reply still comes only after the earlier
    // files and requests.
    default: break;
    }
    return replyFor(request);
}

} // namespace tarvo::bridge
