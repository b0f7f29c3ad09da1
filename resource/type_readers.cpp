#include "type_readers.h"

#include "analysers.h"
#include "audio_length.h"
#include "video_length.h"

#include <cstring>

namespace resource {

int32_t mpegLength(const char *path)
{
    analysers().mpeg.analyse(path);
    return analysers().mpeg.duration;
}

int32_t waveLength(const char *path)
{
    analysers().wave.analyse(path);
    return analysers().wave.duration;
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
