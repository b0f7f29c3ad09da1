#include "mpv_ipc.h"

#include "platform/native_path.h"
#include "platform/private_folder.h"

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
    if (path.isEmpty() || size_t(path.size()) >= sizeof addr.sun_path)
        return -1;
    std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
    // Without blocking: an mpv that hangs and no longer accepts fills its
    // backlog, and a blocking connect would then wait for it for ever.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    const timeval wait{MpvControl::kWaitMs / 1000, (MpvControl::kWaitMs % 1000) * 1000};
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof addr) != 0 ||
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0 ||
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

QString MpvControl::socketPath() { return userRuntimeFolder(QStringLiteral("tarvo")) + QStringLiteral("mpv.socket"); }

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
    case PlayerRequest::Pause: return run({pause});
    case PlayerRequest::Stop:
        // A file that is not seekable yet is at its start anyway.
        if (!run({pause}))
            return false;
        run({{QStringLiteral("seek"), 0, QStringLiteral("absolute")}});
        return true;
    case PlayerRequest::Previous: return run({{QStringLiteral("playlist-prev")}});
    case PlayerRequest::Next: return run({{QStringLiteral("playlist-next")}});
    default: return false;
    }
}

bool MpvControl::append(const QStringList &files) const
{
    QList<QJsonArray> commands;
    for (const QString &file : files)
        commands.append(QJsonArray{QStringLiteral("loadfile"), QFileInfo(file).absoluteFilePath(), QStringLiteral("append")});
    return run(commands);
}

bool MpvControl::run(const QList<QJsonArray> &commands) const
{
    const QList<QJsonObject> replies = answers(commands);
    for (const QJsonObject &reply : replies)
        if (reply.value(QLatin1String("error")).toString() != QLatin1String("success"))
            return false;
    return replies.size() == commands.size();
}

std::optional<QJsonValue> MpvControl::ask(const QJsonArray &command) const
{
    const QList<QJsonObject> replies = answers({command});
    if (replies.isEmpty() || replies[0].value(QLatin1String("error")).toString() != QLatin1String("success"))
        return std::nullopt;
    return replies[0].value(QLatin1String("data"));
}

QList<QJsonObject> MpvControl::answers(const QList<QJsonArray> &commands) const
{
    QList<QJsonObject> replies;
    const int fd = connectTo(m_socket);
    if (fd < 0)
        return replies;
    QByteArray out;
    for (const QJsonArray &command : commands)
        out += QJsonDocument(QJsonObject{{QStringLiteral("command"), command}}).toJson(QJsonDocument::Compact) + '\n';
    for (qsizetype sent = 0; sent < out.size();) {
        const ssize_t n = ::send(fd, out.constData() + sent, size_t(out.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ::close(fd);
            return replies;
        }
        sent += n;
    }
    // One answer per command, in order; events may come between them.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    QByteArray in;
    while (replies.size() < commands.size()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&p, 1, int(left.count())) <= 0)
            break;
        char chunk[4096];
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0)
            break;
        in.append(chunk, n);
        for (qsizetype end; (end = in.indexOf('\n')) >= 0; in.remove(0, end + 1)) {
            const QJsonObject reply = QJsonDocument::fromJson(in.left(end)).object();
            if (reply.contains(QLatin1String("error")))
                replies.append(reply);
        }
    }
    ::close(fd);
    return replies;
}

} // namespace tarvo::bridge
