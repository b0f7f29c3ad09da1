#pragma once

#include <QString>
#include <functional>
#include <optional>

class QFontMetrics;

namespace tarvo {

class LanguageTexts;
struct Id3Tag;
class VirtualPlaylist;
class id3_class;
class SelectionLength;
class HoverTagReader;

// The media information panel's six lines (prefix and value each).
struct InfoPanelLines {
    QString title;
    QString artist;
    QString album;
    QString year;
    QString length;
    QString path;

    bool operator==(const InfoPanelLines &) const = default;
};

// "mm:ss", "hh:mm:ss" below ten hours, then as many hour digits as needed;
// empty for 0 (and for negative values, which no duration has).
QString formatDuration(qint64 seconds);

// What the information panel and the hover line show. UI-free: the window
// passes the panel's current lines in and shows what comes out.
class InfoPanel {
public:
    // Seconds of a file, 0 when unknown.
    using DurationFn = std::function<int(const QString &path)>;

    InfoPanel(const LanguageTexts &texts, const id3_class &reader, DurationFn duration);

    // "Enable ID3 Read": while off, neither the panel nor the hover line
    // reads tags or durations.
    void setId3ReadEnabled(bool enabled) { m_enabled = enabled; }
    bool id3ReadEnabled() const { return m_enabled; }

    // The click handling: updates lines for the playlist's selection. Returns
    // false when nothing is selected (the lines are then left alone). With
    // a background sum, the total length of several selected files is
    // worked out there (the length line shows its prefix until it is
    // ready); a sum still running for an earlier selection is dropped.
    //
    // With slow reads, one selected file on a slow file system (see
    // HoverTagReader) is read there: the lines show the path and bare
    // prefixes now, and show gets the full lines once they are read, unless
    // a newer refresh came first.
    struct SlowReads {
        HoverTagReader *reader;
        std::function<void(const InfoPanelLines &)> show;
    };
    bool refresh(const VirtualPlaylist &playlist, InfoPanelLines &lines,
                 SelectionLength *background = nullptr, const SlowReads *slow = nullptr) const;

    // The hover line for an entry of the virtual playlist or a file of the
    // file list; nullopt when the message line keeps its text (switch off,
    // index out of range), an empty text when the file has no tag.
    std::optional<QString> hoverSummary(const VirtualPlaylist &playlist, int index) const;
    std::optional<QString> hoverSummary(const QString &path) const;
    // The two halves of a hover: the path under the mouse (nullopt as
    // above) and the line a read gives.
    std::optional<QString> hoverPath(const VirtualPlaylist &playlist, int index) const;
    QString summaryText(bool found, const Id3Tag &tag) const;

    // The panel with every line showing its prefix alone.
    InfoPanelLines bareLines() const;

private:
    QString prefix(int text) const;
    void fillOne(InfoPanelLines &lines, bool found, const Id3Tag &tag, int seconds) const;

    const LanguageTexts &m_texts;
    const id3_class &m_reader;
    DurationFn m_duration;
    bool m_enabled = true;
};

// The longest beginning of text no wider than maxWidth pixels (the text
// itself when it fits): the panel's lines are cut at the end, unmarked.
QString cutToWidth(const QString &text, const QFontMetrics &metrics, int maxWidth);

} // namespace tarvo
