#pragma once

#include "app/main_form.h"
#include "playlist_entries.h"
#include "scoped_env.h"
#include "scripted_prompts.h"
#include "test_folder.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace tarvo::testing {

// What a main-window test chooses about its program folder and window,
// e.g. MainWindowOptions().withResourcePlugin(standIn).shown().
struct MainWindowOptions {
    // What error reports mean: a failure of the test, or texts the test reads.
    enum class Errors { Fail, Collect };

    // The library installed as plugins/resource.tvr: the built plug-in, a
    // stand-in built by a test folder, or none when empty.
    QString resourcePlugin = shippedResourcePlugin();
    // Written as tarvo.ini before anything opens; none when null.
    QByteArray ini;
    // Whether open() shows the window.
    bool show = false;
    Errors errors = Errors::Fail;

    MainWindowOptions &withResourcePlugin(const QString &library)
    {
        resourcePlugin = library;
        return *this;
    }
    MainWindowOptions &withIni(const QByteArray &settings)
    {
        ini = settings;
        return *this;
    }
    MainWindowOptions &shown()
    {
        show = true;
        return *this;
    }
    MainWindowOptions &collectingErrors()
    {
        errors = Errors::Collect;
        return *this;
    }
};

// A main window over a temporary program folder, with scripted prompts and a
// message bus folder of the test's own (so parallel tests never meet). Error
// reports land in `errors` instead of a message box.
class MainWindowTest : public ::testing::Test {
protected:
    explicit MainWindowTest(MainWindowOptions options = MainWindowOptions());
    ~MainWindowTest() override;

    // Opens a window on the program folder, closing the one before: a second
    // window unloading the resource plug-in would pull it from under the first.
    TfrmMain *open();
    // The same, with ini written as tarvo.ini first.
    TfrmMain *open(const QByteArray &ini);
    void close() { form.reset(); }

    // Entries straight into the window's playlist; the view learns them.
    void putEntries(const QStringList &paths);
    // Selects exactly these rows with the focus on one; the view takes it over.
    void select(std::initializer_list<int> rows, int focus);
    // The centre of a playlist row, in its viewport.
    QPoint rowCentre(int row) const;

    // A value of the [Settings] section of tarvo.ini; "<missing>" when absent.
    QString settingsValue(const QString &key) const;

    TestFolder folder;
    ScriptedPrompts prompts;
    QStringList errors;
    std::unique_ptr<TfrmMain> form;

private:
    MainWindowOptions m_options;
    QTemporaryDir m_runtime;
    // Player windows are looked for on the bus folder under the runtime folder.
    ScopedEnv m_runtimeVariable{"XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path())};
};

} // namespace tarvo::testing
