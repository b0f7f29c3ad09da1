#include "library/saved_playlists.h"

#include "core/app_state.h"
#include "core/display_name.h"
#include "core/language_texts.h"
#include "core/registry.h"
#include "formats/m3u.h"
#include "formats/pls.h"
#include "library/current_selection.h"
#include "library/list_replacement.h"
#include "library/media_cds.h"
#include "platform/atomic_file.h"
#include "platform/errors.h"
#include "platform/native_file.h"
#include "platform/native_path.h"
#include "platform/prompts.h"
#include "playlist/adding.h"
#include "playlist/entry_batch.h"
#include "playlist/list_loading.h"
#include "playlist/search.h"

#include <memory>
#include <QFile>
#include <QFileInfo>

namespace tarvo {
namespace {

const QString kCaption = QStringLiteral("Tarvo");
const QString kOldStore = QStringLiteral("Software\\Tarvo\\Playlists");

void tell(AppState &state, const QString &text)
{
    state.prompts->messageBox(text, kCaption, Prompts::Buttons::Ok);
}

// A name typed by the user that cannot name a file inside the Playlists
// folder gets a clear message and is not used.
bool acceptableName(AppState &state, const QString &name)
{
    if (playlist_class::isValidName(name))
        return true;
    tell(state, QStringLiteral("\"%1\" cannot be used as a playlist name: a name may not contain "
                               "\"/\" and may not be \".\" or \"..\".")
                    .arg(name));
    return false;
}

// Asks for a name; nullopt when cancelled, empty (after the message) when
// nothing was entered or the name cannot be used.
std::optional<QString> askName(AppState &state, const QString &prompt, const QString &proposed)
{
    const auto answer = state.prompts->inputBox(kCaption, prompt, proposed);
    if (!answer)
        return std::nullopt;
    // Tested before acceptableName, which would also refuse an empty name but with the message
    // about "/" and dots. Callers stop on nullopt and on an empty result alike.
    if (answer->isEmpty()) {
        tell(state, state.lang.text(34));
        return QString();
    }
    if (!acceptableName(state, *answer))
        return QString();
    return *answer;
}

void save(AppState &state, const QString &name, const PathSequence &lines)
{
    playlist_class store = playlistStore(state);
    if (!store.save(name, lines))
        throw TarvoError(QStringLiteral("Unable to write to %1").arg(store.pathOf(name)));
}

} // namespace

void markListSavedAs(AppState &state, const QString &name)
{
    music_list_class &list = state.playlist.list();
    list.missing().rebase(list.entryList());
    list.setAllListNames(name);
    VirtualPlaylist::UpdateGuard guard(state.playlist);
    state.playlist.nameRebuild();
}

playlist_class playlistStore(const AppState &state)
{
    return playlist_class(state.paths.playlistsFolder);
}

// On failure this also asks the application to end, so a caller that gets false should do no
// further work on the folder.
bool ensurePlaylistsFolder(AppState &state)
{
    if (playlistStore(state).ensureDirectory())
        return true;
    // At start-up the language is not loaded yet: the built-in wording then.
    const QString text = state.lang.text(51);
    tell(state, text.isEmpty() ? LanguageTexts::defaultText(51) : text);
    emit state.events.endRequested();
    return false;
}

QStringList savedPlaylistNames(AppState &state)
{
    // An empty result therefore means either no playlists or a folder that could not be made
    // available.
    if (!ensurePlaylistsFolder(state))
        return {};
    return playlistStore(state).listNames();
}

QStringList readSavedPlaylist(const AppState &state, const QString &name)
{
    return playlistStore(state).load(name);
}

ListSource savedPlaylistSource(const AppState &state, const QString &name)
{
    return storedListSource(playlistStore(state), name);
}

ListSource storedListSource(const NamedFileStore &store, const QString &name)
{
    if (!store.isUsableName(name))
        throw TarvoError(QStringLiteral("Cannot open file %1").arg(store.pathOf(name)));
    return listFileSource(store.pathOf(name), name);
}

void loadPlaylist(AppState &state, const QString &name)
{
    if (state.listMode == ListModeSavedPlaylist && name == state.currentPlaylistName)
        return; // the list keeps its unsaved edits
    // Opened first, switched after: a playlist that fails to load leaves the
    // list, the mode and the name as they were, for Save to write back;
    // also when it fails while its files come in in the background.
    ListSource source = savedPlaylistSource(state, name);
    auto replacement = std::make_shared<ListReplacement>(state);
    replacement->keep();
    openListsThenSearch(state, {std::move(source)}, [replacement] { replacement->restore(); });
    state.listMode = ListModeSavedPlaylist;
    setCurrentPlaylist(state, name);
}

void newPlaylist(AppState &state)
{
    const auto answer = askName(state, state.lang.text(46), QStringLiteral("My New Favorite MP3's"));
    if (!answer || answer->isEmpty())
        return;
    const QStringList names = savedPlaylistNames(state);
    QString candidate = *answer;
    // If "Mix" is taken, n becomes 2 and "Mix (2)" is tried, then "Mix (3)". The suffix is added
    // to the original answer, not to the last candidate, so suffixes do not pile up.
    for (int n = 1; containsName(names, candidate);) {
        ++n;
        candidate = *answer + QStringLiteral(" (%1)").arg(n);
    }
    // The empty file first: the node and the panel only name what exists.
    save(state, candidate, {});
    setCurrentPlaylist(state, candidate);
    emit state.events.savedPlaylistAdded(candidate);
    emptyPlaylistAndSnapshot(state);
    state.playlist.countRefresh();
    state.listMode = ListModeSavedPlaylist;
}

void deletePlaylist(AppState &state, bool playlistNodeSelected)
{
    if (!playlistNodeSelected)
        return;
    if (state.currentPlaylistName.isEmpty()) {
        tell(state, state.lang.text(48));
        return;
    }
    const QString question =
        state.lang.text(47) + u' ' + state.currentPlaylistName + QStringLiteral(" ?");
    if (state.prompts->messageBox(question, kCaption, Prompts::Buttons::YesNo) != Prompts::Answer::Yes)
        return;
    // When the file cannot be removed, the list and the current name stay, and no change is
    // announced.
    if (!playlistStore(state).remove(state.currentPlaylistName))
        return;
    emit state.events.savedPlaylistsChanged();
    emptyPlaylistAndSnapshot(state);
    state.playlist.countRefresh();
    // With the name cleared, a later savePlaylist shows its message instead of writing the emptied
    // list to a file.
    setCurrentPlaylist(state, QString());
}

void renamePlaylist(AppState &state)
{
    const QString prompt = state.lang.text(50) + u' ' + state.currentPlaylistName + u'.';
    const auto answer = askName(state, prompt, state.currentPlaylistName);
    if (!answer || answer->isEmpty())
        return;
    // The current name follows only a successful rename; otherwise it still points to the old
    // file. The change is announced in both cases.
    if (playlistStore(state).rename(state.currentPlaylistName, *answer))
        setCurrentPlaylist(state, *answer);
    emit state.events.savedPlaylistsChanged();
}

void savePlaylist(AppState &state)
{
    // A list still coming in may yet fail and bring back the one before,
    // with its name: what is saved, and where, is known only after it.
    state.playlist.settle();
    if (state.listMode == ListModeMediaCd) {
        saveMediaCd(state);
        return;
    }
    if (state.listMode != ListModeSavedPlaylist)
        return;
    const QString name = state.currentPlaylistName;
    // The file must still exist ("Save Playlist As" makes a new one); it is
    // then replaced whole, never removed first.
    if (name.isEmpty() || !playlistStore(state).exists(name)) {
        tell(state, state.lang.text(32));
        return;
    }
    save(state, name, state.playlist.list().pathsToSave());
    markListSavedAs(state, name);
}

void savePlaylistAs(AppState &state)
{
    // A list still coming in may yet fail and bring back the one before,
    // with its name: what is saved, and where, is known only after it.
    state.playlist.settle();
    if (state.listMode == ListModeMediaCd) {
        saveMediaCd(state);
        return;
    }
    if (state.listMode != ListModeSavedPlaylist)
        return;
    const QString prompt = state.lang.text(33) + u' ' + state.currentPlaylistName;
    const auto answer = askName(state, prompt, QStringLiteral("My Favorite MP3's"));
    if (!answer || answer->isEmpty())
        return;
    save(state, *answer, state.playlist.list().pathsToSave());
    setCurrentPlaylist(state, *answer);
    emit state.events.savedPlaylistAdded(*answer);
    markListSavedAs(state, *answer);
}

void displayAllSavedPlaylists(AppState &state)
{
    state.listMode = ListModeAllPlaylists;
    emptyPlaylistAndSnapshot(state);
    const playlist_class store = playlistStore(state);
    const QStringList names = savedPlaylistNames(state);
    // Names the store cannot open are opened as its load would refuse them.
    openNamedListsThenSearch(state, names, [&store](const QString &name) {
        if (!store.isUsableName(name))
            throw TarvoError(QStringLiteral("Cannot open file %1").arg(store.pathOf(name)));
        return store.pathOf(name);
    });
    setCurrentPlaylist(state, QString());
}

void sendSelectedToPlaylist(AppState &state, const QString &name)
{
    const RowSelection &selection = state.playlist.selection();
    if (selection.selectedCount() == 0)
        return;
    QStringList lines = readSavedPlaylist(state, name);
    const music_list_class &list = state.playlist.list();
    for (int row = selection.nextSelected(0); row >= 0 && row < list.count();
         row = selection.nextSelected(row + 1))
        lines.append(list.pathAt(row));
    save(state, name, PathSequence(lines));
}

void importM3UPlaylist(AppState &state)
{
    if (!ensurePlaylistsFolder(state))
        return;
    const QStringList chosen = state.prompts->openFiles(
        state.lang.text(52), QStringLiteral("Playlist File (*.m3u *.M3U);;All Files (*)"));
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return;
    const QString source = chosen.first();
    // Saved playlists are named in UTF-8: a file name that is not UTF-8 is
    // imported under its legacy reading.
    const QString fileName = readablePath(QFileInfo(source).fileName());
    const QString target = state.paths.playlistsFolder + fileName;
    // An existing playlist of that name is never overwritten, nor joined by
    // a second file that differs only in the letter case of its extension.
    const bool listed = fileName.endsWith(QStringLiteral(".m3u"), Qt::CaseInsensitive);
    if (QFileInfo::exists(target) ||
        (listed && playlistStore(state).exists(applyThreeLetterExtensionRule(fileName))))
        return;
    // Copied whole or not at all, and a failure said.
    const std::optional<QByteArray> bytes = readWholeFile(source);
    if (!bytes)
        throw TarvoError(QStringLiteral("Cannot open file %1").arg(readablePath(source)));
    if (!writeFileAtomically(target, *bytes))
        throw TarvoError(QStringLiteral("Unable to write to %1").arg(target));
    emit state.events.savedPlaylistsChanged();
}

void importPLSPlaylist(AppState &state)
{
    const QStringList chosen = state.prompts->openFiles(
        state.lang.text(53), QStringLiteral("Playlist File (*.pls *.PLS);;All Files (*)"));
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return;
    const QString name = applyThreeLetterExtensionRule(readablePath(QFileInfo(chosen.first()).fileName()));
    if (!acceptableName(state, name))
        return;
    save(state, name, readPLSFile(chosen.first()));
    emit state.events.savedPlaylistsChanged();
}

bool oldPlaylistsExist(const AppState &state)
{
    return Registry(state.registryFile).keyExists(kOldStore);
}

void convertOldPlaylists(AppState &state)
{
    if (state.prompts->messageBox(state.lang.text(54), kCaption, Prompts::Buttons::YesNo) !=
        Prompts::Answer::Yes)
        return;
    Registry registry(state.registryFile);
    registry.createKey(kOldStore);
    for (const QString &playlist : registry.subKeyNames(kOldStore)) {
        const QString key = kOldStore + u'\\' + playlist;
        const QStringList values = registry.valueNames(key);
        QStringList lines;
        // Values a, b and c give the lines b and c; a key with one value or none gives an empty
        // playlist.
        for (int i = 1; i < values.size(); ++i) // the first value is not an entry
            lines.append(registry.readString(key, values[i]));
        if (!acceptableName(state, playlist))
            continue;
        save(state, playlist, lines);
    }
    emit state.events.savedPlaylistsChanged();
    // Asked only after the loop: a failed save throws before this point, so the old key is still
    // there for another attempt.
    if (state.prompts->messageBox(state.lang.text(55), kCaption, Prompts::Buttons::YesNo) ==
        Prompts::Answer::Yes)
        registry.deleteKey(kOldStore);
}

bool savePlaylistEnabled(const AppState &state)
{
    // These are the two modes in which savePlaylist acts; in the others it returns at once.
    return state.listMode == ListModeSavedPlaylist || state.listMode == ListModeMediaCd;
}

// Narrower than savePlaylistAs itself, which also passes a media CD on to saveMediaCd.
bool savePlaylistAsEnabled(const AppState &state) { return state.listMode == ListModeSavedPlaylist; }

} // namespace tarvo
