#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace tarvo {

// One registered export plug-in: what it said about itself at start, and
// where its library is.
struct ExportPlugin {
    QString author;
    QString version;  // shortest decimal text of _get_version_number
    QString name;     // _get_plugin_name
    QString menuName; // _get_menu_name: the caption of its "Export To" item
    QString path;     // full path of the library
};

// The .tvx files of a plug-in folder (a path ending with "/"), sorted
// without regard to letter case. Folders are not plug-ins.
QStringList findExportPluginFiles(const QString &pluginsFolder);

// The export plug-in tables. No library stays loaded between uses: each use
// loads the plug-in's library, calls it and unloads it again.
class ExportPlugins {
public:
    // Registers every plug-in of the folder that offers the four entry
    // points describing it, in file order; the others are skipped silently.
    void discover(const QString &pluginsFolder);

    const QVector<ExportPlugin> &plugins() const { return m_plugins; }
    int count() const { return int(m_plugins.size()); }

    // The first plug-in whose menu name equals caption, ignoring letter
    // case; -1 when none does.
    int indexOfMenuName(const QString &caption) const;

    // Hands the paths to the plug-in's _execute. Nothing happens (false)
    // when the index is invalid, the list is empty, or the library or its
    // entry point is missing.
    bool execute(int index, const QStringList &paths) const;
    // _show_config_window / _show_about_window; false when nothing was shown.
    bool showConfigWindow(int index) const;
    bool showAboutWindow(int index) const;

    // The plug-in's line in the Options dialog:
    // "Name  v.1.5   (name.tvx )".
    QString optionsLine(int index) const;

private:
    QVector<ExportPlugin> m_plugins;
};

} // namespace tarvo
