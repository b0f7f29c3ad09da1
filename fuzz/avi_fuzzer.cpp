// The AVI header walk over any bytes.
#include "fuzz_file.h"
#include "video_length.h"

using namespace resource;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static FuzzFile file;
    FUZZ_CHECK(aviLengthSeconds(file.hold(data, size)) >= 0);
    return 0;
}
