// The wave analyser over any bytes: it must end, stay in bounds and give
// no more play time than the bytes hold.
#include "fuzz_file.h"
#include "length_bound.h"
#include "wave_info.h"

using namespace resource;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static FuzzFile file;
    static wave_info_class wave;
    wave.analyse(file.hold(data, size));
    FUZZ_CHECK(wave.duration >= 0 && wave.duration <= longestSeconds(int64_t(size), floor_bps::generic));
    FUZZ_CHECK(wave.duration == 0 || wave.bytesPerSecond != 0 || wave.samplesPerSecond != 0);
    (void)wave.formatName();
    return 0;
}
