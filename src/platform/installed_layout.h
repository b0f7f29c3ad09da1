#pragma once

#include <QString>

namespace tarvo {

// True when programFolder is the program folder of an installed tree:
// <prefix>/lib/tarvo/ with <prefix>/bin/<program> a link that leads to the
// program in it (the layout `cmake --install` and the package make). Such
// a folder belongs to the package, whoever runs the program and whether or
// not they may write there (root may); a copy run from a folder of its own
// has no such link.
bool isInstalledProgramFolder(const QString &programFolder, const QString &program = QStringLiteral("tarvo"));

} // namespace tarvo
