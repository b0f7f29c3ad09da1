#include "string_list.h"

namespace resource {
namespace {

// The program sees the C list; the texts it points into live beside it and
// go with it when the program releases it.
struct OwnedList : tarvo_string_list {
    std::vector<std::string> texts;
    std::vector<const char *> pointers;
};

void releaseList(tarvo_string_list *self)
{
    delete static_cast<OwnedList *>(self);
}

} // namespace

tarvo_string_list *newStringList(const std::vector<std::string> &items)
{
    auto *owned = new OwnedList;
    owned->texts = items;
    owned->pointers.reserve(owned->texts.size());
    for (const std::string &text : owned->texts)
        owned->pointers.push_back(text.c_str());
    owned->count = int32_t(owned->pointers.size());
    owned->items = owned->pointers.data();
    owned->release = &releaseList;
    return owned;
}

} // namespace resource
