#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

namespace tarvo {

struct AppState;

// What a node of the organisation tree stands for.
enum class TreeNodeKind { MyComputer, Drive, Folder, PlaylistsRoot, Playlist, MediaCdsRoot, MediaCd };
// The root a node descends from.
enum class TreeBranch { MyComputer, Playlists, MediaCds };

// Indexes of the tree's pictures (the window's Explorer image list).
namespace tree_image {
enum : int {
    Folder = 0,
    FolderOpen = 1,
    MyComputer = 2,
    Removable = 3,
    Fixed = 4,
    CdRom = 5,
    MediaCds = 7,
    Playlists = 8,
    Network = 10,
    Playlist = 11,
    DiscAbsent = 12,
    DiscInserted = 13,
};
} // namespace tree_image

// The folders directly in path that the tree shows: neither "." nor "..",
// nor hidden (a name beginning with "."), nor symbolic links; sorted without
// regard to letter case. Empty when the folder cannot be read.
QStringList listSubfolders(const QString &path);

// File list rows dropped onto the tree: their paths are appended to the saved
// playlist of the node dropped on (nullopt: not a saved playlist node, which
// is refused with "Can't Add Files Here."). Nothing happens when the playlist
// file is missing or no row is selected.
void dropFileListRowsOnTree(AppState &state, const std::optional<QString> &playlistName,
                            const std::vector<int> &selectedRows);

// The organisation tree "MyTree": My Computer (drives and folders, expanded
// lazily, one level of folders ahead so expansion marks show), My Playlists
// and My Media CDs. It keeps its node texts and pictures; what a click does
// runs the commands of the saved playlists, media CDs and adding media.
class OrganisationTree {
public:
    OrganisationTree(AppState &state, QTreeWidget *tree, QVector<QIcon> images);

    // The three branches, expanded as the settings left them; My Computer
    // expanded and selected.
    void build();
    void rebuildDrives();
    void rebuildPlaylists();
    // The children of My Media CDs, from AppState::mediaCdNodes.
    void showMediaCdNodes();
    // Their texts and pictures again, after the poll.
    void updateMediaCdNodes();
    // A saved playlist was created: its node is added and selected.
    void addPlaylistNode(const QString &name);
    // Expands a node; one already expanded has its look-ahead level rebuilt.
    void expand(QTreeWidgetItem *item);

    QTreeWidgetItem *root(TreeBranch branch) const;
    static TreeNodeKind kindOf(const QTreeWidgetItem *item);
    static int imageOf(const QTreeWidgetItem *item);
    static TreeBranch branchOf(const QTreeWidgetItem *item);
    // "/" for My Computer; the drive's root or the folder's path, ending
    // with "/", in the My Computer branch; empty elsewhere.
    static QString pathOf(const QTreeWidgetItem *item);
    // Whether a drive or folder node lies on a catalogue drive (optical, or
    // removable or hot-pluggable media), where "Add New Media CD" is offered.
    bool isOnCatalogueDrive(const QTreeWidgetItem *item) const;

    // The left click's effect (the count refresh follows it in any case).
    void click(QTreeWidgetItem *item);
    // F5: rebuilds the selected node's branch and expands it.
    void refresh(QTreeWidgetItem *selected);
    // The message line's text over a node (nullptr: over no node).
    QString hoverText(const QTreeWidgetItem *item) const;

    // The drives of My Computer: all roots, and the catalogue drives' ones.
    const QStringList &driveRoots() const { return m_driveRoots; }
    const QStringList &catalogueRoots() const { return m_catalogueRoots; }

private:
    void expanded(QTreeWidgetItem *item);
    void collapsed(QTreeWidgetItem *item);
    QTreeWidgetItem *makeNode(TreeNodeKind kind, const QString &text, int image) const;
    void setImage(QTreeWidgetItem *item, int image) const;
    void dropLookAhead(QTreeWidgetItem *child) const;

    AppState &m_state;
    QTreeWidget *m_tree;
    QVector<QIcon> m_images;
    QStringList m_driveRoots;
    QStringList m_catalogueRoots;
};

} // namespace tarvo
