#pragma once

#include "app/main_form.h"
#include "scripted_prompts.h"
#include "test_folder.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace tarvo::testing {

// What a main-window test chooses about its program folder and window.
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
};

// A main window over a temporary program folder, with scripted prompts and a
// message bus folder of the test's own (so parallel tests never meet). Error
// reports land in `errors` instead of a message box.
class MainWindowTest : public ::testing::Test {
protected:
    using Errors = MainWindowOptions::Errors;

    explicit MainWindowTest(MainWindowOptions options = {});
    ~MainWindowTest() override;

    // Opens a window on the program folder, closing the one before: a second
    // window unloading the resource plug-in would pull it from under the first.
    TfrmMain *open();
    // The same, with ini written as tarvo.ini first.
    TfrmMain *open(const QByteArray &ini);
    void close() { form.reset(); }

    // A value of the [Settings] section of tarvo.ini; "<missing>" when absent.
    QString settingsValue(const QString &key) const;

    TestFolder folder;
    ScriptedPrompts prompts;
    QStringList errors;
    std::unique_ptr<TfrmMain> form;

private:
    MainWindowOptions m_options;
    QTemporaryDir m_runtime;
    QByteArray m_savedRuntime;
};

} // namespace tarvo::testing
