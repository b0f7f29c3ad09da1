#pragma once

#include <cstdint>
#include <string>

namespace resource {

// The header of an XM module: the first 60 bytes of the file and the 276
// that follow, in the file's own layout, as read (checks passed or not).
class xm_info_class {
public:
    bool analyse(const char *path);

    std::string path;
    int32_t fileSize = 0;
    unsigned char head[60] = {};
    unsigned char header[276] = {}; // file offsets 60..335

    uint16_t version() const;       // offset 58
    uint32_t headerSize() const;    // offset 60
    uint16_t channels() const;      // offset 68
    uint16_t instruments() const;   // offset 72
    uint16_t defaultTempo() const;  // offset 76, the song speed
    uint16_t defaultBpm() const;    // offset 78
    std::string moduleName() const; // offset 17, at most 20 bytes
    std::string trackerName() const; // offset 38, at most 20 bytes

private:
    void clear();
};

// The first 96 bytes of an S3M module, as read.
class s3m_info_class {
public:
    bool analyse(const char *path);

    std::string path;
    int32_t fileSize = 0;
    unsigned char head[96] = {};

    uint16_t instruments() const;  // offset 34, shown as the number of samples
    uint8_t initialSpeed() const { return head[49]; }
    uint8_t initialTempo() const { return head[50]; }
    std::string songName() const;  // offset 0, at most 28 bytes
    std::string typeText() const;  // "ST3 module" for file type 16

private:
    void clear();
};

} // namespace resource
