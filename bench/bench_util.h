#pragma once

#include <QString>
#include <QStringList>

#include <fstream>
#include <string>

namespace bench {

// A typical media path of about 60 bytes, distinct per i.
inline QString typicalPath(int i)
{
    return QStringLiteral("/home/user/Music/Artist_%1/Album (%2)/%3_Track_Name.mp3")
        .arg(i % 997, 3, 10, QChar(u'0'))
        .arg(i % 31)
        .arg(i, 6, 10, QChar(u'0'));
}

// Resident set size of this process in bytes.
inline long residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * 4096;
}

} // namespace bench
