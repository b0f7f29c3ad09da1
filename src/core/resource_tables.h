#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>
#include <QVector>

namespace tarvo {

// What the program knows of players, file types and media: everything comes
// from the resource plug-in, read once at start.
struct ResourceTables {
    QStringList playerNames;        // position = player number
    QStringList playerExecutables;  // file names or masks, same positions
    QStringList playerHomePages;    // same positions
    QStringList fileTypes;          // "MP3": upper case, no dot
    QStringList fileTypeLabels;     // "MPEG Layer III (MP3)"
    QVector<QIcon> fileTypeIcons;   // one per file type, then ascending, descending, neutral
    QStringList pluginInfo;         // the description lines
    QString author;

    // Position of the sort indicators within fileTypeIcons; -1 when absent.
    int ascendingIcon() const { return sortIconsPresent() ? int(fileTypeIcons.size()) - 3 : -1; }
    int descendingIcon() const { return sortIconsPresent() ? int(fileTypeIcons.size()) - 2 : -1; }
    int neutralIcon() const { return sortIconsPresent() ? int(fileTypeIcons.size()) - 1 : -1; }
    bool sortIconsPresent() const { return fileTypeIcons.size() >= 3; }
};

} // namespace tarvo
