#pragma once

#include "core/language_texts.h"
#include "core/resource_tables.h"
#include "tarvo/plugin_abi.h"

#include <QIcon>
#include <QLibrary>
#include <QPixmap>
#include <QStringList>
#include <QVector>
#include <memory>
#include <mutex>
#include <optional>

namespace tarvo {

// Results of binding that go to the main window's controls.
struct ResourceBinding {
    bool loaded = false;
    QString failureMessage;          // shown when the library did not load
    QPixmap picture;                 // picture 1000 for picMP3Bakcground
    bool hasPlayerNames = false;     // the labels are set only then
    std::optional<double> version;   // lblMP3PluginVer: "v. " + number
    bool hasFileTypes = false;       // the first column's header icon then turns neutral
};

// The loaded resource plug-in. It stays loaded while this object lives; the
// retained description list is released before the library is unloaded.
class ResourcePlugin {
public:
    ResourcePlugin() = default;
    ~ResourcePlugin();
    ResourcePlugin(const ResourcePlugin &) = delete;
    ResourcePlugin &operator=(const ResourcePlugin &) = delete;

    // Loads the library at path and fills tables in the fixed order. The
    // sort indicator icons are appended after the file type icons.
    ResourceBinding bind(const QString &path, const LanguageTexts &texts,
                         const QVector<QIcon> &sortIcons, ResourceTables &tables);

    bool isLoaded() const { return m_library && m_library->isLoaded(); }
    void unload();

    // The path reaches the plug-in as UTF-8 text, or as the file name's own
    // bytes where these are not UTF-8: the plug-in opens the file with what
    // it gets, and no UTF-8 text could name such a file.
    // Duration in whole seconds, 0 when unknown or the entry point is missing.
    // Safe from any thread: every call into the plug-in after binding holds
    // one lock, so calls from the user-interface thread and from the worker
    // that adds up lengths never overlap (the plug-in is entered by one
    // thread at a time).
    int mediaDuration(const QString &path) const;
    bool hasMediaDuration() const { return m_duration != nullptr; }
    // Shows the plug-in's information dialog; false when it has none.
    bool showMediaInfo(const QString &path) const;

private:
    std::unique_ptr<QLibrary> m_library;
    tarvo_string_list *m_pluginInfo = nullptr;
    tarvo_duration_fn m_duration = nullptr;
    tarvo_show_info_fn m_showInfo = nullptr;
    // Held during each call into the plug-in. Recursive: the information
    // dialog runs its own event loop on the calling thread.
    mutable std::recursive_mutex m_calls;
};

// "v. 2.03": the number in its shortest general form.
QString pluginVersionCaption(double version);

// The resource prefix under which the plug-in embeds its numbered pictures.
QString resourceIconPath(int number);
QString resourceBitmapPath(int number);

} // namespace tarvo
