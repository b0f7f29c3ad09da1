#pragma once

#include <cstdint>
#include <vector>

namespace resource {

struct PlayerRow {
    const char *name;
    const char *executable;
    const char *homePage;
};

// The information dialog a type has, if any.
enum class media_kind { mpeg, wave, module, video, cd_track, other };

// Play time of the file at a path in whole seconds; 0 when unknown.
using length_reader = int32_t (*)(const char *path);

struct FileTypeRow {
    const char *extension; // upper case, no dot
    const char *description;
    length_reader length = nullptr; // none: the type has no length
    media_kind kind = media_kind::other;
};

const std::vector<PlayerRow> &playerTable();
const std::vector<FileTypeRow> &fileTypeTable();
const std::vector<const char *> &descriptionLines();
const char *authorName();
double version();

} // namespace resource
