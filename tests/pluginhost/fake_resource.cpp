// A resource plug-in for tests, built in three variants:
//   FAKE_SEVEN       seven players, three types but two descriptions, no icons
//   FAKE_NAMES_ONLY  only the player names
//   FAKE_COUNTING    the full set of lists, counting how often each is released,
//                    and recording the paths _show_media_info is given
#include "tarvo/plugin_abi.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

int g_released = 0;
int g_created = 0;

struct List {
    tarvo_string_list list;
    std::vector<const char *> items;
};

void release(tarvo_string_list *self)
{
    ++g_released;
    delete reinterpret_cast<List *>(self);
}

tarvo_string_list *make(std::vector<const char *> items)
{
    auto *l = new List;
    l->items = std::move(items);
    l->list.count = int32_t(l->items.size());
    l->list.items = l->items.data();
    l->list.release = release;
    ++g_created;
    return &l->list;
}

} // namespace

EXPORT int fake_released(void) { return g_released; }
EXPORT int fake_created(void) { return g_created; }

EXPORT tarvo_string_list *_get_player_names(void)
{
#if defined(FAKE_SEVEN)
    return make({"WinAMP", "Sonique", "K-Jofol", "FreeAMP", "Unreal Player", "NAD", "Seventh"});
#elif defined(FAKE_NAMES_ONLY)
    return make({"One", "Two", "Three"});
#else
    return make({"WinAMP", "Sonique", "K-Jofol", "FreeAMP", "Unreal Player", "NAD", "Aries Breathe",
                 "MM Jukebox"});
#endif
}

#if !defined(FAKE_NAMES_ONLY)
EXPORT double _get_version(void) { return 1.5; }

EXPORT tarvo_string_list *_get_new_extensions(void) { return make({"MP3", "WAV", "OGG"}); }

EXPORT tarvo_string_list *_get_new_descriptions(void)
{
#if defined(FAKE_SEVEN)
    return make({"MPEG Layer III", "Wave"});
#else
    return make({"MPEG Layer III", "Wave", "Ogg Vorbis"});
#endif
}

EXPORT tarvo_string_list *_get_filename(void) { return make({"winamp", "sonique"}); }
EXPORT const char *_get_author_name(void) { return "Fake Author"; }
EXPORT int32_t _get_media_duration(const char *path) { return path ? int32_t(std::strlen(path)) : 0; }
#endif

#if defined(FAKE_COUNTING)
EXPORT tarvo_string_list *_get_URL(void) { return make({"https://a.example/", "https://b.example/"}); }
EXPORT tarvo_string_list *_get_plugin_info(void) { return make({"line one", "line two"}); }

namespace {
std::string g_infoPaths; // one line per call
}

EXPORT void _show_media_info(const char *path)
{
    g_infoPaths += path ? path : "<null>";
    g_infoPaths += '\n';
}
EXPORT const char *fake_info_paths(void) { return g_infoPaths.c_str(); }
#endif
