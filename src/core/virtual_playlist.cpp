/*
 * Holds the working list together with the view's row count, selection, caption and header image,
 * and turns their changes into signals. Commands edit entries first and then call a refresh, which
 * brings the row count in line and reports the rows. Between beginUpdate and endUpdate, changes of
 * count, rows and selection are gathered in the pending members, and flushPending sends them when
 * the outermost suspension ends; caption and header image signals go out at once. Commands'
 * members settle owed work first, while the row data members read the list as it stands.
 */
#include "core/virtual_playlist.h"

#include "core/language_texts.h"

#include <algorithm>

namespace tarvo {

VirtualPlaylist::VirtualPlaylist(const LanguageTexts *texts, QObject *parent)
    : QObject(parent), m_texts(texts)
{
    m_selection.setChangeListener([this] {
        if (m_updateDepth > 0)
            m_pendingSelection = true;
        else
            emit selectionChanged();
    });
}

// A negative count is taken as 0. The count and the selection change at once even while updates
// are suspended; only the signal waits.
void VirtualPlaylist::setRowCount(int rows)
{
    settle();
    rows = std::max(rows, 0);
    if (rows == m_rowCount)
        return;
    const int old = m_rowCount;
    m_rowCount = rows;
    m_selection.setRowCount(rows);
    if (m_updateDepth > 0) {
        // Only the first old count is kept: 10 to 12 to 15 is reported as 10 to 15, and 10 to 12
        // to 10 not at all.
        if (!m_pendingCount) {
            m_pendingCount = true;
            m_pendingOldCount = old;
        }
        return;
    }
    emit rowCountChanged(old, rows);
}

// A sort indicator has to be set after the rows are reported, because notifyRowsChanged puts the
// neutral image back.
void VirtualPlaylist::setHeaderImage(int iconIndex)
{
    if (m_headerImage == iconIndex)
        return;
    m_headerImage = iconIndex;
    emit headerImageChanged();
}

void VirtualPlaylist::setNeutralHeaderImage(int iconIndex)
{
    m_neutralHeaderImage = iconIndex;
    setHeaderImage(iconIndex);
}

// Sends no signal, so rows already drawn keep their old names and icons until a refresh follows.
void VirtualPlaylist::setFileTypes(const QStringList &fileTypes)
{
    settle();
    m_fileTypes = fileTypes;
    m_hiddenTypes = typesHiddenByName(fileTypes);
    m_typeIndex.clear();
    for (int i = 0; i < fileTypes.size(); ++i) {
        const QString key = fileTypes[i].toUpper();
        // With a type listed twice, in whatever case, the first position wins.
        if (!m_typeIndex.contains(key))
            m_typeIndex.insert(key, i);
    }
}

int VirtualPlaylist::fileTypeIconIndex(const QString &path) const
{
    constexpr int kUnknownIcon = 9;
    const qsizetype dot = path.lastIndexOf(u'.');
    const qsizetype slash = path.lastIndexOf(u'/');
    // A dot before the last slash belongs to a folder: "/a.b/song" has its dot at 2 and its slash
    // at 4, so it has no extension.
    if (dot < 0 || dot < slash)
        return kUnknownIcon;
    const auto it = m_typeIndex.constFind(path.mid(dot + 1).toUpper());
    return it == m_typeIndex.cend() ? kUnknownIcon : *it;
}

void VirtualPlaylist::countRefresh()
{
    settle();
    // Comes before the rows are reported, since the range below is taken from m_rowCount. For an
    // empty list that range is 0 to -1, which notifyRowsChanged ignores.
    setRowCount(m_list.count());
    const QString mediaNames = m_texts ? m_texts->text(6) : LanguageTexts::defaultText(6);
    const QString totalFiles = m_texts ? m_texts->text(7) : LanguageTexts::defaultText(7);
    QString caption = mediaNames + QStringLiteral("   (") + totalFiles + u' ' +
                      QString::number(m_list.count()) + u')';
    if (caption != m_caption) {
        m_caption = std::move(caption);
        emit captionChanged();
    }
    notifyRowsChanged(0, m_rowCount - 1);
}

void VirtualPlaylist::nameRebuild()
{
    // Names are made from the paths when asked for: every row is to be
    // drawn again.
    countRefresh();
}

void VirtualPlaylist::rowRefresh(int row)
{
    settle();
    if (row >= 0 && row < m_list.count())
        notifyRowsChanged(row, row);
}

const QStringList VirtualPlaylist::displayNames() const
{
    settle();
    QStringList names;
    names.reserve(m_list.count());
    for (int i = 0; i < m_list.count(); ++i)
        names.append(displayName(m_list.pathAt(i), m_rules, m_hiddenTypes));
    return names;
}

// index must be an entry of the list; rowCaption is the one that accepts any row.
QString VirtualPlaylist::displayNameAt(int index) const
{
    settle();
    return displayName(m_list.pathAt(index), m_rules, m_hiddenTypes);
}

// Like the other entry changes below, alters the list alone: the row count, the caption and the
// view follow with countRefresh. Owed work is put in first, so that its result does not land on
// top of this change.
void VirtualPlaylist::appendEntry(const QString &path, const QString &listName)
{
    settle();
    m_list.appendEntry(path, listName);
}

void VirtualPlaylist::insertEntry(int position, const QString &path, const QString &listName)
{
    settle();
    m_list.insertEntry(position, path, listName);
}

void VirtualPlaylist::permuteEntries(const std::vector<int> &order)
{
    settle();
    m_list.permute(order);
}

void VirtualPlaylist::takeEntries(const std::vector<int> &positions)
{
    settle();
    m_list.take(positions);
}

void VirtualPlaylist::clearEntries()
{
    settle();
    m_list.clear();
    m_list.missing().clear();
}

// Checked against the list, not m_rowCount, as the two differ between an entry change and its
// countRefresh. A row beyond the list gives an empty text.
QString VirtualPlaylist::rowCaption(int row) const
{
    return row >= 0 && row < m_list.count() ? displayName(m_list.pathAt(row), m_rules, m_hiddenTypes) : QString();
}

QString VirtualPlaylist::rowListName(int row) const
{
    return row >= 0 && row < m_list.count() ? m_list.listNameAt(row) : QString();
}

QString VirtualPlaylist::rowPath(int row) const
{
    return row >= 0 && row < m_list.count() ? m_list.pathAt(row) : QString();
}

uint8_t VirtualPlaylist::rowFlags(int row) const
{
    return row >= 0 && row < m_list.count() ? uint8_t(m_list.entryList().entry(row).flags) : 0;
}

// -1 means there is no such row; an unknown type gives 9.
int VirtualPlaylist::rowIcon(int row) const
{
    return row >= 0 && row < m_list.count() ? fileTypeIconIndex(m_list.pathAt(row)) : -1;
}

void VirtualPlaylist::beginUpdate()
{
    settle();
    ++m_updateDepth;
}

// A call without a matching beginUpdate is ignored, and only the outermost one sends what was
// gathered.
void VirtualPlaylist::endUpdate()
{
    if (m_updateDepth == 0)
        return;
    if (--m_updateDepth == 0)
        flushPending();
}

void VirtualPlaylist::notifyRowsChanged(int first, int last)
{
    settle();
    if (last < first)
        return;
    // At once, not when updates resume: a sort shows its indicator after
    // rebuilding the names, perhaps inside an outer suspension.
    if (m_neutralHeaderImage >= 0)
        setHeaderImage(m_neutralHeaderImage);
    if (m_updateDepth > 0) {
        // Ranges merge into one that spans them: rows 2 to 3 and 8 to 9 become 2 to 9. A first row
        // of -1 means nothing is pending.
        m_pendingFirst = m_pendingFirst < 0 ? first : std::min(m_pendingFirst, first);
        m_pendingLast = std::max(m_pendingLast, last);
        return;
    }
    emit rowsChanged(first, last);
}

// The count goes out before the rows, so that listeners know how many rows there are when a range
// arrives. Each pending mark is cleared before its signal, so a listener that starts another
// update does not find it again.
void VirtualPlaylist::flushPending()
{
    if (m_pendingCount) {
        m_pendingCount = false;
        if (m_pendingOldCount != m_rowCount)
            emit rowCountChanged(m_pendingOldCount, m_rowCount);
    }
    if (m_pendingFirst >= 0) {
        const int first = m_pendingFirst;
        // The list may have shrunk since: rows 0 to 99 with 40 rows left are reported as 0 to 39,
        // and with none left not at all.
        const int last = std::min(m_pendingLast, m_rowCount - 1);
        m_pendingFirst = m_pendingLast = -1;
        if (last >= first)
            emit rowsChanged(first, last);
    }
    if (m_pendingSelection) {
        m_pendingSelection = false;
        emit selectionChanged();
    }
}

} // namespace tarvo
