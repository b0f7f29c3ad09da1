#pragma once

#include <QString>
#include <QStringList>

namespace tarvo {

// The five switches of the display-name rules, all on by default.
struct DisplayNameRules {
    bool underscoreWithSpace = true; // "_" -> blank
    bool percent20WithSpace = true;  // "%20" -> blank
    bool dotWithSpace = true;        // "." before the extension -> blank
    bool removeBrackets = true;      // drop ( ) [ ]
    bool hideExtension = true;       // the three-letter extension rule ("ShowFileExtension")

    bool operator==(const DisplayNameRules &) const = default;
};

// The name shown for a path: its file name (after the last "/"; one that is
// not UTF-8 read as Windows-1252, see readablePath) tidied by the rules that
// are on, in their fixed order. The extension rule also hides an extension
// named in hiddenTypes (upper case, no dot), whatever its length.
QString displayName(const QString &path, const DisplayNameRules &rules,
                    const QStringList &hiddenTypes = {});

// The file types whose extension the extension rule hides by name: those
// of fileTypes that are not among the seventeen Tarvo has always listed
// (the containers of today, "FLAC", "OPUS", "WV", "TS" ...; their rows in
// tarvo/file_types.def say which), so that "song.flac" is shown as "song"
// as "song.mp3" is. The seventeen keep the rule as it always was: "x.xm"
// keeps its extension.
QStringList typesHiddenByName(const QStringList &fileTypes);

// Drops a trailing three-letter extension: when the text is longer than 4
// characters and its fourth character from the end is ".", the last 4 go.
QString applyThreeLetterExtensionRule(const QString &text);

} // namespace tarvo
