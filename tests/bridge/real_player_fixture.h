#pragma once

// A real player from Debian as WinAMP's player, driven through the main
// window. Every copy of it that Play, the bridge or the test starts shares
// the test's own home (which holds its null-output configuration) and
// private runtime folder; the program folder holds the plug-in and the
// bridge.

#include "app/main_form.h"
#include "players/players.h"
#include "bridge_fixture.h"
#include "scoped_env.h"
#include "scripted_prompts.h"
#include "test_folder.h"

#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <list>
#include <memory>

namespace tarvo::testing {

class RealPlayerWindowTest : public ::testing::Test {
protected:
    enum class ConfigHome { Home, DotConfig };

    explicit RealPlayerWindowTest(const char *executable)
        : player(QStandardPaths::findExecutable(executable)), m_executable(executable)
    {
    }

    // Skips without a session bus or without the player (package names the
    // Debian packages to install); the caller returns when IsSkipped().
    void setUpPlayer(const char *package, ConfigHome config = ConfigHome::DotConfig)
    {
        if (!sessionBus().isConnected())
            GTEST_SKIP() << "no D-Bus session bus (run under dbus-run-session)";
        if (player.isEmpty())
            GTEST_SKIP() << m_executable << " is not installed (Debian " << package << ")";
        for (const char *name : {"HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            m_vars.emplace_back(name, QFile::encodeName(home.path()));
        m_vars.emplace_back("XDG_CONFIG_HOME",
                            QFile::encodeName(config == ConfigHome::Home ? home.path() : home.path() + ".config"));
        m_vars.emplace_back("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        program.installResourcePlugin();
        ASSERT_TRUE(QFile::link(bridgePath(), program.path() + "tarvo-bridge"));
    }

    // The main window with the player at WinAMP's location, selected; what
    // its message line says is kept in messages.
    std::unique_ptr<TfrmMain> openWindow()
    {
        program.write("tarvo.ini", "[Settings]\r\nWinAMP=" + QFile::encodeName(player) + "\r\nSelectedPlayer=0\r\n");
        auto w = std::make_unique<TfrmMain>(program.path(), prompts);
        QObject::connect(&w->state().events, &AppEvents::messageLine, [this](const QString &t) { messages << t; });
        busFolder = w->players().busFolder();
        playerFolder = w->players().playerFolder();
        return w;
    }

    const QString player;
    TestFolder home;
    QTemporaryDir runtime;
    std::list<ScopedEnv> m_vars;
    TestFolder program;
    TestFolder music;
    ScriptedPrompts prompts;
    QStringList messages;
    // The window's own bus, and where the players it starts have their remote control.
    QString busFolder;
    QString playerFolder;

private:
    const char *m_executable;
};

} // namespace tarvo::testing
