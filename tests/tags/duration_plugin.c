/* Test stand-in for the resource plug-in: the duration is the number between
 * the last "_" and the following "." of the file name, 0 when there is none.
 * It also counts calls that entered while another was still running, which
 * must never happen. */
#include "tarvo/plugin_abi.h"

#include <string.h>
#include <unistd.h>

static int running;
static int overlaps;

__attribute__((visibility("default"))) int32_t _get_media_duration(const char *path)
{
    if (__atomic_add_fetch(&running, 1, __ATOMIC_SEQ_CST) > 1)
        __atomic_add_fetch(&overlaps, 1, __ATOMIC_SEQ_CST);
    usleep(20); /* long enough for another caller to walk in */
    int32_t seconds = 0;
    const char *underscore = strrchr(path, '_');
    if (underscore && !strchr(underscore, '/'))
        for (const char *p = underscore + 1; *p >= '0' && *p <= '9'; ++p)
            seconds = seconds * 10 + (*p - '0');
    __atomic_sub_fetch(&running, 1, __ATOMIC_SEQ_CST);
    return seconds;
}

__attribute__((visibility("default"))) int32_t tarvo_test_overlapping_calls(void)
{
    return __atomic_load_n(&overlaps, __ATOMIC_SEQ_CST);
}
