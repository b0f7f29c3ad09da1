#pragma once

#include <QAbstractTableModel>
#include <QIcon>
#include <QVector>

namespace tarvo {

class VirtualPlaylist;
class LanguageTexts;

// Owner-data model over the virtual playlist: holds no texts, asks the
// playlist for each row as the view draws it. Two columns: the display name
// with its file type icon, and the list name.
class PlaylistModel : public QAbstractTableModel {
    Q_OBJECT
public:
    PlaylistModel(VirtualPlaylist &playlist, const QVector<QIcon> &icons,
                  const LanguageTexts *texts = nullptr, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    Qt::DropActions supportedDropActions() const override;
    QStringList mimeTypes() const override;

    // Caption of the second column (language text 114 once a language is applied).
    void setListNameCaption(const QString &caption);

private:
    void onRowCountChanged(int oldCount, int newCount);
    void onRowsChanged(int first, int last);

    VirtualPlaylist &m_playlist;
    const QVector<QIcon> &m_icons;
    int m_rows = 0;
    QString m_listNameCaption = QStringLiteral("List Name");
};

} // namespace tarvo
