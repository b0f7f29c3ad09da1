/*
 * Adapts the playlist to Qt's table view: reads pull captions, icons and flags from the playlist
 * on demand, while its signals are turned into the model notifications the view repaints from. The
 * one piece of playlist state kept here is the row count, and it moves only inside a begin/end
 * pair, so the view never sees a count it was not told about. The playlist and the icon vector are
 * held by reference and must outlive the model.
 */
#include "playlist/playlist_model.h"

#include "core/virtual_playlist.h"

#include <QBrush>
#include <QColor>

namespace tarvo {

PlaylistModel::PlaylistModel(VirtualPlaylist &playlist, const QVector<QIcon> &icons,
                             const LanguageTexts *, QObject *parent)
    : QAbstractTableModel(parent), m_playlist(playlist), m_icons(icons),
      m_rows(playlist.rowCount())
{
    connect(&m_playlist, &VirtualPlaylist::rowCountChanged, this,
            &PlaylistModel::onRowCountChanged);
    connect(&m_playlist, &VirtualPlaylist::rowsChanged, this, &PlaylistModel::onRowsChanged);
    connect(&m_playlist, &VirtualPlaylist::captionChanged, this,
            [this] { emit headerDataChanged(Qt::Horizontal, 0, 0); });
    connect(&m_playlist, &VirtualPlaylist::headerImageChanged, this,
            [this] { emit headerDataChanged(Qt::Horizontal, 0, 0); });
}

int PlaylistModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells have no children in a flat table.
    return parent.isValid() ? 0 : m_rows;
}

int PlaylistModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant PlaylistModel::data(const QModelIndex &index, int role) const
{
    // Rows are checked against the announced count, so an index kept from before a shrink yields
    // an empty value.
    if (!index.isValid() || index.row() >= m_rows)
        return {};
    const int row = index.row();
    // An entry the existence test found missing, until it leaves the list.
    if (m_playlist.rowFlags(row) & EntryMissing) {
        // Tested before the column split, so both cells of a missing entry turn grey; other roles
        // fall through to the normal answers.
        if (role == Qt::ForegroundRole)
            return QBrush(QColor(0x90, 0x90, 0x90));
        if (role == Qt::AccessibleDescriptionRole)
            return QStringLiteral("missing");
    }
    if (index.column() == 0) {
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
            return m_playlist.rowCaption(row);
        if (role == Qt::DecorationRole) {
            const int icon = m_playlist.rowIcon(row);
            // An icon number outside the vector, such as -1, leaves the cell without an icon.
            if (icon >= 0 && icon < m_icons.size())
                return m_icons[icon];
        }
        return {};
    }
    if (role == Qt::DisplayRole)
        return m_playlist.rowListName(row);
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}

QVariant PlaylistModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (section == 0) {
        if (role == Qt::DisplayRole)
            return m_playlist.column0Caption();
        if (role == Qt::DecorationRole) {
            const int icon = m_playlist.headerImage();
            if (icon >= 0 && icon < m_icons.size())
                return m_icons[icon];
        }
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        return {};
    }
    if (section == 1) {
        if (role == Qt::DisplayRole)
            return m_listNameCaption;
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
    }
    return {};
}

Qt::ItemFlags PlaylistModel::flags(const QModelIndex &index) const
{
    // The invalid index stands for the space outside the rows, which keeps an empty list a drop
    // target.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled |
           Qt::ItemNeverHasChildren;
}

Qt::DropActions PlaylistModel::supportedDropActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

QStringList PlaylistModel::mimeTypes() const
{
    return {QStringLiteral("text/uri-list")};
}

void PlaylistModel::setListNameCaption(const QString &caption)
{
    m_listNameCaption = caption;
    emit headerDataChanged(Qt::Horizontal, 1, 1);
}

// Growth and shrinkage are both reported at the tail: 5 to 8 inserts rows 5 to 7, 8 to 5 removes
// them. An unchanged count emits nothing, so replaced contents reach the view through
// onRowsChanged.
void PlaylistModel::onRowCountChanged(int, int newCount)
{
    if (newCount > m_rows) {
        beginInsertRows({}, m_rows, newCount - 1);
        m_rows = newCount;
        endInsertRows();
    } else if (newCount < m_rows) {
        beginRemoveRows({}, newCount, m_rows - 1);
        m_rows = newCount;
        endRemoveRows();
    }
}

void PlaylistModel::onRowsChanged(int first, int last)
{
    // With 10 rows, a change of 8 to 20 is cut to 8 to 9; with none, last becomes -1 and nothing
    // is emitted.
    last = std::min(last, m_rows - 1);
    if (first < 0 || last < first)
        return;
    emit dataChanged(index(first, 0), index(last, 1));
}

} // namespace tarvo
