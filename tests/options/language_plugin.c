/* A language plug-in for the tests: every item reads "<list> <position>"
 * ("main 35", "id3 3", "options 42"), so a test can tell which position
 * reached which control. The list lengths are chosen at build time. */
#include "tarvo/plugin_abi.h"

#include <stdio.h>

#define EXPORT __attribute__((visibility("default")))

#ifndef MAIN_COUNT
#define MAIN_COUNT 120
#endif
#ifndef ID3_COUNT
#define ID3_COUNT 9
#endif
#ifndef OPTIONS_COUNT
#define OPTIONS_COUNT 79
#endif

struct kept_list {
    char texts[128][16];
    const char *items[128];
    struct tarvo_string_list list;
};

/* The plug-in keeps its lists: release stays NULL. */
static struct tarvo_string_list *fill(struct kept_list *kept, const char *name, int count)
{
    for (int i = 0; i < count; ++i) {
        snprintf(kept->texts[i], sizeof kept->texts[i], "%s %d", name, i);
        kept->items[i] = kept->texts[i];
    }
    kept->list.count = count;
    kept->list.items = kept->items;
    kept->list.release = NULL;
    return &kept->list;
}

static struct kept_list main_list, options_list;

EXPORT struct tarvo_string_list *_get_main_language(void)
{
    return fill(&main_list, "main", MAIN_COUNT);
}

#ifndef NO_ID3
static struct kept_list id3_list;

EXPORT struct tarvo_string_list *_get_id3_language(void)
{
    return fill(&id3_list, "id3", ID3_COUNT);
}
#endif

EXPORT struct tarvo_string_list *_get_options_language(void)
{
    return fill(&options_list, "options", OPTIONS_COUNT);
}
