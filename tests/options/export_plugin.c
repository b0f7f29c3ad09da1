/* An export plug-in for the tests. It names itself after its own file
 * ("a.tvx" is "Plugin a" with the menu item "Export a") and records every
 * call beside itself: _execute appends the paths it receives to
 * "<file>.log", the two windows append "config" or "about" to it.
 * SAME_MENU gives every copy the menu name "Send Away"; NO_MENU_NAME leaves
 * out a required entry point. */
#define _GNU_SOURCE
#include "tarvo/plugin_abi.h"

#include <dlfcn.h>
#include <libgen.h>
#include <stdio.h>
#include <string.h>

#define EXPORT __attribute__((visibility("default")))

static char own_path[4096];
static char text[256];

static const char *self(void)
{
    Dl_info info;
    if (dladdr((void *)&self, &info) && info.dli_fname)
        snprintf(own_path, sizeof own_path, "%s", info.dli_fname);
    return own_path;
}

/* "a" for ".../a.tvx" */
static const char *base(void)
{
    static char copy[4096];
    snprintf(copy, sizeof copy, "%s", self());
    char *name = basename(copy);
    char *dot = strrchr(name, '.');
    if (dot)
        *dot = 0;
    return name;
}

static void record(const char *line)
{
    char log[4200];
    snprintf(log, sizeof log, "%s.log", self());
    FILE *f = fopen(log, "a");
    if (!f)
        return;
    fprintf(f, "%s\n", line);
    fclose(f);
}

EXPORT double _get_version_number(void) { return 1.5; }
EXPORT const char *_get_author_name(void) { return "Tarvo Tests"; }

EXPORT const char *_get_plugin_name(void)
{
    snprintf(text, sizeof text, "Plugin %s", base());
    return text;
}

#ifndef NO_MENU_NAME
EXPORT const char *_get_menu_name(void)
{
#ifdef SAME_MENU
    return "Send Away";
#else
    snprintf(text, sizeof text, "Export %s", base());
    return text;
#endif
}
#endif

EXPORT void _execute(const struct tarvo_string_list *paths)
{
    char line[64];
    snprintf(line, sizeof line, "execute %d", paths ? paths->count : -1);
    record(line);
    for (int i = 0; paths && i < paths->count; ++i)
        record(paths->items[i]);
}

EXPORT void _show_config_window(void) { record("config"); }
EXPORT void _show_about_window(void) { record("about"); }
