#include "core/error_report.h"
#include "app/main_form.h"
#include "core/paths.h"
#include "mainwindow/about.h"
#include "mainwindow/place.h"
#include "options/options.h"
#include "platform/memory_tuning.h"
#include "platform/qt_prompts.h"
#include "players/player_control.h"

#include <exception>

int main(int argc, char **argv)
{
    tarvo::tuneAllocator();
    try {
        tarvo::TarvoApplication app(argc, argv);
        QApplication::setApplicationName(QStringLiteral("Tarvo"));

        const QString folder =
            tarvo::programFolderFromExecutable(QCoreApplication::applicationFilePath());
        tarvo::QtPrompts prompts;
        tarvo::TfrmMain mainForm(folder, prompts);
        prompts.setDialogParent(&mainForm);
        tarvo::TfrmAbout about(mainForm.state().resources.playerNames,
                               mainForm.state().resources.playerHomePages);
        mainForm.setAboutForm(&about);
        const auto options = mainForm.createOptionsDialog();
        tarvo::TfrmPlayerControl playerControl;
        mainForm.setPlayerControl(&playerControl);
        if (mainForm.terminateRequested())
            return 0;
        tarvo::centreOnScreen(&mainForm);
        mainForm.show();
        app.exec();
    } catch (const std::exception &e) {
        tarvo::showErrorReport(QString::fromLocal8Bit(e.what()));
    }
    return 0;
}
