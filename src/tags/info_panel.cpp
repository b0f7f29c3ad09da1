/*
 * Turns the playlist's selection into the panel's six lines, and the entry under the mouse into
 * one hover line. refresh first drops pending background work, then either sums the lengths of
 * several files or reads the tag and length of the focused one. Long sums and slow files can be
 * handed to helpers the caller passes in; a direct and a background read of one file both end in
 * fillOne, so they give the same lines. A hover runs through hoverPath, a tag read and
 * summaryText, and the caller can run these steps apart.
 */
#include "tags/info_panel.h"

#include "core/language_texts.h"
#include "core/virtual_playlist.h"
#include "platform/file_exists.h"
#include "platform/native_path.h"
#include "tags/hover_reader.h"
#include "tags/id3_class.h"
#include "tags/id3_file.h"
#include "tags/selection_length.h"

#include <QFontMetrics>

#include <memory>

namespace tarvo {
namespace {

// Language texts of the panel's prefixes.
constexpr int kArtistText = 35;
constexpr int kTitleText = 36;
constexpr int kAlbumText = 37;
constexpr int kYearText = 38;
constexpr int kPathText = 39;
constexpr int kLengthText = 92; // ends with its own blank

QString twoDigits(qint64 n)
{
    // Pads but never cuts: 5 gives "05", 100 stays "100".
    return QString::number(n).rightJustified(2, QLatin1Char('0'));
}

// The folder of a path with its trailing separator.
QString folderOf(const QString &path)
{
    // "/music/a.mp3" gives "/music/"; without a slash lastIndexOf is -1, so the result is empty.
    return path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

QString formatDuration(qint64 seconds)
{
    if (seconds <= 0)
        return QString();
    const qint64 hours = seconds / 3600;
    QString text;
    if (hours > 0)
        text = twoDigits(hours) + QLatin1Char(':');
    // 3725 seconds: hours is 1, the remainder 125 gives 2 minutes, and 5 seconds are left, so
    // "01:02:05". Under an hour the text starts with the minutes: 65 gives "01:05".
    return text + twoDigits(seconds % 3600 / 60) + QLatin1Char(':') + twoDigits(seconds % 60);
}

// texts and reader are kept as references and must outlive the panel. duration is called without a
// check for an empty function, and refresh may also run a copy of it on the worker.
InfoPanel::InfoPanel(const LanguageTexts &texts, const id3_class &reader, DurationFn duration)
    : m_texts(texts), m_reader(reader), m_duration(std::move(duration))
{
}

QString InfoPanel::prefix(int text) const { return m_texts.text(text); }

InfoPanelLines InfoPanel::bareLines() const
{
    // Filled by position, so this order must match the fields of InfoPanelLines; the text numbers
    // run differently, with the artist before the title.
    return {prefix(kTitleText), prefix(kArtistText), prefix(kAlbumText),
            prefix(kYearText),  prefix(kLengthText), prefix(kPathText)};
}

bool InfoPanel::refresh(const VirtualPlaylist &playlist, InfoPanelLines &lines,
                        SelectionLength *background, const SlowReads *slow) const
{
    // Both cancels come before the return for an empty selection, so that clearing the selection
    // also drops work begun for the old one.
    if (slow)
        slow->reader->cancel();
    const RowSelection &selection = playlist.selection();
    const music_list_class &list = playlist.list();
    const int selected = selection.selectedCount();
    if (background)
        background->cancel();
    if (selected == 0)
        return false;

    const InfoPanelLines bare = bareLines();
    auto setTagLinesBare = [&] {
        lines.title = bare.title;
        lines.artist = bare.artist;
        lines.album = bare.album;
        lines.year = bare.year;
    };

    if (selected > 1) {
        // The switch spares a large selection the wait for every duration.
        // The selected rows go to the worker as numbers over the list's
        // entries, which it shares.
        std::vector<int> rows;
        if (m_enabled) {
            rows.reserve(size_t(selected));
            // Rows are collected in ascending order; a negative result ends the search, and the
            // count check keeps out rows past the end of the list.
            for (int row = selection.nextSelected(0); row >= 0 && row < list.count();
                 row = selection.nextSelected(row + 1))
                rows.push_back(row);
        }
        const PathSequence paths = PathSequence::of(list.entryList(), std::move(rows));
        setTagLinesBare();
        lines.path = bare.path;
        if (background && !paths.isEmpty()) {
            lines.length = bare.length;
            background->start(paths);
            return true;
        }
        qint64 total = 0;
        // Files that no longer exist are skipped and add nothing to the total.
        for (qsizetype i = 0; i < paths.size(); ++i)
            if (const QString path = paths.at(i); fileExists(path))
                total += m_duration(path);
        lines.length = bare.length + formatDuration(total);
        return true;
    }

    const int focus = selection.focused();
    // The range check has to stand before pathAt, which is given focus as its index.
    if (focus < 0 || focus >= list.count() || !m_enabled || !fileExists(list.pathAt(focus))) {
        // The path line keeps what it showed.
        setTagLinesBare();
        lines.length = bare.length;
        return true;
    }

    const QString path = list.pathAt(focus);
    // Set before the slow branch, so the copy of the lines handed to the later callback already
    // holds the path.
    lines.path = bare.path + QLatin1Char(' ') + readablePath(folderOf(path));
    if (slow && slow->reader->mayBeSlow(path)) {
        setTagLinesBare();
        lines.length = bare.length;
        struct Read {
            int seconds = 0;
            bool found = false;
            Id3Tag tag;
        };
        // Shared by both callbacks, because the result must outlive this call: the first fills it,
        // the second reads it.
        auto read = std::make_shared<Read>();
        // On the worker a read error is no tag: no message box off the window's thread.
        slow->reader->runInBackground(
            [read, path, duration = m_duration] {
                read->seconds = duration(path);
                read->found = readTagFile(path, read->tag) == TagReadStatus::Found;
            },
            [this, read, later = lines, show = slow->show]() mutable {
                // Works on its own copy, as the caller's lines may be gone by now. The callback
                // uses this, so the panel must still exist when it runs.
                fillOne(later, read->found, read->tag, read->seconds);
                show(later);
            });
        return true;
    }
    const int seconds = m_duration(path);
    Id3Tag tag;
    const bool found = m_reader.read(path, tag);
    fillOne(lines, found, tag, seconds);
    return true;
}

// Leaves lines.path alone; refresh has set it by then. Without a tag the four tag lines fall back
// to their prefixes, while the length is still shown.
void InfoPanel::fillOne(InfoPanelLines &lines, bool found, const Id3Tag &tag, int seconds) const
{
    const InfoPanelLines bare = bareLines();
    const QLatin1Char blank(' ');
    lines.title = found ? bare.title + blank + trimTagText(tag.title) : bare.title;
    lines.artist = found ? bare.artist + blank + trimTagText(tag.artist) : bare.artist;
    lines.album = found ? bare.album + blank + trimTagText(tag.album) : bare.album;
    lines.year = found ? bare.year + blank + trimTagText(tag.year) : bare.year;
    lines.length = bare.length + formatDuration(seconds);
}

std::optional<QString> InfoPanel::hoverPath(const VirtualPlaylist &playlist, int index) const
{
    // The entry drawn under the mouse: the list as it stands.
    if (!m_enabled || index < 0 || index >= playlist.shownRowCount())
        return std::nullopt;
    const QString path = playlist.rowPath(index);
    if (path.isNull())
        return std::nullopt;
    return path;
}

std::optional<QString> InfoPanel::hoverSummary(const VirtualPlaylist &playlist, int index) const
{
    const std::optional<QString> path = hoverPath(playlist, index);
    if (!path)
        return std::nullopt;
    return hoverSummary(*path);
}

std::optional<QString> InfoPanel::hoverSummary(const QString &path) const
{
    if (!m_enabled)
        return std::nullopt;
    Id3Tag tag;
    const bool found = m_reader.read(path, tag);
    return summaryText(found, tag);
}

// A field the tag leaves empty still gets its bracketed prefix, so a found tag always gives four
// parts in the same order.
QString InfoPanel::summaryText(bool found, const Id3Tag &tag) const
{
    if (!found)
        return QString();
    auto part = [this](int text, const QString &value) {
        return QLatin1Char('[') + prefix(text) + QStringLiteral("] ") + trimTagText(value);
    };
    const QString separator = QStringLiteral("*---*");
    return part(kArtistText, tag.artist) + separator + part(kTitleText, tag.title) + separator +
           part(kAlbumText, tag.album) + separator + part(kYearText, tag.year);
}

QString cutToWidth(const QString &text, const QFontMetrics &metrics, int maxWidth)
{
    if (metrics.horizontalAdvance(text) <= maxWidth)
        return text;
    // Widths grow with the length of a prefix: search for the longest one
    // that fits instead of measuring one character less at a time.
    qsizetype fits = 0;
    // From here the first fits characters are taken to fit and the first tooLong are known not to.
    // With 10 characters of which 6 fit, mid is 5, 7, then 6, and the search stops at 6 and 7. If
    // not even one character fits, the result is empty.
    qsizetype tooLong = text.size();
    while (tooLong - fits > 1) {
        const qsizetype mid = (fits + tooLong) / 2;
        if (metrics.horizontalAdvance(text.left(mid)) <= maxWidth)
            fits = mid;
        else
            tooLong = mid;
    }
    // Never end between the two halves of a surrogate pair.
    if (fits > 0 && text.at(fits - 1).isHighSurrogate())
        --fits;
    return text.left(fits);
}

} // namespace tarvo
