#pragma once

#include "cd_track.h"
#include "module_info.h"
#include "mpeg_info.h"
#include "wave_info.h"

namespace resource {

// The one instance of each analyser, shared by every call into the library.
// They live from the library's load to its unload; calls come from the
// program's user-interface thread only and never overlap.
struct analyser_set {
    mpeg_info_class mpeg;
    wave_info_class wave;
    xm_info_class xm;
    s3m_info_class s3m;
    cd_track_class cd;
};

analyser_set &analysers();

} // namespace resource
