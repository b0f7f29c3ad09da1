// What the plug-in makes of a path's text: the extension that picks the
// analyser and the track number of a CD track file. Any bytes, UTF-8 or not.
#include "cd_track.h"
#include "dispatch.h"
#include "fuzz_file.h"

#include <cstring>
#include <string>

using namespace resource;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string path(reinterpret_cast<const char *>(data), size); // ends at the first NUL as C text
    const char *text = path.c_str();
    const std::string ext = upperExtension(text);
    FUZZ_CHECK(ext.empty() || ext[0] == '.');
    FUZZ_CHECK(ext.find('/') == std::string::npos);
    for (char c : ext)
        FUZZ_CHECK(!(c >= 'a' && c <= 'z'));
    FUZZ_CHECK(ext.size() <= std::strlen(text));
    (void)kindOf(ext);
    (void)cdTrackNumber(text);
    return 0;
}
