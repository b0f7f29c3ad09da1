#include "string_list.h"

namespace resource {
namespace {

struct OwnedList {
    tarvo_string_list list; // first member: the program sees only this
    std::vector<std::string> texts;
    std::vector<const char *> pointers;
};

void releaseList(tarvo_string_list *self)
{
    delete reinterpret_cast<OwnedList *>(self);
}

} // namespace

tarvo_string_list *newStringList(const std::vector<std::string> &items)
{
    auto *owned = new OwnedList;
    owned->texts = items;
    owned->pointers.reserve(owned->texts.size());
    for (const std::string &text : owned->texts)
        owned->pointers.push_back(text.c_str());
    owned->list.count = int32_t(owned->pointers.size());
    owned->list.items = owned->pointers.data();
    owned->list.release = &releaseList;
    return &owned->list;
}

} // namespace resource
