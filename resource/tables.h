/*
 * Row types and accessors for the constant tables; the row pointers refer to string literals, so
 * callers must not free them.
 */
#pragma once

#include <vector>

namespace resource {

struct PlayerRow {
    const char *name;
    const char *executable;
    const char *homePage;
};

struct FileTypeRow {
    const char *extension; // upper case, no dot
    const char *description;
};

const std::vector<PlayerRow> &playerTable();
const std::vector<FileTypeRow> &fileTypeTable();
const std::vector<const char *> &descriptionLines();
const char *authorName();
double version();

} // namespace resource
