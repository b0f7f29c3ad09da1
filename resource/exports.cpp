// The ten entry points of the resource plug-in.
#include "dispatch.h"
#include "string_list.h"
#include "tables.h"

#include "tarvo/plugin_abi.h"

// C linkage keeps the names unmangled for lookup by name, and default visibility exports them even
// if the library is built with hidden symbols.
#define TARVO_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The member pointer picks the one field taken from each row. Row order is kept, so lists built
// from the same table match index by index; an empty table gives newStringList an empty vector.
template <typename Row, typename Field>
tarvo_string_list *column(const std::vector<Row> &rows, Field field)
{
    std::vector<std::string> items;
    items.reserve(rows.size());
    for (const Row &row : rows)
        items.emplace_back(row.*field);
    return resource::newStringList(items);
}

} // namespace

TARVO_EXPORT double _get_version(void) { return resource::version(); }

TARVO_EXPORT tarvo_string_list *_get_plugin_info(void)
{
    // newStringList is given a vector of strings, so the lines are copied into a temporary one.
    const auto &lines = resource::descriptionLines();
    return resource::newStringList(std::vector<std::string>(lines.begin(), lines.end()));
}

TARVO_EXPORT const char *_get_author_name(void) { return resource::authorName(); }

TARVO_EXPORT tarvo_string_list *_get_player_names(void)
{
    return column(resource::playerTable(), &resource::PlayerRow::name);
}

// Entry i here, in _get_player_names and in _get_URL comes from the same playerTable row.
TARVO_EXPORT tarvo_string_list *_get_filename(void)
{
    return column(resource::playerTable(), &resource::PlayerRow::executable);
}

TARVO_EXPORT tarvo_string_list *_get_URL(void)
{
    return column(resource::playerTable(), &resource::PlayerRow::homePage);
}

TARVO_EXPORT tarvo_string_list *_get_new_extensions(void)
{
    return column(resource::fileTypeTable(), &resource::FileTypeRow::extension);
}

TARVO_EXPORT tarvo_string_list *_get_new_descriptions(void)
{
    return column(resource::fileTypeTable(), &resource::FileTypeRow::description);
}

TARVO_EXPORT int32_t _get_media_duration(const char *path) { return resource::mediaDuration(path); }

TARVO_EXPORT void _show_media_info(const char *path) { resource::showMediaInfo(path); }
