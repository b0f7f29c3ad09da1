// mpv's control socket from the bridge's side: an mpv that no longer
// accepts never holds the bridge up.
#include "mpv_ipc.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace tarvo::bridge;

TEST(MpvIpc, AnMpvThatNoLongerAcceptsIsUnreachableAtOnce)
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.path() + "/mpv.socket");
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    ASSERT_LT(size_t(path.size()), sizeof addr.sun_path);
    std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listening, 0);
    ASSERT_EQ(::bind(listening, reinterpret_cast<const sockaddr *>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(listening, 0), 0); // never accepts: the backlog fills

    const MpvControl control(QFile::decodeName(path));
    const auto before = std::chrono::steady_clock::now();
    for (int i = 0; i < 4; ++i) {
        control.reachable();
        control.control(PlayerRequest::Pause);
    }
    EXPECT_FALSE(control.reachable());
    EXPECT_FALSE(control.control(PlayerRequest::Next));
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(MpvControl::kWaitMs));
    ::close(listening);
}
