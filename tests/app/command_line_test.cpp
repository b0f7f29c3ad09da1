/*
 * Checks how start-up arguments become an action and a list of absolute paths, and what the
 * message line reports when a window cannot be reached. The first test passes the working folder
 * in as a plain argument, so its expected paths hold wherever the test runs. The second works on
 * real folders below a temporary XDG_RUNTIME_DIR and changes only their permission bits between
 * its two rounds.
 */
#include "app/command_line.h"
#include "app/startup.h"
#include "platform/native_path.h"
#include "platform/session_instance.h"

#include "scoped_env.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace tarvo;
using tarvo::testing::ScopedEnv;

namespace {

using Action = CommandLine::Action;

TEST(CommandLine, PathsBecomeAbsoluteAndOptionsAreKnown)
{
    // Relative rows resolve against /home/ann/music: "../x/" climbs one folder and loses its
    // trailing slash, giving /home/ann/x.
    const struct {
        const char *what;
        QStringList arguments;
        Action action;
        QStringList paths;
    } cases[] = {
        {"nothing", {}, Action::Run, {}},
        {"absolute and relative", {"/m/a.mp3", "b c.mp3", "../x/", "./d.m3u"}, Action::Run,
         {"/m/a.mp3", "/home/ann/music/b c.mp3", "/home/ann/x", "/home/ann/music/d.m3u"}},
        {"file addresses, other addresses left out",
         {"file:///m/a%20b.mp3", "https://example.org/c.mp3", "file:d.mp3"}, Action::Run,
         {"/m/a b.mp3", "/home/ann/music/d.mp3"}},
        {"a colon in a file name", {"side:a.mp3"}, Action::Run, {"/home/ann/music/side:a.mp3"}},
        {"empty argument skipped", {"", "a.mp3"}, Action::Run, {"/home/ann/music/a.mp3"}},
        {"after --, dashes are names", {"--", "-x.mp3", "--help"}, Action::Run,
         {"/home/ann/music/-x.mp3", "/home/ann/music/--help"}},
        {"a lone dash is a name", {"-"}, Action::Run, {"/home/ann/music/-"}},
        {"names that are not UTF-8 keep their bytes", {pathFromNative("caf\xe9.mp3"), "file:///m/%C9t%E9.mp3"},
         Action::Run, {pathFromNative("/home/ann/music/caf\xe9.mp3"), pathFromNative("/m/\xc9t\xe9.mp3")}},
        {"help", {"a.mp3", "--help"}, Action::Help, {}},
        {"short help", {"-h"}, Action::Help, {}},
        {"version", {"--version"}, Action::Version, {}},
        {"unknown option", {"a.mp3", "--play"}, Action::Error, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const CommandLine line = parseCommandLine(c.arguments, "/home/ann/music");
        EXPECT_EQ(line.action, c.action);
        // Paths are compared for Run rows only, so the empty lists in the Help, Version and Error
        // rows assert nothing.
        if (c.action == Action::Run)
            EXPECT_EQ(line.paths, c.paths);
    }
    EXPECT_EQ(parseCommandLine({"--play"}, "/").error, "unknown option --play");
    // Paths handed over have no working folder: relative ones name nothing.
    EXPECT_EQ(pathsToOpen({"/m/x/../a.mp3", "a.mp3", "file:///m/./b.mp3", "/m//c.mp3"}),
              QStringList({"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"}));

    // The program name in argv[0] is dropped, so three arguments give two strings; b.mp3 stays
    // relative here, as making paths absolute is parseCommandLine's work.
    const char *argv[] = {"tarvo", "/m/caf\xe9.mp3", "b.mp3"};
    EXPECT_EQ(nativeArguments(3, argv), QStringList({pathFromNative("/m/caf\xe9.mp3"), "b.mp3"}));
}

// Folders another user could have planted sockets in are refused: the
// message line then says what cannot reach the window.
TEST(StartUp, TheMessageLineSaysWhatCannotReachTheWindow)
{
    QTemporaryDir runtime;
    const ScopedEnv variable("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    for (const bool refused : {false, true}) {
        for (const char *name : {"tarvo", "tarvo-windows"}) {
            const QString folder = runtime.path() + "/" + name;
            // mkpath also succeeds on a folder that exists, so the second round reuses the first
            // round's folders and chmod alone turns 0700 into 0755, which lets other users list
            // and enter them.
            QDir().mkpath(folder);
            ::chmod(QFile::encodeName(folder).constData(), refused ? 0755 : 0700);
        }
        // Built anew in each round and after the chmod, so that claim meets the permissions of
        // this round.
        SessionInstanceChannel instance("i0", QDBusConnection(QString()));
        instance.claim({});
        const QString message = unreachableMessage(instance);
        EXPECT_EQ(message.contains("Files opened with Tarvo cannot be handed to this window"), refused) << message.toStdString();
        EXPECT_EQ(message.contains("Remote control of players is unavailable"), refused) << message.toStdString();
        // The reason is demanded only when refused is true; in the other round this check passes
        // whatever the message says.
        EXPECT_TRUE(message.contains("open to other users") || !refused);
    }
}

} // namespace
