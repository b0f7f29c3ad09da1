/* Binary interface shared by Tarvo and its plug-ins.
 *
 * Every plug-in is a C-linkage shared library whose entry points carry the
 * exact names below, leading underscore included. Strings are UTF-8 and
 * NUL-terminated. This header is the only thing a plug-in needs from Tarvo. */
#ifndef TARVO_PLUGIN_ABI_H
#define TARVO_PLUGIN_ABI_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* An ordered list of strings crossing the library boundary.
 * A list returned by the resource plug-in belongs to the program, which calls
 * release() exactly once when it no longer keeps it. Lists a plug-in keeps for
 * itself (language plug-in) have release == NULL and are never freed by the
 * program. A list handed to an export plug-in is valid only during the call. */
struct tarvo_string_list {
    int32_t count;
    const char *const *items;
    void (*release)(struct tarvo_string_list *self);
};

/* Resource plug-in (plugins/resource.tvr). */
typedef struct tarvo_string_list *(*tarvo_list_fn)(void);   /* _get_player_names, _get_new_extensions,
                                                                _get_filename, _get_new_descriptions,
                                                                _get_URL, _get_plugin_info */
typedef double (*tarvo_version_fn)(void);                     /* _get_version */
typedef const char *(*tarvo_text_fn)(void);                   /* _get_author_name */
typedef int32_t (*tarvo_duration_fn)(const char *path);       /* _get_media_duration */
typedef void (*tarvo_show_info_fn)(const char *path);         /* _show_media_info */

/* Export plug-ins (plugins/NAME.tvx). */
typedef double (*tarvo_export_version_fn)(void);              /* _get_version_number */
/* _get_author_name, _get_plugin_name, _get_menu_name: tarvo_text_fn */
typedef void (*tarvo_execute_fn)(const struct tarvo_string_list *paths); /* _execute */
typedef void (*tarvo_void_fn)(void);                          /* _show_config_window, _show_about_window */

/* Language plug-in (plugins/language.dll): _get_main_language,
 * _get_id3_language, _get_options_language are tarvo_list_fn whose lists
 * stay the plug-in's (release == NULL). */

#ifdef __cplusplus
}
#endif

#endif
