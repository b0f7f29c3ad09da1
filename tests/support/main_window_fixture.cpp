/*
 * Runs a real main window on a temporary program folder. The constructor puts the plug-in and
 * settings in place and diverts error reports into a list; a test then opens the window, changes
 * its playlist and lets pending events run so that the view follows.
 */
#include "main_window_fixture.h"

#include "core/error_report.h"
#include "core/ini_file.h"
#include "playlist/playlist_view.h"

namespace tarvo::testing {

MainWindowTest::MainWindowTest(MainWindowOptions options) : m_options(std::move(options))
{
    if (!m_options.resourcePlugin.isEmpty() && folder.installResourcePlugin(m_options.resourcePlugin).isEmpty())
        ADD_FAILURE() << "cannot install " << m_options.resourcePlugin.toStdString();
    // Null and empty differ here: an empty but non-null text still writes an empty file.
    if (!m_options.ini.isNull())
        folder.write(QStringLiteral("tarvo.ini"), m_options.ini);
    setErrorReporter([this](const QString &message) { errors << message; });
}

MainWindowTest::~MainWindowTest()
{
    // The window must go first: its member would otherwise be destroyed after the runtime folder
    // and its variable, and errors reported while closing would miss the list.
    close();
    setErrorReporter({});
    if (m_options.errors == MainWindowOptions::Errors::Fail) {
        EXPECT_TRUE(errors.isEmpty()) << "error reports: " << errors.join(" | ").toStdString();
    }
}

TfrmMain *MainWindowTest::open()
{
    // Assigning alone would build the new window while the old one still lives.
    close();
    form = std::make_unique<TfrmMain>(folder.path(), prompts);
    if (m_options.show)
        form->show();
    return form.get();
}

TfrmMain *MainWindowTest::open(const QByteArray &ini)
{
    folder.write(QStringLiteral("tarvo.ini"), ini);
    return open();
}

void MainWindowTest::putEntries(const QStringList &paths)
{
    appendEntries(form->state().playlist, paths);
    QCoreApplication::processEvents();
}

void MainWindowTest::select(std::initializer_list<int> rows, int focus)
{
    RowSelection &selection = form->state().playlist.selection();
    selection.clear();
    for (int row : rows)
        selection.setSelected(row, true);
    selection.setFocused(focus);
    QCoreApplication::processEvents();
}

QPoint MainWindowTest::rowCentre(int row) const
{
    return form->LstMusicList->visualRect(form->LstMusicList->model()->index(row, 0)).center();
}

QString MainWindowTest::settingsValue(const QString &key) const
{
    // Reads the file afresh, so only values already written to disk are seen.
    return IniFile(folder.path() + QStringLiteral("tarvo.ini"))
        .readString(QStringLiteral("Settings"), key, QStringLiteral("<missing>"));
}

} // namespace tarvo::testing
