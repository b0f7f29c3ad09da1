#include "tags/tag_types.h"

#include <cstring>

namespace tarvo {

QByteArray tagExtensionOf(const char *name)
{
    const char *base = std::strrchr(name, '/');
    const char *dot = std::strrchr(base ? base : name, '.');
    return dot ? QByteArray(dot + 1).toUpper() : QByteArray();
}

TagFormat tagFormatOf(const QByteArray &ext)
{
    struct Row {
        const char *extension;
        TagFormat format;
    };
    static constexpr Row rows[] = {
        {"MP3", TagFormat::Mpeg},      {"MP2", TagFormat::Mpeg},     {"MP1", TagFormat::Mpeg},
        {"AAC", TagFormat::Mpeg},      {"WAV", TagFormat::Wav},      {"MP4", TagFormat::Mp4},
        {"M4A", TagFormat::Mp4},       {"M4B", TagFormat::Mp4},      {"M4P", TagFormat::Mp4},
        {"WMA", TagFormat::Asf},       {"ASF", TagFormat::Asf},      {"FLAC", TagFormat::Flac},
        {"OGG", TagFormat::Ogg},       {"OGA", TagFormat::Ogg},      {"OPUS", TagFormat::Ogg},
        {"SPX", TagFormat::Ogg},       {"WV", TagFormat::WavPack},   {"APE", TagFormat::MonkeyApe},
        {"MPC", TagFormat::Musepack},  {"AIFF", TagFormat::Aiff},    {"AIF", TagFormat::Aiff},
        {"AIFC", TagFormat::Aiff},     {"TTA", TagFormat::TrueAudio}, {"IT", TagFormat::Module},
        {"MOD", TagFormat::Module},    {"S3M", TagFormat::Module},   {"XM", TagFormat::Xm},
    };
    for (const Row &row : rows)
        if (ext == row.extension)
            return row.format;
    return TagFormat::None;
}

bool keepsId3v1Tag(const QByteArray &ext)
{
    static constexpr const char *original[] = {"AAC", "MP1", "MP2", "MP3", "MP4", "VQF",
                                               "WMA", "WAV", "IT",  "MOD", "XM",  "S3M",
                                               "MID", "CDA", "AVI", "M3U", "PLS"};
    for (const char *type : original)
        if (ext == type)
            return true;
    return false;
}

} // namespace tarvo
