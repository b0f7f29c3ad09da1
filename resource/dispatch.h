#pragma once

#include "tables.h"

#include <string>

namespace resource {

// The path's extension: from the last dot of its file name to the end, dot
// included, upper-cased; empty when the file name has no dot.
std::string upperExtension(const char *path);

// The file-type row of an extension (dot included, upper case), or none.
const FileTypeRow *fileTypeOf(const std::string &upperExtension);

// What a path's extension makes of it.
media_kind kindOf(const std::string &upperExtension);

// Duration in whole seconds by extension; 0 when unknown.
int mediaDuration(const char *path);

// Shows the information dialog for the path's type, if it has one, and
// returns when it has been closed.
void showMediaInfo(const char *path);

} // namespace resource
