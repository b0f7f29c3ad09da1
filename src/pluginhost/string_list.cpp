/*
 * Carries string lists across the plug-in boundary both ways: incoming lists are copied into Qt
 * strings, outgoing ones built over bytes held here.
 */
#include "pluginhost/string_list.h"

#include "platform/native_path.h"

namespace tarvo {

QStringList copyStringList(const tarvo_string_list *list)
{
    QStringList result;
    if (!list || list->count <= 0 || !list->items)
        return result;
    result.reserve(list->count);
    for (int32_t i = 0; i < list->count; ++i) {
        const char *item = list->items[i];
        // A null item still takes a place, so later positions do not shift.
        result.append(item ? QString::fromUtf8(item) : QString());
    }
    return result;
}

void releaseStringList(tarvo_string_list *list)
{
    if (list && list->release)
        list->release(list);
}

OwnedStringList::OwnedStringList(const QStringList &items)
{
    m_storage.reserve(size_t(items.size()));
    m_pointers.reserve(size_t(items.size()));
    for (const QString &item : items) {
        m_storage.push_back(nativePath(item));
        // Points into the bytes m_storage holds, so both vectors must outlive the plug-in's use.
        m_pointers.push_back(m_storage.back().constData());
    }
    m_list.count = int32_t(m_pointers.size());
    m_list.items = m_pointers.data();
    m_list.release = nullptr;
}

} // namespace tarvo
