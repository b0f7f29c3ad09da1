// One length reader of today's containers (TARVO_LENGTH_READER, set by the
// build) on every input: no crash, no undefined behaviour, no slow input
// (-timeout=1), an answer that is never negative, the same answer twice,
// a bounded number of bytes read, and no more play time than the input's
// bytes hold at the reader's floor (TARVO_LENGTH_FLOOR; modules have a cap
// of their own instead).
#include "audio_length.h"
#include "fuzz_file.h"
#include "length_bound.h"
#include "media_file.h"

using namespace resource;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static FuzzFile file;
    const char *path = file.hold(data, size);
    int32_t answers[2];
    for (int32_t &answer : answers) {
        media_file opened;
        FUZZ_CHECK(opened.open(path) == media_file::open_result::opened);
        const uint64_t before = media_file::bytesReadInThread();
        answer = TARVO_LENGTH_READER(opened);
        // An input never holds more than a few kilobytes, so what is read
        // beyond it would be a walk that does not end.
        FUZZ_CHECK(media_file::bytesReadInThread() - before <= 4 * size + (1 << 20));
        FUZZ_CHECK(answer >= 0);
#ifdef TARVO_LENGTH_FLOOR
        FUZZ_CHECK(answer <= longestSeconds(int64_t(size), TARVO_LENGTH_FLOOR));
#else
        FUZZ_CHECK(answer < kLongestModuleSeconds);
#endif
    }
    FUZZ_CHECK(answers[0] == answers[1]);
    return 0;
}
