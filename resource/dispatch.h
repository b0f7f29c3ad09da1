#pragma once

#include <string>

namespace resource {

// The path's extension: from the last dot of its file name to the end, dot
// included, upper-cased; empty when the file name has no dot.
std::string upperExtension(const char *path);

// What a path's extension makes of it.
enum class media_kind { mpeg, wave, module, video, cd_track, other };
media_kind kindOf(const std::string &upperExtension);

// Duration in whole seconds by extension; 0 when unknown.
int mediaDuration(const char *path);

// Shows the information dialog for the path's type, if it has one, and
// returns when it has been closed.
void showMediaInfo(const char *path);

} // namespace resource
