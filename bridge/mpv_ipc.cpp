/*
 * Talks to mpv over a Unix socket, with a new connection for each exchange. Every command goes
 * through answers(), which sends a batch as JSON lines and collects one reply line for each. run()
 * reduces the replies to success or failure, while ask() and askBytes() take the data out of a
 * single one. Only the socket's path is kept between calls, so an mpv that was restarted on the
 * same path is found again.
 */
#include "mpv_ipc.h"

#include "mpv_json.h"

#include "platform/instance_folders.h"
#include "platform/native_path.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace tarvo::bridge {

namespace {

int connectTo(const QString &socket)
{
    const QByteArray path = nativePath(socket);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The path needs room for a closing zero, which the zeroed addr supplies. Where sun_path has
    // 108 bytes, 107 fit and 108 are refused.
    if (path.isEmpty() || size_t(path.size()) >= sizeof addr.sun_path)
        return -1;
    std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
    // Without blocking: an mpv that hangs and no longer accepts fills its
    // backlog, and a blocking connect would then wait for it for ever.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    // Splits milliseconds into seconds and microseconds: 2500 would become 2 and 500000.
    const timeval wait{MpvControl::kWaitMs / 1000, (MpvControl::kWaitMs % 1000) * 1000};
    // Once connected, the socket blocks again, so that a send to a full socket waits up to the
    // send timeout instead of failing at once. Reading is limited by poll in answers().
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof addr) != 0 ||
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0 ||
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Looked for in the bytes: a line that holds a name which is not UTF-8 is
// no JSON Qt reads.
bool isSuccess(const QByteArray &reply) { return reply.contains("\"error\":\"success\""); }

} // namespace

QString MpvControl::socketPath() { return mpvSocketIn(playerFolder()); }

bool MpvControl::isMpv(const QString &executable) { return QFileInfo(executable).fileName() == QLatin1String("mpv"); }

bool MpvControl::reachable() const
{
    const int fd = connectTo(m_socket);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool MpvControl::control(PlayerRequest::Kind kind) const
{
    const QJsonArray pause{QStringLiteral("set_property"), QStringLiteral("pause"), true};
    switch (kind) {
    case PlayerRequest::Play: return run({{QStringLiteral("set_property"), QStringLiteral("pause"), false}});
    case PlayerRequest::Pause: return run({{QStringLiteral("cycle"), QStringLiteral("pause")}}); // WinAMP's toggles
    case PlayerRequest::Stop:
        // A file that is not seekable yet is at its start anyway.
        if (!run({pause}))
            return false;
        // The result is ignored: once mpv is paused, Stop counts as done.
        run({{QStringLiteral("seek"), 0, QStringLiteral("absolute")}});
        return true;
    case PlayerRequest::Previous: return run({{QStringLiteral("playlist-prev")}});
    case PlayerRequest::Next: return run({{QStringLiteral("playlist-next")}});
    default: return false;
    }
}

std::optional<qsizetype> MpvControl::append(const QStringList &files) const
{
    QList<QJsonArray> commands;
    // Made absolute because mpv would resolve a relative path against its own working directory.
    for (const QString &file : files)
        commands.append(QJsonArray{QStringLiteral("loadfile"), QFileInfo(file).absoluteFilePath(), QStringLiteral("append")});
    // An empty batch succeeds with 0 files even without a connection, since no replies are
    // expected and none come. replace() relies on this for a list of one file.
    if (!run(commands))
        return std::nullopt;
    return files.size();
}

bool MpvControl::replace(const QString &, const QStringList &files) const
{
    if (files.isEmpty())
        return run({{QStringLiteral("stop")}}); // a list of nothing: mpv's own stop empties it
    // The first file replaces the old list before the others are appended, otherwise they would be
    // thrown away with it. The pause is lifted explicitly because mpv keeps it from one file to
    // the next.
    QList<QJsonArray> commands{{QStringLiteral("loadfile"), QFileInfo(files.first()).absoluteFilePath(),
                                QStringLiteral("replace")},
                               {QStringLiteral("set_property"), QStringLiteral("pause"), false}};
    if (!run(commands))
        return false;
    return append(files.mid(1)).has_value();
}

bool MpvControl::run(const QList<QJsonArray> &commands) const
{
    const QList<QByteArray> replies = answers(commands);
    for (const QByteArray &reply : replies)
        if (!isSuccess(reply))
            return false;
    // Fewer replies than commands means that the connection failed or the time ran out.
    return replies.size() == commands.size();
}

std::optional<QJsonValue> MpvControl::ask(const QJsonArray &command) const
{
    const QList<QByteArray> replies = answers({command});
    if (replies.isEmpty() || !isSuccess(replies[0]))
        return std::nullopt;
    // An answer without "data" gives an undefined value, not nullopt.
    return QJsonDocument::fromJson(replies[0]).object().value(QLatin1String("data"));
}

std::optional<QByteArray> MpvControl::askBytes(const QJsonArray &command) const
{
    const QList<QByteArray> replies = answers({command});
    if (replies.isEmpty() || !isSuccess(replies[0]))
        return std::nullopt;
    // Taken from the raw line, since a file name that is not UTF-8 would make Qt's parser reject
    // the whole answer.
    return mpvStringData(replies[0]);
}

QList<QByteArray> MpvControl::answers(const QList<QJsonArray> &commands) const
{
    QList<QByteArray> replies;
    const int fd = connectTo(m_socket);
    if (fd < 0)
        return replies;
    QByteArray out;
    for (const QJsonArray &command : commands)
        out += mpvCommandLine(command);
    for (qsizetype sent = 0; sent < out.size();) {
        // May take only part of the bytes, so the loop goes on from what was sent. MSG_NOSIGNAL
        // turns a vanished mpv into an error instead of a SIGPIPE that would end the process.
        const ssize_t n = ::send(fd, out.constData() + sent, size_t(out.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ::close(fd);
            // Returns no replies, so the batch counts as failed even if mpv already received some
            // of its commands.
            return replies;
        }
        sent += n;
    }
    // One answer per command, in order; events may come between them.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    QByteArray in;
    while (replies.size() < commands.size()) {
        // Worked out anew each round: the whole batch shares one deadline, which a stream of
        // events cannot extend.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&p, 1, int(left.count())) <= 0)
            break;
        char chunk[4096];
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0)
            break;
        in.append(chunk, n);
        // A chunk can end in the middle of a line. After {"error":"suc nothing is taken out, and
        // the rest waits in the buffer until cess"} and its line break arrive.
        for (qsizetype end; (end = in.indexOf('\n')) >= 0; in.remove(0, end + 1)) {
            const QByteArray line = in.left(end);
            // Events carry no "error"; an answer always does.
            if (line.contains("\"error\":"))
                replies.append(line);
        }
    }
    ::close(fd);
    // After a timeout or a closed connection this holds the replies that came in time.
    return replies;
}

} // namespace tarvo::bridge
