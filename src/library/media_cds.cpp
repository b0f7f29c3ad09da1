#include "library/media_cds.h"

#include "core/app_state.h"
#include "library/current_selection.h"
#include "library/list_replacement.h"
#include "library/media_cd_register.h"
#include "library/medium_walk.h"
#include "library/playlist_class.h"
#include "library/saved_playlists.h"
#include "platform/errors.h"
#include "platform/file_exists.h"
#include "platform/native_file.h"
#include "platform/native_path.h"
#include "platform/prompts.h"
#include "playlist/adding.h"
#include "playlist/entry_batch.h"
#include "playlist/search.h"

#include <memory>
#include <optional>
#include <sys/stat.h>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace tarvo {
namespace {

const QString kCaption = QStringLiteral("Tarvo");
constexpr int kMaxLabelLength = 10;

void tell(AppState &state, const QString &text)
{
    state.prompts->messageBox(text, kCaption, Prompts::Buttons::Ok);
}

// Asks for a media CD name; nullopt when cancelled or when the answer cannot
// be used (after saying why).
std::optional<QString> askName(AppState &state, const QString &prompt, const QString &proposed)
{
    const auto answer = state.prompts->inputBox(kCaption, prompt, proposed);
    if (!answer)
        return std::nullopt;
    if (answer->isEmpty()) {
        tell(state, state.lang.text(34));
        return std::nullopt;
    }
    if (!mp3_cd_class::isValidName(*answer)) {
        tell(state, mp3_cd_class::invalidNameMessage(*answer));
        return std::nullopt;
    }
    return answer;
}

// The device the folder is on now, if it can be looked at.
std::optional<quint64> deviceOf(const QString &folder)
{
    struct stat st;
    if (::stat(nativePath(folder).constData(), &st) != 0)
        return std::nullopt;
    return quint64(st.st_dev);
}

void saveCatalogue(const AppState &state, const QString &name, const QStringList &lines)
{
    const mp3_cd_class store = mediaCdStore(state);
    if (state.mediaCdsDevice && deviceOf(state.paths.mediaCdsFolder) != state.mediaCdsDevice)
        throw TarvoError(QStringLiteral("Unable to write to %1: the drive the Media CDs folder was on is no "
                                        "longer there")
                             .arg(readablePath(store.pathOf(name))));
    if (!store.save(name, lines))
        throw TarvoError(QStringLiteral("Unable to write to %1").arg(store.pathOf(name)));
}


// The catalogue changed: the tree shows its children again, expanded, and
// the poll marks the inserted discs.
void catalogueChanged(AppState &state)
{
    rebuildMediaCdNodes(state);
    emit state.events.mediaCdsChanged();
    requestMediaCdPoll(state);
}

} // namespace

mp3_cd_class mediaCdStore(const AppState &state) { return mp3_cd_class(state.paths.mediaCdsFolder); }

bool ensureMediaCdsFolder(AppState &state)
{
    if (mediaCdStore(state).ensureDirectory()) {
        if (!state.mediaCdsDevice)
            state.mediaCdsDevice = deviceOf(state.paths.mediaCdsFolder);
        return true;
    }
    tell(state, QStringLiteral("Tarvo was NOT able to create the Media CDs directory."));
    emit state.events.endRequested();
    return false;
}

QStringList mediaCdNames(const AppState &state) { return mediaCdStore(state).listNames(); }

// ---- drive helpers

std::optional<Drive> driveOfPath(const QVector<Drive> &drives, const QString &path)
{
    std::optional<Drive> best;
    for (const Drive &drive : drives) {
        if (drive.root.isEmpty() || !(path + u'/').startsWith(drive.root))
            continue;
        if (!best || drive.root.size() > best->root.size())
            best = drive;
    }
    return best;
}

QString driveDesignator(const QString &root) { return root.endsWith(u'/') ? root.chopped(1) : root; }

QString volumeLabel(const QString &root) { return systemVolumes().label(root).left(kMaxLabelLength); }

float volumeSerial(const QString &root)
{
    const std::optional<uint32_t> serial = root.isEmpty() ? std::nullopt : systemVolumes().serial(root);
    return singlePrecision(serial ? double(*serial) : MediaCdRegister::kNoSerial);
}

void rebuildMediaCdNodes(AppState &state)
{
    state.mediaCdNodes.clear();
    for (const QString &name : mediaCdNames(state))
        state.mediaCdNodes.append({name, false});
}

// ---- commands

void addNewMediaCd(AppState &state)
{
    const auto drive = driveOfPath(systemVolumes().drives(), state.currentFolder);
    // Any catalogue drive will do (a stick, a card, an external disk), though
    // the message still speaks of CD-ROMs.
    if (!drive || !drive->catalogue) {
        tell(state, state.lang.text(57));
        return;
    }
    const float serial = volumeSerial(drive->root);
    // The cut may leave a blank at the end, which no name may have.
    auto name = askName(state, state.lang.text(56), volumeLabel(drive->root).trimmed());
    if (!name)
        return;
    // A catalogue of that name is made again, under the spelling it has:
    // the register does not tell names apart by case, so neither do files.
    for (const QString &existing : mediaCdNames(state))
        if (existing.compare(*name, Qt::CaseInsensitive) == 0)
            name = existing;
    // The disc is read first, whole: a walk that fails part way leaves the
    // list, the mode, the name, the catalogue and the register as they were.
    const MediumWalk walk = walkMedium(drive->root, state.settings.enabledTypes);
    if (!walk.complete()) {
        tell(state, mediumWalkMessage(walk));
        return;
    }
    ListReplacement replacement(state);
    {
        VirtualPlaylist::UpdateGuard guard(state.playlist);
        addEntries(state, EntrySources::withListName(walk.files, QString()));
    }
    state.playlist.countRefresh();
    runSearch(state);

    // Catalogue lines leave out the disc's mount point; an entry that a
    // playlist file on the disc brought from elsewhere keeps its whole path.
    const QString designator = driveDesignator(drive->root);
    QStringList lines;
    for (const QString &path : state.playlist.list().paths())
        lines.append(path.startsWith(drive->root) ? path.mid(designator.size()) : path);
    // The catalogue first, then the register: a register never names a
    // catalogue that was not written.
    saveCatalogue(state, *name, lines);
    replacement.keep();
    setCurrentMediaCd(state, *name);
    state.listMode = ListModeMediaCd;
    try {
        // An existing key of that name is overwritten: names are not made unique.
        MediaCdRegister(state.paths.mediaCdIndex).write(*name, serial);
    } catch (...) {
        catalogueChanged(state);
        throw;
    }
    catalogueChanged(state);
}

void loadMediaCd(AppState &state, const QString &name)
{
    // Read first, switch after: a catalogue that fails to load leaves the
    // list, the mode and the name as they were, for Save to write back.
    QStringList lines = mediaCdStore(state).load(name);
    // The first catalogue drive that holds the disc's first file holds the
    // disc, wherever it is mounted now.
    if (!lines.isEmpty()) {
        for (const Drive &drive : systemVolumes().catalogueDrives()) {
            if (drive.root.isEmpty())
                continue;
            const QString designator = driveDesignator(drive.root);
            if (fileExists(designator + lines.first())) {
                for (QString &line : lines)
                    line.prepend(designator);
                break;
            }
        }
    }
    // A disc whose list fails to come in (an M3U in it that cannot be
    // read) leaves the list, the mode and the name as they were.
    auto replacement = std::make_shared<ListReplacement>(state);
    replacement->keep();
    fillThenSearch(state, EntrySources::savedList(std::move(lines), name),
                   [replacement] { replacement->restore(); });
    state.listMode = ListModeMediaCd;
    setCurrentMediaCd(state, name);
}

void displayAllMediaCds(AppState &state)
{
    state.listMode = ListModeAllMediaCds;
    emptyPlaylistAndSnapshot(state);
    mp3_cd_class store = mediaCdStore(state);
    fillWithListsThenSearch(state, store.listNames(),
                            [&store](const QString &name) { return store.load(name); });
    setCurrentMediaCd(state, QString());
}

void saveMediaCd(AppState &state)
{
    // A list still coming in may yet fail and bring back the one before,
    // with its name: what is saved, and where, is known only after it.
    state.playlist.settle();
    const QString name = state.currentMediaCdName;
    if (name.isEmpty() || state.listMode != ListModeMediaCd) {
        tell(state, state.lang.text(60));
        return;
    }
    const QVector<Drive> drives = systemVolumes().drives();
    QStringList lines;
    for (const QString &path : state.playlist.list().pathsToSave()) {
        const auto drive = driveOfPath(drives, path);
        lines.append(drive ? path.mid(driveDesignator(drive->root).size()) : path);
    }
    saveCatalogue(state, name, lines);
    markListSavedAs(state, name);
}

void removeMediaCd(AppState &state, bool mediaCdNodeSelected)
{
    if (!mediaCdNodeSelected)
        return;
    const QString name = state.currentMediaCdName;
    if (name.isEmpty()) {
        tell(state, state.lang.text(59));
        return;
    }
    const QString question = state.lang.text(58) + u' ' + name + u'?';
    if (state.prompts->messageBox(question, kCaption, Prompts::Buttons::YesNo) != Prompts::Answer::Yes)
        return;
    if (!mediaCdStore(state).remove(name))
        return;
    rebuildMediaCdNodes(state);
    emit state.events.mediaCdsChanged();
    setCurrentMediaCd(state, QString());
    showNothingSelected(state);
    MediaCdRegister(state.paths.mediaCdIndex).remove(name);
    requestMediaCdPoll(state);
}

void renameMediaCd(AppState &state)
{
    const QString current = state.currentMediaCdName;
    const QStringList names = mediaCdNames(state);
    QString proposal = current;
    for (int n = 2; containsName(names, proposal); ++n)
        proposal = current + QStringLiteral(" (%1)").arg(n);
    const auto answer = askName(state, state.lang.text(93) + current + u'.', proposal);
    if (!answer)
        return;
    const mp3_cd_class store = mediaCdStore(state);
    // Another catalogue of that name is never replaced. Names match without
    // regard to case, as the register's keys do.
    if (containsName(names, *answer) && answer->compare(current, Qt::CaseInsensitive) != 0) {
        tell(state, QStringLiteral("A Media CD called \"%1\" already exists; \"%2\" keeps its name.")
                        .arg(*answer, current));
        return;
    }
    if (!store.rename(current, *answer))
        return;
    MediaCdRegister(state.paths.mediaCdIndex).move(current, *answer);
    setCurrentMediaCd(state, *answer);
    catalogueChanged(state);
}

namespace {

// Where the entry's file is on the disc of media CD disc, if that disc is in
// a catalogue drive: the catalogue line the path ends with, on each drive.
QString findOnInsertedDisc(AppState &state, const QString &disc, const QString &path,
                           QHash<QString, QStringList> &catalogues)
{
    mp3_cd_class store = mediaCdStore(state);
    if (disc.isEmpty() || !store.exists(disc))
        return {};
    if (!catalogues.contains(disc))
        catalogues.insert(disc, store.load(disc));
    QString line;
    for (const QString &candidate : catalogues.value(disc))
        if (path.endsWith(candidate) && candidate.size() > line.size())
            line = candidate;
    if (line.isEmpty())
        return {};
    for (const Drive &drive : systemVolumes().catalogueDrives()) {
        const QString found = driveDesignator(drive.root) + line;
        if (!drive.root.isEmpty() && fileExists(found))
            return found;
    }
    return {};
}

} // namespace

void sendSelectedToAnotherFolder(AppState &state)
{
    const RowSelection &selection = state.playlist.selection();
    if (selection.selectedCount() == 0) {
        tell(state, state.lang.text(102));
        return;
    }
    QString target = state.prompts->browseFolder(QStringLiteral("Select Folder to Send."));
    if (target.isEmpty())
        return;
    if (!target.endsWith(u'/'))
        target += u'/';
    const music_list_class &list = state.playlist.list();
    QHash<QString, QStringList> catalogues;
    QSet<QString> askedFor; // each disc is asked for once
    QStringList notCopied;
    for (int row = selection.nextSelected(0); row >= 0 && row < list.count(); row = selection.nextSelected(row + 1)) {
        const QString path = list.pathAt(row);
        QString source = path;
        if (!fileExists(source)) {
            const QString disc = list.listNameAt(row);
            source = findOnInsertedDisc(state, disc, path, catalogues);
            if (source.isEmpty() && !askedFor.contains(disc) && mediaCdStore(state).exists(disc)) {
                askedFor.insert(disc);
                const QString ask = QStringLiteral("Please insert the Media CD, Named: ") + disc;
                if (state.prompts->messageBox(ask, kCaption, Prompts::Buttons::OkCancel) != Prompts::Answer::Ok)
                    break;
                source = findOnInsertedDisc(state, disc, path, catalogues);
            }
        }
        const QString copy = target + QFileInfo(source.isEmpty() ? path : source).fileName();
        if (source.isEmpty() || !copyFileNoReplace(source, copy))
            notCopied.append(path);
    }
    if (!notCopied.isEmpty()) {
        constexpr int kShown = 20;
        QString text = QStringLiteral("These files were not copied to %1 (missing, or a file of the same "
                                      "name is already there):")
                           .arg(readablePath(target));
        for (int i = 0; i < notCopied.size() && i < kShown; ++i)
            text += u'\n' + readablePath(notCopied[i]);
        if (notCopied.size() > kShown)
            text += QStringLiteral("\n... and %1 more").arg(notCopied.size() - kShown);
        tell(state, text);
    }
}

} // namespace tarvo
