// mpv's control socket from the bridge's side: an mpv that no longer
// accepts never holds the bridge up.
#include "mpv_ipc.h"
#include "mpv_json.h"

#include "platform/native_path.h"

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

// The JSON mpv is sent carries a name's own bytes: a name that is not UTF-8
// is no surrogate's encoding, and only what JSON must escape is escaped.
TEST(MpvIpc, CommandsCarryTheNamesOwnBytes)
{
    const struct {
        const char *what;
        QJsonArray command;
        QByteArray line;
    } cases[] = {
        {"Latin-1", {"loadfile", tarvo::pathFromNative("/m/caf\xe9.wav"), "append"},
         "{\"command\":[\"loadfile\",\"/m/caf\xe9.wav\",\"append\"]}\n"},
        {"UTF-8", {"loadfile", QString::fromUtf8("/m/\u00e9t\u00e9 \u266b.opus"), "replace"},
         "{\"command\":[\"loadfile\",\"/m/\xc3\xa9t\xc3\xa9 \xe2\x99\xab.opus\",\"replace\"]}\n"},
        {"quotes, backslash, a line break", {"loadfile", "/m/\"a\"\\b\nc.mp3"},
         "{\"command\":[\"loadfile\",\"/m/\\\"a\\\"\\\\b\\u000ac.mp3\"]}\n"},
        {"numbers and truth", {"seek", 0, "absolute", true, 2.5}, "{\"command\":[\"seek\",0,\"absolute\",true,2.5]}\n"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(mpvCommandLine(c.command), c.line) << c.what;

    // And mpv's answers are read as bytes.
    EXPECT_EQ(mpvStringData("{\"data\":\"/m/caf\xe9.wav\",\"request_id\":0,\"error\":\"success\"}"),
              QByteArray("/m/caf\xe9.wav"));
    EXPECT_EQ(mpvStringData("{\"data\":\"a\\\"b\\\\c\\u00e9\\n\",\"error\":\"success\"}"), QByteArray("a\"b\\c\xc3\xa9\n"));
    EXPECT_EQ(mpvStringData("{\"data\":2,\"error\":\"success\"}"), std::nullopt);
    EXPECT_EQ(mpvStringData("{\"data\":\"cut"), std::nullopt);
}
