#pragma once

#include <QObject>
#include <QString>

namespace tarvo {

// Notifications from UI-free commands to whatever shows the state (the main
// window; nothing in tests). Commands change AppState, then emit.
class AppEvents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    // The message line at the bottom of the main window.
    void messageLine(const QString &text);
    // The selection panel's picture and name (AppState::panel).
    void selectionPanelChanged();
    // The current folder (AppState::currentFolder) was set.
    void currentFolderChanged();
    // Saved playlists or media CDs were created, removed or renamed.
    void savedPlaylistsChanged();
    void mediaCdsChanged();
    // The media CD poll changed the texts or pictures of AppState::mediaCdNodes.
    void mediaCdNodesChanged();
    // A saved playlist was created under name: the tree adds and selects it.
    void savedPlaylistAdded(const QString &name);
    // The file list's paths (music_list_class) were refilled.
    void fileListChanged();
    // A condition the program cannot run without: end it.
    void endRequested();
};

} // namespace tarvo
