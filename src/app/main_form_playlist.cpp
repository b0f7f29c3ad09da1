// Main window handlers of the virtual playlist's own commands: file
// information, the About box, the maker's web pages and Exit.
#include "app/main_form.h"

#include "mainwindow/about.h"
#include "mainwindow/active_label.h"
#include "platform/file_exists.h"

#include <QAction>
#include <QDesktopServices>

namespace tarvo {

void TfrmMain::wirePlaylist()
{
    m_openUrl = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    // Work on a long list tells how far it got; the line is cleared after.
    PlaylistWork &work = m_state.playlist.work();
    connect(&work, &PlaylistWork::progress, this, [this](int done, int total) {
        // A folder walk does not know its total before it ends.
        m_workMessage = total > 0 ? QStringLiteral("Checking files: %1 of %2").arg(done).arg(total)
                                  : QStringLiteral("Looking for media files: %1 found").arg(done);
        setMessage(m_workMessage);
    });
    connect(&work, &PlaylistWork::idle, this, [this] {
        if (!m_workMessage.isEmpty() && lblMessage->text() == m_workMessage)
            setMessage(QString());
        m_workMessage.clear();
    });
    mnuShowFileInfo = windowAction(QStringLiteral("Show File Info"), QKeySequence(Qt::CTRL | Qt::Key_I),
                                   [this] { mnuShowFileInfoClick(); });
    mnuShowFileInfo->setIcon(commandsImages.value(11));
    // A key held past the repeat delay would open the dialog again once it closes.
    mnuShowFileInfo->setAutoRepeat(false);
    mnuAbout = windowAction(QStringLiteral("About Tarvo."), {}, [this] { showAbout(); });
    mnuAbout->setIcon(commandsImages.value(0));
    mnuExitTarvo = windowAction(QStringLiteral("Exit"), QKeySequence(Qt::CTRL | Qt::Key_X),
                                [this] { ToolbarExitClick(); });
    mnu_tarvo_home_page = windowAction(QStringLiteral("Tarvo Home Page"), {}, [this] {
        m_openUrl(TfrmAbout::makerPage(QStringLiteral("Main Page")));
    });
    mnu_tarvo_features = windowAction(QStringLiteral("Tarvo Features Page"), {}, [this] {
        m_openUrl(TfrmAbout::makerPage(QStringLiteral("Features")));
    });
    mnu_tarvo_download = windowAction(QStringLiteral("Tarvo Download Page"), {}, [this] {
        m_openUrl(TfrmAbout::makerPage(QStringLiteral("Download")));
    });
    connect(picAbout, &ActiveLabel::clicked, this, &TfrmMain::showAbout);
}

void TfrmMain::showAbout()
{
    if (!m_about)
        return;
    m_about->show();
    m_about->raise();
    m_about->activateWindow(); // also when it was open behind another window
}

void TfrmMain::mnuShowFileInfoClick()
{
    const RowSelection &selection = m_state.playlist.selection();
    if (selection.selectedCount() == 0)
        return;
    // Only the focused row counts: with five rows selected, one file is shown. The range check
    // covers having no focused row as well as one past the end of the list, and a file that does
    // not exist opens nothing.
    const int row = selection.focused();
    if (row < 0 || row >= m_state.playlist.count())
        return;
    const QString path = m_state.playlist.list().pathAt(row);
    if (fileExists(path))
        m_resourcePlugin.showMediaInfo(path);
}

} // namespace tarvo
