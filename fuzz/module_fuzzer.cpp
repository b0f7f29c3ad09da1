// The XM and S3M header readers; the first byte picks the reader.
#include "fuzz_file.h"
#include "module_info.h"

using namespace resource;

// The first byte only picks the reader; the bytes after it are the module, handed over through one
// in-memory file. File and readers are static and outlive each input, so a result left from an
// earlier run can show up in the checks.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static FuzzFile file;
    static xm_info_class xm;
    static s3m_info_class s3m;
    if (size < 1)
        return 0;
    const bool isXm = data[0] & 1;
    const char *path = file.hold(data + 1, size - 1);
    if (isXm) {
        const bool ok = xm.analyse(path);
        // Checked even when analyse fails: a one-byte input must give size 0.
        FUZZ_CHECK(xm.fileSize == int32_t(size - 1));
        FUZZ_CHECK(xm.moduleName().size() <= 20 && xm.trackerName().size() <= 20);
        FUZZ_CHECK(!ok || (size - 1 >= 336 && xm.version() >= 0x0103));
        (void)(xm.channels() + xm.instruments() + xm.defaultTempo() + xm.defaultBpm());
    } else {
        const bool ok = s3m.analyse(path);
        FUZZ_CHECK(s3m.fileSize == int32_t(size - 1));
        FUZZ_CHECK(s3m.songName().size() <= 28);
        FUZZ_CHECK(!ok || s3m.typeText() == "ST3 module");
        (void)(s3m.instruments() + s3m.initialSpeed() + s3m.initialTempo());
    }
    return 0;
}
