#include "pluginhost/resource_plugin.h"

#include "platform/native_path.h"
#include "pluginhost/string_list.h"

#include <QFile>

namespace tarvo {

QString resourceIconPath(int number)
{
    return QStringLiteral(":/resource.tvr/icons/%1.png").arg(number);
}

QString resourceBitmapPath(int number)
{
    return QStringLiteral(":/resource.tvr/bitmaps/%1.png").arg(number);
}

QString pluginVersionCaption(double version)
{
    return QStringLiteral("v. ") + QString::number(version, 'g', 15);
}

ResourcePlugin::~ResourcePlugin() { unload(); }

void ResourcePlugin::unload()
{
    const std::lock_guard lock(m_calls); // a call still running ends first
    // The release function lives in the library: free the list first.
    releaseStringList(m_pluginInfo);
    m_pluginInfo = nullptr;
    m_duration = nullptr;
    m_showInfo = nullptr;
    if (m_library) {
        m_library->unload();
        m_library.reset();
    }
}

ResourceBinding ResourcePlugin::bind(const QString &path, const LanguageTexts &texts,
                                     const QVector<QIcon> &sortIcons, ResourceTables &tables)
{
    ResourceBinding result;
    // 1. the message is built first so that it is in the user's language
    result.failureMessage = texts.text(28) + QStringLiteral(" plugins/resource.tvr");

    // 2. load (only a file that exists: QLibrary would otherwise search
    //    the system's library paths under variant names)
    unload();
    if (QFile::exists(path)) {
        m_library = std::make_unique<QLibrary>(path);
        if (!m_library->load())
            m_library.reset();
    }
    if (!m_library)
        return result;
    result.loaded = true;

    // 3. entry points, any of which may be missing
    auto resolve = [this](const char *name) { return m_library->resolve(name); };
    auto getPlayerNames = reinterpret_cast<tarvo_list_fn>(resolve("_get_player_names"));
    auto getVersion = reinterpret_cast<tarvo_version_fn>(resolve("_get_version"));
    auto getExtensions = reinterpret_cast<tarvo_list_fn>(resolve("_get_new_extensions"));
    auto getFilenames = reinterpret_cast<tarvo_list_fn>(resolve("_get_filename"));
    auto getDescriptions = reinterpret_cast<tarvo_list_fn>(resolve("_get_new_descriptions"));
    auto getUrls = reinterpret_cast<tarvo_list_fn>(resolve("_get_URL"));
    m_duration = reinterpret_cast<tarvo_duration_fn>(resolve("_get_media_duration"));
    m_showInfo = reinterpret_cast<tarvo_show_info_fn>(resolve("_show_media_info"));
    auto getPluginInfo = reinterpret_cast<tarvo_list_fn>(resolve("_get_plugin_info"));
    auto getAuthor = reinterpret_cast<tarvo_text_fn>(resolve("_get_author_name"));

    // Copies a returned list and releases it at once.
    auto take = [](tarvo_list_fn fn) {
        tarvo_string_list *list = fn();
        QStringList items = copyStringList(list);
        releaseStringList(list);
        return items;
    };

    // 4. picture 1000
    result.picture = QPixmap(resourceBitmapPath(1000));

    // 5. description lines: the list itself is kept for the whole run
    if (getPluginInfo) {
        m_pluginInfo = getPluginInfo();
        tables.pluginInfo = copyStringList(m_pluginInfo);
    }

    // 6. author
    if (getAuthor) {
        const char *author = getAuthor();
        tables.author = author ? QString::fromUtf8(author) : QString();
    }

    // 7. file types, only when both lists are offered
    if (getExtensions && getDescriptions) {
        const QStringList extensions = take(getExtensions);
        const QStringList descriptions = take(getDescriptions);
        for (int i = 0; i < extensions.size(); ++i) {
            // A plug-in with fewer icons or descriptions than types gets an
            // empty icon and an empty description rather than a crash.
            tables.fileTypeIcons.append(QIcon(QPixmap(resourceIconPath(i + 1))));
            tables.fileTypes.append(extensions[i]);
            const QString description = i < descriptions.size() ? descriptions[i] : QString();
            tables.fileTypeLabels.append(description + QStringLiteral(" (") + extensions[i] +
                                         QStringLiteral(")"));
        }
        for (const QIcon &icon : sortIcons)
            tables.fileTypeIcons.append(icon);
        result.hasFileTypes = true;
    }

    // 8. executable names
    if (getFilenames)
        tables.playerExecutables = take(getFilenames);

    // 9. player names (the labels are set by the window from these)
    if (getPlayerNames) {
        tables.playerNames = take(getPlayerNames);
        result.hasPlayerNames = true;
    }

    // 10. version
    if (getVersion)
        result.version = getVersion();

    // 11. home pages
    if (getUrls)
        tables.playerHomePages = take(getUrls);

    return result;
}

int ResourcePlugin::mediaDuration(const QString &path) const
{
    const std::lock_guard lock(m_calls);
    if (!m_duration)
        return 0;
    return m_duration(nativePath(path).constData());
}

bool ResourcePlugin::showMediaInfo(const QString &path) const
{
    const std::lock_guard lock(m_calls);
    if (!m_showInfo)
        return false;
    m_showInfo(nativePath(path).constData());
    return true;
}

} // namespace tarvo
