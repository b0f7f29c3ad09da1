#pragma once

#include "tarvo/plugin_abi.h"

#include <QStringList>

namespace tarvo {

// Copies a plug-in's string list; a null list, a negative count or missing
// items read as empty.
QStringList copyStringList(const tarvo_string_list *list);

// Releases a list the program owns, once; null lists and lists without a
// release function are left alone.
void releaseStringList(tarvo_string_list *list);

// A list the program builds to hand to a plug-in (paths, to export
// plug-ins); valid while it lives. Items are UTF-8, except that a path whose
// name is not UTF-8 keeps its bytes, so the plug-in can open the file.
class OwnedStringList {
public:
    explicit OwnedStringList(const QStringList &items);
    const tarvo_string_list *get() const { return &m_list; }

private:
    std::vector<QByteArray> m_storage;
    std::vector<const char *> m_pointers;
    tarvo_string_list m_list{};
};

} // namespace tarvo
