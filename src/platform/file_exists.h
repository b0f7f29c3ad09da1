#pragma once

#include <QString>

namespace tarvo {

// True when path names an existing file that is not a folder (one stat call:
// this runs for every entry added with verification on).
bool fileExists(const QString &path);

// True when path names an existing folder (links followed).
bool folderExists(const QString &path);

} // namespace tarvo
