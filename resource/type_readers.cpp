#include "type_readers.h"

#include "analysers.h"
#include "audio_length.h"
#include "video_length.h"

#include <cstring>

namespace resource {

// A length is asked of an analyser of its own, not of the dialogs' shared
// ones: lengths may be asked on any thread, side by side.
int32_t mpegLength(const char *path)
{
    mpeg_info_class mpeg;
    mpeg.analyse(path);
    return mpeg.duration;
}

int32_t waveLength(const char *path)
{
    wave_info_class wave;
    wave.analyse(path);
    return wave.duration;
}

int32_t aviLength(const char *path) { return aviLengthSeconds(path); }

int32_t cdLength(const char *path) { return analysers().cd.lengthOf(path); }

int32_t aacLength(const char *path)
{
    media_file file;
    if (file.open(path) != media_file::open_result::opened)
        return 0;
    unsigned char head[8];
    if (file.readAt(0, head, sizeof head) == sizeof head && std::memcmp(head + 4, "ftyp", 4) == 0)
        return mp4LengthSeconds(file);
    return adtsLengthSeconds(file);
}

} // namespace resource
