/*
 * Finds export plug-ins in a folder, keeps a table of what they say about themselves, and runs
 * their entry points by table index. Discovery loads each library, copies its texts and lets it
 * go, so later calls work from the stored path and load the library afresh. A plug-in therefore
 * cannot count on its own memory surviving between two calls.
 */
#include "pluginhost/export_plugins.h"

#include "pluginhost/string_list.h"
#include "tarvo/plugin_abi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QLocale>
#include <algorithm>

namespace tarvo {
namespace {

// A plug-in's library for one use; unloaded when the use ends.
class PluginUse {
public:
    explicit PluginUse(const QString &path) : m_library(path)
    {
        // Only the file itself: QLibrary would otherwise try other names.
        m_loaded = QFile::exists(path) && m_library.load();
    }
    ~PluginUse()
    {
        // Unloading is paired with a successful load only, since QLibrary counts loads of the same
        // file across instances.
        if (m_loaded)
            m_library.unload();
    }
    PluginUse(const PluginUse &) = delete;
    PluginUse &operator=(const PluginUse &) = delete;

    template <typename Fn>
    Fn entry(const char *name)
    {
        // Null stands for both a library that did not load and a missing symbol, so callers need
        // one check. The pointer must not be called after this object is gone. The cast is
        // unchecked: Fn has to match the plug-in's real signature.
        return m_loaded ? reinterpret_cast<Fn>(m_library.resolve(name)) : nullptr;
    }

private:
    QLibrary m_library;
    bool m_loaded = false;
};

QString copyText(const char *text) { return text ? QString::fromUtf8(text) : QString(); }

// Calls a window entry point of the plug-in, when it has one.
bool showWindow(const QVector<ExportPlugin> &plugins, int index, const char *entryPoint)
{
    if (index < 0 || index >= plugins.size())
        return false;
    PluginUse use(plugins[index].path);
    auto show = use.entry<tarvo_void_fn>(entryPoint);
    if (!show)
        return false;
    show();
    return true;
}

} // namespace

QStringList findExportPluginFiles(const QString &pluginsFolder)
{
    const QDir dir(pluginsFolder);
    // Hidden files count; devices, pipes and sockets are never opened.
    const QFileInfoList entries = dir.entryInfoList({QStringLiteral("*.tvx")},
                                                    QDir::Files | QDir::Hidden, QDir::NoSort);
    QStringList paths;
    for (const QFileInfo &entry : entries)
        paths.append(pluginsFolder + entry.fileName());
    // The directory listing is unsorted, so this order decides the table indexes and which of two
    // equal menu names is found first.
    std::sort(paths.begin(), paths.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return paths;
}

void ExportPlugins::discover(const QString &pluginsFolder)
{
    // A repeated call replaces the table, so indexes obtained earlier no longer apply.
    m_plugins.clear();
    for (const QString &path : findExportPluginFiles(pluginsFolder)) {
        PluginUse use(path);
        auto version = use.entry<tarvo_export_version_fn>("_get_version_number");
        auto author = use.entry<tarvo_text_fn>("_get_author_name");
        auto name = use.entry<tarvo_text_fn>("_get_plugin_name");
        auto menu = use.entry<tarvo_text_fn>("_get_menu_name");
        // All four pointers are checked before any is called; skipping also unloads the library.
        if (!version || !author || !name || !menu)
            continue;
        // Texts stay the plug-in's: copied before the library goes.
        ExportPlugin plugin;
        plugin.author = copyText(author());
        plugin.version = QString::number(version(), 'g', QLocale::FloatingPointShortest);
        plugin.name = copyText(name());
        plugin.menuName = copyText(menu());
        plugin.path = path;
        m_plugins.append(plugin);
    }
}

int ExportPlugins::indexOfMenuName(const QString &caption) const
{
    for (int i = 0; i < m_plugins.size(); ++i)
        if (m_plugins[i].menuName.compare(caption, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool ExportPlugins::execute(int index, const QStringList &paths) const
{
    if (index < 0 || index >= m_plugins.size())
        return false;
    PluginUse use(m_plugins[index].path);
    auto run = use.entry<tarvo_execute_fn>("_execute");
    if (!run || paths.isEmpty())
        return false;
    // Declared after the library use, the list is destroyed before the library is unloaded. It
    // lives until the plug-in's function returns.
    const OwnedStringList list(paths);
    run(list.get());
    return true;
}

bool ExportPlugins::showConfigWindow(int index) const
{
    return showWindow(m_plugins, index, "_show_config_window");
}

bool ExportPlugins::showAboutWindow(int index) const
{
    return showWindow(m_plugins, index, "_show_about_window");
}

QString ExportPlugins::optionsLine(int index) const
{
    // Unlike the calls above, this one does not check the index; the caller must pass a valid one.
    const ExportPlugin &p = m_plugins.at(index);
    return p.name + QStringLiteral("  v.") + p.version + QStringLiteral("   (") +
           QFileInfo(p.path).fileName() + QStringLiteral(" )");
}

} // namespace tarvo
