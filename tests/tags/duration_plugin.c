/* Test stand-in for the resource plug-in: the duration is the number between
 * the last "_" and the following "." of the file name, 0 when there is none. */
#include "tarvo/plugin_abi.h"

#include <string.h>

__attribute__((visibility("default"))) int32_t _get_media_duration(const char *path)
{
    const char *underscore = strrchr(path, '_');
    if (!underscore || strchr(underscore, '/'))
        return 0;
    int32_t seconds = 0;
    for (const char *p = underscore + 1; *p >= '0' && *p <= '9'; ++p)
        seconds = seconds * 10 + (*p - '0');
    return seconds;
}
