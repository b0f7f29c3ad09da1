// MPlayer's command pipe from the bridge's side: names said as one
// argument, and a pipe nobody reads never holds the bridge up.
#include "mplayer_slave.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tarvo::bridge;

TEST(MplayerSlave, NamesAreQuotedForTheSlaveParser)
{
    // Each expected value is the whole argument with its surrounding quotes. Inside them only the
    // double quote and the backslash gain a backslash: back\slash\" becomes back\\slash\\\", while
    // an apostrophe and UTF-8 bytes stay as they are. A name with a line feed or carriage return
    // has no quoted form and gives nullopt.
    const struct {
        QString path;
        std::optional<QByteArray> said;
    } cases[] = {
        {"/m/a b.ogg", R"("/m/a b.ogg")"},
        {"/m/-lead.mp3", R"("/m/-lead.mp3")"},
        {R"(/m/quote "x" it's.flac)", R"("/m/quote \"x\" it's.flac")"},
        {R"(/m/back\slash\".mp3)", R"("/m/back\\slash\\\".mp3")"},
        {QString::fromUtf8("/m/\u00e9t\u00e9 \u266b.opus"), QByteArray("\"/m/\xc3\xa9t\xc3\xa9 \xe2\x99\xab.opus\"")},
        {"/m/two\nlines.mp3", std::nullopt},
        {"/m/cr\r.mp3", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MplayerControl::quoted(c.path), c.said) << c.path.toStdString();
}

TEST(MplayerSlave, CommandsReachAReaderInOrderAndWithoutOneNothingWaits)
{
    QTemporaryDir dir;
    const QString fifo = dir.path() + "/mplayer.fifo";
    const MplayerControl control(fifo);
    EXPECT_FALSE(control.reachable()); // no pipe
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A plain open of a FIFO for writing waits until somebody opens it for reading; the time limit
    // catches a control that waits like that.
    const auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(control.reachable());
    EXPECT_FALSE(control.control(PlayerRequest::Stop));
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(500));

    // O_NONBLOCK lets this open succeed before there is a writer.
    const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_TRUE(control.reachable());
    EXPECT_TRUE(control.control(PlayerRequest::Stop));
    EXPECT_TRUE(control.control(PlayerRequest::Next));
    // The middle name cannot be quoted: it is left out, the other two are sent, and the answer is
    // still true.
    EXPECT_TRUE(control.append({"/m/a \"b\".wav", "/m/two\nlines.wav", "/m/-c.wav"}));
    char buffer[4096];
    const ssize_t n = ::read(reader, buffer, sizeof buffer);
    // A failed read returns -1. QByteArray would take a negative size as "up to the first zero
    // byte" of an unfilled buffer, so it is raised to 0.
    EXPECT_EQ(QByteArray(buffer, int(std::max<ssize_t>(n, 0))),
              "pausing seek 0 2\npt_step 1\nloadfile \"/m/a \\\"b\\\".wav\" 1\nloadfile \"/m/-c.wav\" 1\n");

    // The reader has gone: false at once.
    ::close(reader);
    EXPECT_FALSE(control.control(PlayerRequest::Pause));
}
