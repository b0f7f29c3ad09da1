#pragma once

#include "media_file.h"

#include <cstdint>

namespace resource {

// The length readers of the file-type table, by path. Each keeps to what
// it is given (no state shared between calls, reads bounded by the budget
// of a count), so any thread may ask for a length at any time; only the
// CD track's asks the one CD device.
int32_t mpegLength(const char *path);
int32_t waveLength(const char *path);
int32_t aviLength(const char *path);
int32_t cdLength(const char *path);
// An .aac file is ADTS frames, or now and then an MP4 file under that name.
int32_t aacLength(const char *path);

// A reader over an opened file, by path; a file that cannot be opened has
// no length.
template <int32_t (*Read)(const media_file &)>
int32_t fileLength(const char *path)
{
    media_file file;
    return file.open(path) == media_file::open_result::opened ? Read(file) : 0;
}

} // namespace resource
