// The AVI header walk over any bytes: no more play time than the bytes hold.
#include "fuzz_file.h"
#include "length_bound.h"
#include "video_length.h"

using namespace resource;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static FuzzFile file;
    const int32_t seconds = aviLengthSeconds(file.hold(data, size));
    FUZZ_CHECK(seconds >= 0 && seconds <= longestSeconds(int64_t(size), floor_bps::generic));
    return 0;
}
