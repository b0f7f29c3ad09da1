#pragma once

#include <QString>

namespace tarvo {

// Where a file that is not found went missing, for a message: the folder
// that nothing is mounted on (the deepest folder of the path that still
// exists, when it is empty and no mount point: a stick or share whose
// mount point stayed behind), else the first part of the path that is not
// there (a mount point removed with its drive, as desktop automounters do).
// Empty when the file exists.
QString absentPlaceOf(const QString &path);

} // namespace tarvo
