// Main window handlers of the plug-ins: the language plug-in's captions, the
// export plug-ins' "Export To" items and the options button.
#include "app/main_form.h"

#include "mainwindow/active_label.h"
#include "options/options.h"
#include "playlist/playlist_model.h"
#include "pluginhost/captions.h"
#include "pluginhost/export_plugins.h"
#include "pluginhost/language_plugin.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

namespace tarvo {
namespace {

// The virtual playlist's second column takes main list position 114.
constexpr int kListNameColumnText = 114;

// Actions of other sections that carry no object name of their own.
struct NamedMember {
    const char *name;
    QAction *TfrmMain::*member;
};
constexpr NamedMember kUnnamedActions[] = {
    {"mnuShowFileInfo", &TfrmMain::mnuShowFileInfo},
    {"mnuAbout", &TfrmMain::mnuAbout},
    {"mnuExitTarvo", &TfrmMain::mnuExitTarvo},
    {"mnuShow", &TfrmMain::mnuShow},
    {"mnuExit", &TfrmMain::mnuExit},
};

// Every control of the window that a language row names: labels, actions
// and menus by object name, and the unnamed actions above.
QList<QObject *> languageTargets(TfrmMain &window, const char *name)
{
    QList<QObject *> targets = window.findChildren<QObject *>(QString::fromLatin1(name));
    for (const NamedMember &m : kUnnamedActions)
        if (qstrcmp(m.name, name) == 0 && window.*m.member && !targets.contains(window.*m.member))
            targets.append(window.*m.member);
    return targets;
}

} // namespace

void TfrmMain::wirePlugins()
{
    m_exportPlugins = std::make_shared<ExportPlugins>();
    connect(cmdOptions, &ActiveLabel::clicked, this, &TfrmMain::cmdOptionsClick);
}

void TfrmMain::loadLanguage()
{
    if (const std::optional<QStringList> list = loadMainLanguage(m_state.paths.languagePlugin, m_state.lang))
        applyMainLanguage(*list);
}

void TfrmMain::applyMainLanguage(const QStringList &list)
{
    forEachLanguageRow(list, mainLanguageRows(1), mainLanguageRows(2), kMainSecondTableAfter,
                       [this](const LanguageRow &row, const QString &text) {
        if (row.number == kListNameColumnText)
            m_playlistModel->setListNameCaption(text);
        for (const char *name : {row.control, row.control2}) {
            if (!name)
                continue;
            for (QObject *target : languageTargets(*this, name)) {
                setControlCaption(target, text);
                // Captions on the window fit their text, as they were designed.
                if (auto *label = qobject_cast<QLabel *>(target); label && label->parentWidget() == this)
                    label->adjustSize();
            }
        }
        if (row.anchor) {
            auto *label = findChild<QLabel *>(QString::fromLatin1(row.control));
            auto *anchor = findChild<QWidget *>(QString::fromLatin1(row.anchor));
            if (label && anchor)
                keepRightAligned(label, anchor, row.gap);
        }
    });
}

void TfrmMain::loadExportPlugins()
{
    m_exportPlugins->discover(m_state.paths.pluginsFolder);
    qDeleteAll(exportToItems);
    exportToItems.clear();
    // The command map's "Export To" submenu, when it is already there, takes
    // the items after its own; otherwise it adds exportToItems itself.
    QMenu *exportTo = findChild<QMenu *>(QStringLiteral("ExportTo"));
    for (const ExportPlugin &plugin : m_exportPlugins->plugins()) {
        auto *item = new QAction(plugin.menuName, this);
        connect(item, &QAction::triggered, this, [this, item] { exportToClick(item); });
        exportToItems.append(item);
        if (exportTo)
            exportTo->addAction(item);
    }
}

void TfrmMain::exportToClick(QAction *item)
{
    // By caption: of two plug-ins with the same menu name the first one runs.
    m_exportPlugins->execute(m_exportPlugins->indexOfMenuName(item->text()),
                             m_state.playlist.list().paths());
}

std::unique_ptr<TfrmOptions> TfrmMain::createOptionsDialog()
{
    OptionsHost host;
    host.state = &m_state;
    host.settingsLoad = [this] { settingsLoad(); };
    host.versionCaption = [this] { return lblMP3PluginVer->text(); };
    host.exportPlugins = m_exportPlugins.get();
    host.trayIcons = iconTray;
    auto dialog = std::make_unique<TfrmOptions>(std::move(host));
    m_options = dialog.get();
    return dialog;
}

void TfrmMain::cmdOptionsClick()
{
    if (m_options)
        m_options->showOptions();
}

} // namespace tarvo
