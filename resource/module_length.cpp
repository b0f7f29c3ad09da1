#include "audio_length.h"
#include "length_bound.h"
#include "media_file.h"

#include <libopenmpt/libopenmpt.h>

#include <cmath>
#include <vector>

namespace resource {

int32_t moduleLengthSeconds(const media_file &file)
{
    // A module is loaded whole; one beyond any tracker's is not loaded at
    // all, nor is a file whose first bytes are no module's.
    constexpr int64_t kMaxModuleBytes = 32 << 20;
    // A song that jumps back for ever is timed by libopenmpt up to the
    // jump; one that still comes out longer than the cap is such a loop.
    const int64_t size = file.size();
    if (size <= 0 || size > kMaxModuleBytes)
        return 0;
    std::vector<unsigned char> head(openmpt_probe_file_header_get_recommended_size());
    head.resize(file.readAt(0, head.data(), head.size()));
    const int probe = openmpt_probe_file_header(
        OPENMPT_PROBE_FILE_HEADER_FLAGS_MODULES, head.data(), head.size(), uint64_t(size),
        openmpt_log_func_silent, nullptr, openmpt_error_func_ignore, nullptr, nullptr, nullptr);
    if (probe != OPENMPT_PROBE_FILE_HEADER_RESULT_SUCCESS)
        return 0;

    std::vector<unsigned char> data(static_cast<size_t>(size));
    if (file.readAt(0, data.data(), data.size()) != data.size())
        return 0;
    // The samples and plug-ins play no part in the timing.
    const openmpt_module_initial_ctl ctls[] = {
        {"load.skip_samples", "1"},
        {"load.skip_plugins", "1"},
        {nullptr, nullptr},
    };
    openmpt_module *module = openmpt_module_create_from_memory2(
        data.data(), data.size(), openmpt_log_func_silent, nullptr, openmpt_error_func_ignore,
        nullptr, nullptr, nullptr, ctls);
    if (!module)
        return 0;
    const double seconds = openmpt_module_get_duration_seconds(module);
    openmpt_module_destroy(module);
    if (!std::isfinite(seconds) || seconds <= 0 || seconds >= kLongestModuleSeconds)
        return 0;
    return int32_t(seconds);
}

} // namespace resource
