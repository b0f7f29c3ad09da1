#pragma once

#include <cstdint>
#include <string>

namespace resource {

// The RIFF WAVE fields as the analysis read them (little-endian in the file).
struct wave_record {
    char riffId[4] = {};
    uint32_t riffSize = 0;
    char formType[4] = {};
    char chunkId[4] = {};           // last chunk header read looking for "fmt "
    uint32_t formatChunkSize = 0;
    int16_t formatTag = 0;
    uint16_t channels = 0;
    uint32_t samplesPerSecond = 0;
    uint32_t bytesPerSecond = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    char dataChunkId[4] = {};       // last chunk header read looking for "data"
    uint32_t dataChunkSize = 0;
    std::string path;
    int32_t duration = 0;           // whole seconds
};

class wave_info_class : public wave_record {
public:
    // Fills the record from the file at path; what could not be read stays
    // empty. The duration comes from the data's size at the byte rate, or
    // for compressed data from the sample count of its fact chunk.
    void analyse(const char *path);

    // The name of the format tag ("PCM", "Microsoft ADPCM", ...).
    std::string formatName() const { return formatNameOf(formatTag); }
    static std::string formatNameOf(int16_t tag);
};

} // namespace resource
