/*
 * Fills and drives a tree of three branches: drives with their folders, saved playlists, and media
 * CD catalogues. Each item carries its kind and picture number in data roles, and drives and
 * folders also their path; the handlers choose what to do by the kind. Folders are read one level
 * ahead: expanding an item loads the folders of its children, and collapsing it drops them again.
 * Clicks pass on to the playlist, media CD and file list commands, while the media CD branch
 * mirrors a node list kept in the application state. build() must come first, since the other
 * methods find the branches by their top-level position.
 */
#include "library/organisation_tree.h"

#include "core/app_state.h"
#include "core/ini_file.h"
#include "core/settings_keys.h"
#include "library/current_selection.h"
#include "library/media_cds.h"
#include "library/saved_playlists.h"
#include "platform/errors.h"
#include "platform/native_path.h"
#include "platform/prompts.h"
#include "playlist/adding_commands.h"

#include <QSignalBlocker>
#include <QTreeWidget>

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace tarvo {
namespace {

// All three are set on column 0. The path is set on My Computer, drives and folders only, so
// pathOf() gives an empty string for the other kinds.
constexpr int kKindRole = Qt::UserRole;
constexpr int kImageRole = Qt::UserRole + 1;
constexpr int kPathRole = Qt::UserRole + 2;

int driveImage(DriveType type)
{
    switch (type) {
    case DriveType::Removable: return tree_image::Removable;
    case DriveType::Fixed:
    case DriveType::RamDisk: return tree_image::Fixed;
    case DriveType::Network: return tree_image::Network;
    case DriveType::CdRom: return tree_image::CdRom;
    case DriveType::Unknown: break;
    }
    // No picture: setImage() gives an item an empty icon for a number outside the image list.
    return -1;
}

// The last name of a folder path that ends with "/".
QString folderName(const QString &path)
{
    // The path must not be empty, as one character is cut off its end. "/media/disc/Rock/" becomes
    // "/media/disc/Rock", and what follows its last "/" is "Rock".
    const QStringView folder = QStringView(path).chopped(1);
    return folder.mid(folder.lastIndexOf(u'/') + 1).toString();
}

void deleteChildren(QTreeWidgetItem *item)
{
    // The children are detached together before they are deleted. Deleting an item deletes its own
    // children as well, so whole subtrees go, and pointers to any item in them end here.
    const QList<QTreeWidgetItem *> children = item->takeChildren();
    qDeleteAll(children);
}

} // namespace

namespace {

// The folders in the folder at relative (to dirFd), as the tree lists them.
QStringList listSubfoldersAt(int dirFd, const QByteArray &relative)
{
    QStringList names;
    // An absolute path ignores dirFd, which lets listSubfolders() share this function. A folder
    // that cannot be opened gives an empty list, the same as one without subfolders.
    const int fd = ::openat(dirFd, relative.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return names;
    // From here a successful fdopendir() owns fd, and closedir() closes it; only the failure
    // branch may close fd itself.
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return names;
    }
    // The entry's type says "folder" without a stat of its own on most file
    // systems. Symbolic links are left out, as folders with an attribute
    // beyond "directory" are.
    while (const dirent *entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue; // ".", ".." and hidden folders
        bool isDir = entry->d_type == DT_DIR;
        // Some file systems do not report the type in the directory entry. The stat does not
        // follow links, so symbolic links are left out on this way too.
        if (entry->d_type == DT_UNKNOWN) {
            struct stat st {};
            isDir = ::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
        }
        if (isDir)
            names.append(pathFromNative(entry->d_name));
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

// The folders of each folder in one parent folder, read through one handle
// of the parent. Where the file system counts a folder's subfolders in its
// link count (2 meaning none), a folder without any is not opened at all: a
// folder of thousands of album folders expands quickly.
class ChildFolders {
public:
    // Opens the parent once for the life of the object, which owns the descriptor. If the open
    // fails, m_fd is negative and of() returns an empty list for every name.
    explicit ChildFolders(const QString &parent)
        : m_fd(::open(nativePath(parent).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        struct statfs fs {};
        if (m_fd >= 0 && ::fstatfs(m_fd, &fs) == 0) {
            constexpr decltype(fs.f_type) kExt = 0xEF53, kXfs = 0x58465342, kTmpfs = 0x01021994;
            // The link count is relied on only for the file systems named here. On others it may
            // say nothing about subfolders, and trusting it could hide folders that exist.
            m_linksCountFolders = fs.f_type == kExt || fs.f_type == kXfs || fs.f_type == kTmpfs;
        }
    }
    ~ChildFolders()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would close the same descriptor a second time, possibly after the number had been
    // given to another file.
    ChildFolders(const ChildFolders &) = delete;
    ChildFolders &operator=(const ChildFolders &) = delete;

    QStringList of(const QString &name) const
    {
        if (m_fd < 0)
            return {};
        const QByteArray relative = nativePath(name);
        struct stat st {};
        // A folder is linked by its entry in the parent, by its own "." and by the ".." of each
        // subfolder: 2 means none, 5 means three. Any other count leads to a real listing,
        // including the 1 that ext4 gives a folder with too many subfolders to count.
        if (m_linksCountFolders && ::fstatat(m_fd, relative.constData(), &st, 0) == 0 && S_ISDIR(st.st_mode) &&
            st.st_nlink == 2)
            return {};
        return listSubfoldersAt(m_fd, relative);
    }

private:
    int m_fd;
    bool m_linksCountFolders = false;
};

} // namespace

QStringList listSubfolders(const QString &path) { return listSubfoldersAt(AT_FDCWD, nativePath(path)); }

void dropFileListRowsOnTree(AppState &state, const std::optional<QString> &playlistName,
                            const std::vector<int> &selectedRows)
{
    // A drop that hit no playlist is answered with a message, whereas a playlist whose file is
    // gone, or an empty selection, ends below without one.
    if (!playlistName) {
        state.prompts->messageBox(state.lang.text(49), QStringLiteral("Tarvo"), Prompts::Buttons::Ok);
        return;
    }
    playlist_class store = playlistStore(state);
    if (!store.exists(*playlistName) || selectedRows.empty())
        return;
    // The whole file is read, extended and written back. The dropped paths follow the existing
    // lines in the order of selectedRows, and a path already in the playlist is added again.
    QStringList lines = store.load(*playlistName);
    const music_list_class &list = state.playlist.fileListHolder();
    for (int row : selectedRows)
        if (row >= 0 && row < list.fileListCount())
            lines.append(list.fileListPathAt(row + 1));
    if (!store.save(*playlistName, lines))
        throw TarvoError(QStringLiteral("Unable to write to %1").arg(store.pathOf(*playlistName)));
}

OrganisationTree::OrganisationTree(AppState &state, QTreeWidget *tree, QVector<QIcon> images)
    : m_state(state), m_tree(tree), m_images(std::move(images))
{
    // The handlers run alike for the user's expanding and for setExpanded() in this code. The
    // connections last as long as the tree and hold this object's address, so the object must
    // outlive the tree's signals.
    QObject::connect(m_tree, &QTreeWidget::itemExpanded, m_tree, [this](QTreeWidgetItem *item) { expanded(item); });
    QObject::connect(m_tree, &QTreeWidget::itemCollapsed, m_tree, [this](QTreeWidgetItem *item) { collapsed(item); });
}

QTreeWidgetItem *OrganisationTree::makeNode(TreeNodeKind kind, const QString &text, int image) const
{
    // The item has no parent yet, so the caller must add it to the tree or to another item, which
    // then owns it.
    auto *item = new QTreeWidgetItem(QStringList{text});
    item->setData(0, kKindRole, int(kind));
    setImage(item, image);
    return item;
}

void OrganisationTree::setImage(QTreeWidgetItem *item, int image) const
{
    // A role that was never set also reads as 0, so without isValid() a new item given picture 0
    // would be left without its icon.
    if (item->data(0, kImageRole).toInt() == image && item->data(0, kImageRole).isValid())
        return;
    item->setData(0, kImageRole, image);
    item->setIcon(0, image >= 0 && image < m_images.size() ? m_images[image] : QIcon());
    // What a catalogue's picture shows, for those who hear the tree.
    if (image == tree_image::DiscInserted || image == tree_image::DiscAbsent)
        item->setData(0, Qt::AccessibleDescriptionRole,
                      image == tree_image::DiscInserted ? QStringLiteral("Medium inserted")
                                                        : QStringLiteral("Medium not inserted"));
}

void OrganisationTree::build()
{
    m_tree->clear();
    // The order of these three calls must match the numbers of TreeBranch, because root() uses the
    // branch as a top-level index.
    m_tree->addTopLevelItem(makeNode(TreeNodeKind::MyComputer, m_state.lang.text(42), tree_image::MyComputer));
    m_tree->addTopLevelItem(makeNode(TreeNodeKind::PlaylistsRoot, m_state.lang.text(43), tree_image::Playlists));
    m_tree->addTopLevelItem(makeNode(TreeNodeKind::MediaCdsRoot, m_state.lang.text(44), tree_image::MediaCds));
    QTreeWidgetItem *computer = root(TreeBranch::MyComputer);
    computer->setData(0, kPathRole, QStringLiteral("/"));
    m_tree->setCurrentItem(computer);

    rebuildDrives();
    rebuildPlaylists();
    // The state's node list is made first, as showMediaCdNodes() only copies what it finds there.
    rebuildMediaCdNodes(m_state);
    showMediaCdNodes();

    {
        const IniFile ini(m_state.paths.settingsFile);
        // Opening these two branches reads no folders: expanded() returns at once outside My
        // Computer.
        if (settings::readBool(ini.document(), settings::TreeSavedPlsState))
            root(TreeBranch::Playlists)->setExpanded(true);
        if (settings::readBool(ini.document(), settings::TreeMediaCdState))
            root(TreeBranch::MediaCds)->setExpanded(true);
    }
    // Comes after rebuildDrives(), for it is this expansion that reads the top folders of each
    // drive.
    expand(computer);
    m_tree->scrollToItem(computer);
}

QTreeWidgetItem *OrganisationTree::root(TreeBranch branch) const
{
    return m_tree->topLevelItem(int(branch));
}

TreeNodeKind OrganisationTree::kindOf(const QTreeWidgetItem *item)
{
    return TreeNodeKind(item->data(0, kKindRole).toInt());
}

int OrganisationTree::imageOf(const QTreeWidgetItem *item) { return item->data(0, kImageRole).toInt(); }

TreeBranch OrganisationTree::branchOf(const QTreeWidgetItem *item)
{
    switch (kindOf(item)) {
    case TreeNodeKind::PlaylistsRoot:
    case TreeNodeKind::Playlist: return TreeBranch::Playlists;
    case TreeNodeKind::MediaCdsRoot:
    case TreeNodeKind::MediaCd: return TreeBranch::MediaCds;
    // My Computer, drives and folders: the branch whose items have folder paths and the
    // look-ahead.
    default: return TreeBranch::MyComputer;
    }
}

QString OrganisationTree::pathOf(const QTreeWidgetItem *item) { return item->data(0, kPathRole).toString(); }

bool OrganisationTree::isOnCatalogueDrive(const QTreeWidgetItem *item) const
{
    // Climbs from a folder to the first item of another kind, which is its drive. A null item, or
    // one from another branch, gives false. The drive's path and the list of catalogue roots are
    // filled from the same string, so an exact comparison is enough.
    while (item && kindOf(item) == TreeNodeKind::Folder)
        item = item->parent();
    return item && kindOf(item) == TreeNodeKind::Drive && m_catalogueRoots.contains(pathOf(item));
}

void OrganisationTree::rebuildDrives()
{
    QTreeWidgetItem *computer = root(TreeBranch::MyComputer);
    deleteChildren(computer);
    // Both root lists are refilled together with the nodes; entries left from an earlier build
    // would make isOnCatalogueDrive() answer for drives that are no longer shown.
    m_driveRoots.clear();
    m_catalogueRoots.clear();
    QList<QTreeWidgetItem *> nodes;
    for (const Drive &drive : systemVolumes().drives()) {
        // The designator of "/" is empty, so the root keeps its "/". For "/media/disc/" with the
        // label ROCK the node reads "/media/disc [ROCK]".
        const QString mountPoint = drive.root.size() > 1 ? driveDesignator(drive.root) : drive.root;
        // Empty brackets say nothing: a volume without a label shows its place alone.
        const QString label = volumeLabel(drive.root);
        const QString text = label.isEmpty() ? mountPoint : mountPoint + QStringLiteral(" [") + label + u']';
        QTreeWidgetItem *node = makeNode(TreeNodeKind::Drive, text, driveImage(drive.type));
        node->setData(0, kPathRole, drive.root);
        nodes.append(node);
        m_driveRoots.append(drive.root);
        if (drive.catalogue)
            m_catalogueRoots.append(drive.root);
    }
    // The drives have no folder children yet. The caller must run expand() on My Computer to get
    // their expansion marks.
    computer->addChildren(nodes);
}

void OrganisationTree::rebuildPlaylists()
{
    QTreeWidgetItem *playlists = root(TreeBranch::Playlists);
    deleteChildren(playlists);
    QList<QTreeWidgetItem *> nodes;
    for (const QString &name : savedPlaylistNames(m_state))
        nodes.append(makeNode(TreeNodeKind::Playlist, name, tree_image::Playlist));
    playlists->addChildren(nodes);
}

void OrganisationTree::showMediaCdNodes()
{
    QTreeWidgetItem *mediaCds = root(TreeBranch::MediaCds);
    // Replaces the items outright, so a selected catalogue loses its selection;
    // updateMediaCdNodes() keeps the items where it can.
    deleteChildren(mediaCds);
    QList<QTreeWidgetItem *> nodes;
    for (const MediaCdNode &node : std::as_const(m_state.mediaCdNodes))
        nodes.append(makeNode(TreeNodeKind::MediaCd, node.text,
                              node.inserted ? tree_image::DiscInserted : tree_image::DiscAbsent));
    mediaCds->addChildren(nodes);
}

void OrganisationTree::updateMediaCdNodes()
{
    QTreeWidgetItem *mediaCds = root(TreeBranch::MediaCds);
    // Items and nodes are matched by position, which needs equal counts. With equal counts the
    // items stay, and with them the selection and the scroll position; a renamed catalogue just
    // gets its new text.
    if (mediaCds->childCount() != m_state.mediaCdNodes.size()) {
        showMediaCdNodes();
        return;
    }
    for (int i = 0; i < mediaCds->childCount(); ++i) {
        const MediaCdNode &node = m_state.mediaCdNodes[i];
        QTreeWidgetItem *item = mediaCds->child(i);
        if (item->text(0) != node.text)
            item->setText(0, node.text);
        setImage(item, node.inserted ? tree_image::DiscInserted : tree_image::DiscAbsent);
    }
}

void OrganisationTree::addPlaylistNode(const QString &name)
{
    QTreeWidgetItem *node = makeNode(TreeNodeKind::Playlist, name, tree_image::Playlist);
    // The node goes to the end whatever its name is; the next rebuildPlaylists() puts it in the
    // order of savedPlaylistNames().
    root(TreeBranch::Playlists)->addChild(node);
    m_tree->setCurrentItem(node);
}

void OrganisationTree::expand(QTreeWidgetItem *item)
{
    // Setting an expanded item to expanded emits no signal, so the handler is called directly.
    // Otherwise drives rebuilt under an open My Computer would stay without their folders.
    if (item->isExpanded())
        expanded(item);
    else
        item->setExpanded(true);
}

void OrganisationTree::expanded(QTreeWidgetItem *item)
{
    if (branchOf(item) != TreeBranch::MyComputer)
        return;
    // One level ahead: each child gets its folders, so that expansion marks
    // show where there is something to expand. A drive's or folder's
    // children are folders of one parent; My Computer's are drives.
    std::optional<ChildFolders> inParent;
    // My Computer has the path "/", but its children are drives mounted anywhere, so they are
    // listed by full path instead of through one parent handle.
    if (kindOf(item) != TreeNodeKind::MyComputer)
        inParent.emplace(pathOf(item));
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem *child = item->child(i);
        // Whatever an earlier expansion loaded goes first, so expanding again shows the folders as
        // they are now and adds none twice.
        dropLookAhead(child);
        const QString path = pathOf(child);
        QList<QTreeWidgetItem *> folders;
        // The name is taken from the stored path, since the item's text may be a converted reading
        // that does not name the folder on disk. With "/media/disc/" expanded, its child
        // "/media/disc/Rock/" is listed as "Rock", and a folder "Live" found there gets the path
        // "/media/disc/Rock/Live/".
        const QStringList names = inParent ? inParent->of(folderName(path)) : listSubfolders(path);
        folders.reserve(names.size());
        for (const QString &name : names) {
            // The node shows the name; the path it stands for is kept apart,
            // as a name that is not UTF-8 is shown in its legacy reading.
            QTreeWidgetItem *folder = makeNode(TreeNodeKind::Folder, readablePath(name), tree_image::Folder);
            folder->setData(0, kPathRole, path + name + u'/');
            folders.append(folder);
        }
        child->addChildren(folders);
    }
    // Drives and My Computer keep their own pictures when they open.
    if (kindOf(item) == TreeNodeKind::Folder)
        setImage(item, tree_image::FolderOpen);
}

void OrganisationTree::dropLookAhead(QTreeWidgetItem *child) const
{
    if (child->isExpanded()) {
        // With signals on, closing the child would run collapsed() for it, which would work
        // through children that are deleted just below. As that handler is held back, the
        // closed-folder picture is set here.
        const QSignalBlocker quiet(m_tree);
        child->setExpanded(false);
    }
    if (kindOf(child) == TreeNodeKind::Folder)
        setImage(child, tree_image::Folder);
    deleteChildren(child);
}

void OrganisationTree::collapsed(QTreeWidgetItem *item)
{
    if (branchOf(item) != TreeBranch::MyComputer)
        return;
    if (kindOf(item) == TreeNodeKind::Folder)
        setImage(item, tree_image::Folder);
    // The look-ahead level goes; the next expansion builds it again.
    if (kindOf(item) != TreeNodeKind::MyComputer)
        for (int i = 0; i < item->childCount(); ++i)
            dropLookAhead(item->child(i));
}

void OrganisationTree::click(QTreeWidgetItem *item)
{
    // The destructor refreshes the count on every way out of click(), also when a command throws.
    struct CountRefresh {
        AppState &state;
        // After work owed to the list, when the click left some.
        ~CountRefresh()
        {
            // The queued function may run after this local object is gone. It therefore captures a
            // reference to the application state itself and not the struct's member through this.
            AppState &s = state;
            s.playlist.work().then([&s] { s.playlist.countRefresh(); });
        }
    } countRefresh{m_state};
    switch (kindOf(item)) {
    case TreeNodeKind::Playlist: loadPlaylist(m_state, item->text(0)); break;
    case TreeNodeKind::PlaylistsRoot:
        m_state.listMode = ListModeAllPlaylists;
        displayAllSavedPlaylists(m_state);
        break;
    case TreeNodeKind::MediaCdsRoot:
        m_state.listMode = ListModeAllMediaCds;
        displayAllMediaCds(m_state);
        break;
    case TreeNodeKind::MediaCd: loadMediaCd(m_state, item->text(0)); break;
    case TreeNodeKind::MyComputer: break;
    case TreeNodeKind::Drive:
    case TreeNodeKind::Folder: {
        const QString path = pathOf(item);
        // The folder becomes the current one before it is read, so it stays current even if
        // filling the list fails.
        setCurrentFolder(m_state, path);
        try {
            fillFileList(m_state, path);
        } catch (...) {
            // The file list keeps what it got.
        }
        break;
    }
    }
}

void OrganisationTree::refresh(QTreeWidgetItem *selected)
{
    if (!selected)
        return;
    // The branch is read before anything is rebuilt. Rebuilding deletes the branch's child items,
    // and selected may be one of them, so it must not be used after this.
    switch (branchOf(selected)) {
    case TreeBranch::MyComputer:
        rebuildDrives();
        expand(root(TreeBranch::MyComputer));
        break;
    case TreeBranch::Playlists:
        rebuildPlaylists();
        root(TreeBranch::Playlists)->setExpanded(true);
        break;
    case TreeBranch::MediaCds:
        // The rebuilt nodes all start as not inserted, and they must be in the state before they
        // are shown.
        rebuildMediaCdNodes(m_state);
        showMediaCdNodes();
        root(TreeBranch::MediaCds)->setExpanded(true);
        // Show the inserted discs at once rather than at the next tick.
        requestMediaCdPoll(m_state);
        break;
    }
}

QString OrganisationTree::hoverText(const QTreeWidgetItem *item) const
{
    if (!item)
        return {};
    switch (kindOf(item)) {
    case TreeNodeKind::PlaylistsRoot: return QStringLiteral("Click to Display All Saved Playlists.");
    case TreeNodeKind::Playlist:
        return QStringLiteral("Click to Display \"") + item->text(0) + QStringLiteral("\" Playlists.");
    case TreeNodeKind::MediaCdsRoot: return QStringLiteral("Click to Display All Media CDs.");
    case TreeNodeKind::MediaCd:
        return QStringLiteral("Click to Display \"") + item->text(0) + QStringLiteral("\" Media.");
    // Drives, folders and My Computer have no hover text.
    default: return {};
    }
}

} // namespace tarvo
