/*
 * Drives the saved playlist commands against real files in a temporary Playlists folder: listing,
 * loading, saving, renaming, deleting, importing and converting from the registry. The commands
 * share the current playlist name, the list mode and the shown entries in state, so the order of
 * calls within a test matters, and later steps often build on files left by earlier ones. User
 * input is queued in prompts beforehand, and the questions and messages are read back from there.
 * Results are judged by the bytes on disk as well as by the list, since several rules concern
 * which files must not be touched.
 */
#include "playlist/playlist_expansion.h"
#include "library/saved_playlists.h"
#include "platform/errors.h"
#include "core/registry.h"
#include "playlist/adding.h"

#include "app_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <functional>

using namespace tarvo;
using tarvo::testing::AppFixture;
using tarvo::testing::crlfLines;
using Answer = tarvo::Prompts::Answer;

namespace {

struct Saved : AppFixture, ::testing::Test {
    // Gives the full path with the lower-case extension, so it does not find a playlist stored as
    // .M3U on a file system that tells case apart.
    QString playlistFile(const QString &name) { return state.paths.playlistsFolder + name + ".m3u"; }
    void writePlaylist(const QString &name, const QStringList &lines)
    {
        folder.write("Playlists/" + name + ".m3u", crlfLines(lines));
    }
    // Reads the raw bytes, so the comparisons also cover the CRLF line ends.
    QByteArray bytesOf(const QString &name) { return folder.read("Playlists/" + name + ".m3u"); }
};

TEST_F(Saved, NamesComeFromM3UFilesInAnyCase)
{
    const QString a = media("m/a.mp3"), b = media("m/b.mp3"), c = media("m/c.mp3");
    folder.write("Playlists/Mix.M3U", (a + "\r\n").toUtf8());
    writePlaylist("a", {});
    writePlaylist("zeta", {b});
    // A file that is nothing but the extension has no base name to show; it is listed under its
    // whole name instead.
    folder.write("Playlists/.m3u", (c + "\r\n").toUtf8());
    folder.write("Playlists/notes.txt");
    folder.mkdir("Playlists/folder.m3u");
    // The order ignores case: a comes before Mix, although a plain byte comparison would put the
    // capital M first. The text file and the folder named like a playlist are left out.
    EXPECT_EQ(savedPlaylistNames(state), QStringList({".m3u", "a", "Mix", "zeta"}));

    // Every name listed is a playlist that opens.
    displayAllSavedPlaylists(state);
    // The playlists follow one another in the order of their names. The one called a is empty and
    // adds no row, so it is also missing from the names below.
    EXPECT_EQ(paths(), QStringList({c, a, b}));
    EXPECT_EQ(listNames(), QStringList({".m3u", "Mix", "zeta"}));
    loadPlaylist(state, "Mix");
    EXPECT_EQ(paths(), QStringList({a}));
    loadPlaylist(state, ".m3u");
    EXPECT_EQ(paths(), QStringList({c}));
    EXPECT_EQ(readSavedPlaylist(state, "Mix"), QStringList({a}));
    // The extension's case is looked past, the name's is not.
    EXPECT_THROW(readSavedPlaylist(state, "mix"), TarvoError);
}

// A playlist whose file spells the extension in capitals (as one imported
// from elsewhere does) is the same playlist for every command, and stays one
// file.
TEST_F(Saved, ACapitalExtensionIsTheSamePlaylistForEveryCommand)
{
    const QString a = media("m/a.mp3"), b = media("m/b.mp3");
    const QString mix = folder.write("Playlists/Mix.M3U", (a + "\r\n").toUtf8());
    const auto files = [&] { return QDir(state.paths.playlistsFolder).entryList(QDir::Files, QDir::Name); };

    loadPlaylist(state, "Mix");
    // putEntries adds to the shown list: after the load it holds a, and now a and b, which is what
    // the save writes.
    putEntries({b});
    savePlaylist(state);
    EXPECT_EQ(prompts.messages(), QStringList());
    EXPECT_EQ(folder.read("Playlists/Mix.M3U"), (a + "\r\n" + b + "\r\n").toUtf8());
    EXPECT_EQ(files(), QStringList({"Mix.M3U"}));

    // The list grows to a, b, a and is saved under the same name. Sending row 0 then appends one
    // more a to the file, which gives the four lines a, b, a, a.
    prompts.inputs = {QStringLiteral("Mix")};
    putEntries({a});
    savePlaylistAs(state);
    select({0});
    sendSelectedToPlaylist(state, "Mix");
    EXPECT_EQ(files(), QStringList({"Mix.M3U"}));
    EXPECT_EQ(readSavedPlaylist(state, "Mix"), QStringList({a, b, a, a}));

    // Renaming keeps the file's spelling of the extension; a name taken by a
    // file with another spelling is refused.
    writePlaylist("zeta", {b});
    prompts.inputs = {QStringLiteral("Party")};
    renamePlaylist(state);
    EXPECT_EQ(state.currentPlaylistName, "Party");
    EXPECT_EQ(files(), QStringList({"Party.M3U", "zeta.m3u"}));
    // The name is set directly, without loading; renaming works on the current name and its file,
    // not on the shown entries.
    state.currentPlaylistName = "zeta";
    prompts.inputs = {QStringLiteral("Party")};
    renamePlaylist(state);
    EXPECT_EQ(state.currentPlaylistName, "zeta");
    EXPECT_EQ(files(), QStringList({"Party.M3U", "zeta.m3u"}));
    // Four lines show that the refused rename did not put zeta's single line in place of Party's
    // content.
    EXPECT_EQ(readSavedPlaylist(state, "Party").size(), 4);

    state.currentPlaylistName = "Party";
    prompts.answers = {Answer::Yes};
    deletePlaylist(state, true);
    EXPECT_TRUE(state.currentPlaylistName.isEmpty());
    EXPECT_EQ(files(), QStringList({"zeta.m3u"}));
    EXPECT_FALSE(QFile::exists(mix));

    // New files take the lower-case extension.
    prompts.inputs = {QStringLiteral("Fresh")};
    newPlaylist(state);
    EXPECT_EQ(files(), QStringList({"Fresh.m3u", "zeta.m3u"}));
}

TEST_F(Saved, NewPlaylistMakesTheNameUnique)
{
    writePlaylist("Rock", {});
    writePlaylist("Rock (2)", {});
    // Something has to be in the list, or the check that a new playlist starts empty would prove
    // nothing.
    putEntries({"/m/a.mp3"});
    QSignalSpy added(&state.events, &AppEvents::savedPlaylistAdded);
    // The two inputs are used up in order, one by each newPlaylist call.
    prompts.inputs = {QStringLiteral("Rock"), QStringLiteral("rock")};
    newPlaylist(state);
    // Rock and Rock (2) are both taken, so the first free number is 3.
    EXPECT_EQ(state.currentPlaylistName, "Rock (3)");
    EXPECT_TRUE(QFile::exists(playlistFile("Rock (3)")));
    EXPECT_EQ(bytesOf("Rock (3)"), QByteArray());
    EXPECT_TRUE(paths().isEmpty());
    EXPECT_EQ(state.listMode, ListModeSavedPlaylist);
    ASSERT_EQ(added.count(), 1);
    EXPECT_EQ(prompts.asked[0].text, "Please Enter a New Playlist Name.");

    // With these gone only Rock.m3u is left. The typed rock still counts as taken, as names are
    // compared without regard to case, and the result keeps the typed spelling with the number 2.
    QFile::remove(playlistFile("Rock (2)"));
    QFile::remove(playlistFile("Rock (3)"));
    newPlaylist(state);
    EXPECT_EQ(state.currentPlaylistName, "rock (2)");
}

TEST_F(Saved, NamesThatCannotBeFilesAreRefused)
{
    // Path separators would lead out of the Playlists folder or into a subfolder of it, and the
    // two dot names stand for folders.
    for (const char *bad : {"../escape", "/etc/passwd", "a/b", "..", "."}) {
        prompts.inputs = {QString::fromLatin1(bad)};
        newPlaylist(state);
        EXPECT_TRUE(prompts.messages().last().contains("cannot be used as a playlist name")) << bad;
    }
    prompts.inputs = {QString()};
    newPlaylist(state);
    EXPECT_EQ(prompts.messages().last(), "Nothing was entered.");
    // A missing value is a cancelled dialog, unlike the empty string above, which is an entry and
    // gets a message.
    prompts.inputs = {std::nullopt};
    // Taken before the call, so that exactly one more question means the name prompt alone.
    const int asked = int(prompts.asked.size());
    newPlaylist(state);
    EXPECT_EQ(prompts.asked.size(), asked + 1); // cancelled: no message
    EXPECT_EQ(QDir(state.paths.playlistsFolder).entryList(QDir::Files).size(), 0);
    // The Playlists folder lies directly in the test folder, so ../escape would have ended up
    // here.
    EXPECT_FALSE(QFile::exists(folder.path() + "escape.m3u"));
    EXPECT_TRUE(state.currentPlaylistName.isEmpty());
}

TEST_F(Saved, LoadKeepsEditsOfTheShownPlaylistOnly)
{
    const QString a = media("m/a.mp3"), b = media("m/b.mp3");
    writePlaylist("One", {a});
    // The second path names no existing file; loading leaves it out, so Two shows b alone.
    writePlaylist("Two", {b, "/gone.mp3"});
    loadPlaylist(state, "One");
    EXPECT_EQ(paths(), QStringList({a}));
    EXPECT_EQ(listNames(), QStringList({"One"}));
    // The added entry is only in the list, not in One.m3u. Reading the file again would bring the
    // count back from 2 to 1.
    addEntry(state, b, "");
    loadPlaylist(state, "One");
    EXPECT_EQ(paths().size(), 2); // unsaved edit kept
    // Choosing another playlist replaces the list, the unsaved entry included, and nothing is
    // asked first.
    loadPlaylist(state, "Two");
    EXPECT_EQ(paths(), QStringList({b}));
    EXPECT_EQ(state.currentPlaylistName, "Two");
    EXPECT_EQ(state.panel.kind, SelectionPanel::Playlist);
}

TEST_F(Saved, DeleteThenSaveReportsCantSave)
{
    writePlaylist("Old", {"/m/a.mp3"});
    state.currentPlaylistName = "Old";
    putEntries({"/m/a.mp3"});
    deletePlaylist(state, false);
    EXPECT_TRUE(prompts.asked.isEmpty()); // no playlist node selected
    // Refusing leaves the file; the name in the question is that of the current playlist.
    prompts.answers = {Answer::No};
    deletePlaylist(state, true);
    EXPECT_TRUE(QFile::exists(playlistFile("Old")));
    EXPECT_EQ(prompts.asked.last().text,
              "Are you sure you want to DELETE the currently selected Playlist:  Old ?");
    prompts.answers = {Answer::Yes};
    deletePlaylist(state, true);
    EXPECT_FALSE(QFile::exists(playlistFile("Old")));
    EXPECT_TRUE(paths().isEmpty());
    EXPECT_TRUE(state.currentPlaylistName.isEmpty());
    // Deleting has cleared the current name, so neither the save nor the second delete has a
    // playlist to work on, and each answers with its own message.
    savePlaylist(state);
    EXPECT_EQ(prompts.messages().last(),
              "Can't Save! Please Choose a Playlist to Save or Not in Playlist Mode.");
    deletePlaylist(state, true);
    EXPECT_EQ(prompts.messages().last(), "Please Choose a Playlist to Delete.");
}

TEST_F(Saved, SaveReplacesTheFileAndNamesTheEntries)
{
    writePlaylist("Party", {"/old.mp3"});
    state.currentPlaylistName = "Party";
    // The rows start out under another list's name; saving must rename them to the playlist they
    // now belong to.
    putEntries({"/m/a_b.mp3", "/m/c.wav"}, "Other");
    savePlaylist(state);
    EXPECT_EQ(bytesOf("Party"), QByteArray("/m/a_b.mp3\r\n/m/c.wav\r\n"));
    EXPECT_EQ(listNames(), QStringList({"Party", "Party"}));

    // A write that fails is reported and leaves the old file.
    const QString file = playlistFile("Party");
    // Write permission is taken from the folder and not from the file, which blocks creating,
    // renaming and removing entries in it.
    QFile::setPermissions(state.paths.playlistsFolder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    bool reported = false;
    // The exception is caught here so that the permissions are restored in any case; otherwise the
    // following steps and the removal of the test folder could fail.
    try {
        putEntries({"/m/d.mp3"});
        savePlaylist(state);
    } catch (const TarvoError &e) {
        reported = e.message().startsWith("Unable to write to");
    }
    QFile::setPermissions(state.paths.playlistsFolder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (reported) { // root writes anyway
        EXPECT_EQ(bytesOf("Party"), QByteArray("/m/a_b.mp3\r\n/m/c.wav\r\n"));
    }

    // The current name is still Party, but its file is gone. Saving then refuses rather than
    // creating the file again.
    QFile::remove(file);
    savePlaylist(state);
    EXPECT_EQ(prompts.messages().last(),
              "Can't Save! Please Choose a Playlist to Save or Not in Playlist Mode.");
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(Saved, SaveAsAndRename)
{
    writePlaylist("Existing", {"/x.mp3"});
    putEntries({"/m/a.mp3"});
    // Save As under a taken name replaces that playlist's content, whereas the rename to Taken
    // below is refused and leaves both files alone.
    prompts.inputs = {QStringLiteral("Existing")};
    savePlaylistAs(state);
    EXPECT_EQ(bytesOf("Existing"), QByteArray("/m/a.mp3\r\n"));
    EXPECT_EQ(state.currentPlaylistName, "Existing");

    writePlaylist("Taken", {"/t.mp3"});
    prompts.inputs = {QStringLiteral("Taken")};
    renamePlaylist(state);
    EXPECT_EQ(bytesOf("Taken"), QByteArray("/t.mp3\r\n")); // never overwritten
    EXPECT_EQ(state.currentPlaylistName, "Existing");
    prompts.inputs = {QStringLiteral("Fresh")};
    renamePlaylist(state);
    EXPECT_EQ(state.currentPlaylistName, "Fresh");
    EXPECT_TRUE(QFile::exists(playlistFile("Fresh")));
    EXPECT_FALSE(QFile::exists(playlistFile("Existing")));
}

TEST_F(Saved, DisplayAllAndSendTo)
{
    const QString a = media("m/a.mp3"), b = media("m/b.mp3"), c = media("m/c.mp3");
    writePlaylist("One", {a});
    writePlaylist("Two", {b, c});
    displayAllSavedPlaylists(state);
    EXPECT_EQ(state.listMode, ListModeAllPlaylists);
    EXPECT_EQ(paths(), QStringList({a, b, c}));
    EXPECT_EQ(listNames(), QStringList({"One", "Two", "Two"}));
    EXPECT_FALSE(savePlaylistEnabled(state));

    // Rows 0 and 2 are a and c. They are appended to One, which already holds a, so it becomes a,
    // a, c: duplicates are kept.
    select({0, 2});
    sendSelectedToPlaylist(state, "One");
    EXPECT_EQ(readSavedPlaylist(state, "One"), QStringList({a, a, c}));
    // The shown list is not read again after sending; it keeps its three rows although One has
    // grown.
    EXPECT_EQ(paths().size(), 3);
}

TEST_F(Saved, ImportM3UAndPLS)
{
    const QString source = folder.write("elsewhere/Trip.m3u", "/a.mp3\r\n");
    // Each inner list is the answer to one open dialog, which can return several files; here both
    // dialogs pick the same file.
    prompts.openFileAnswers = {{source}, {source}};
    importM3UPlaylist(state);
    EXPECT_EQ(bytesOf("Trip"), QByteArray("/a.mp3\r\n"));
    folder.write("elsewhere/Trip.m3u", "/changed.mp3\r\n");
    importM3UPlaylist(state);
    EXPECT_EQ(bytesOf("Trip"), QByteArray("/a.mp3\r\n")); // never overwritten

    // Copied under its own name, capitals included; it then loads, and a
    // second file of the same name in another case is not added.
    const QString party = folder.write("elsewhere/Party.M3U", "/p.mp3\r\n");
    const QString trip = folder.write("elsewhere/Trip.M3U", "/other.mp3\r\n");
    prompts.openFileAnswers = {{party}, {trip}};
    importM3UPlaylist(state);
    importM3UPlaylist(state);
    EXPECT_EQ(folder.read("Playlists/Party.M3U"), QByteArray("/p.mp3\r\n"));
    EXPECT_EQ(readSavedPlaylist(state, "Party"), QStringList({"/p.mp3"}));
    // The name Trip is already taken by Trip.m3u, so the file with the capital extension must not
    // be added as a second Trip.
    EXPECT_FALSE(QFile::exists(state.paths.playlistsFolder + "Trip.M3U"));
    EXPECT_EQ(savedPlaylistNames(state), QStringList({"Party", "Trip"}));

    // The source has plain line feeds and a gap at File2. Numbers 1 to 3 are gone through and the
    // paths found are written with CRLF.
    const QString pls = folder.write("elsewhere/My_List.pls",
                                     "[playlist]\nFile1=/a.mp3\nFile3=/c.mp3\nNumberOfEntries=3\n");
    prompts.openFileAnswers = {{pls}};
    importPLSPlaylist(state);
    EXPECT_EQ(bytesOf("My_List"), QByteArray("/a.mp3\r\n/c.mp3\r\n")); // the missing File2 adds nothing
}

TEST_F(Saved, APlaylistsFolderThatCannotBeMadeEndsTheProgram)
{
    // A regular file in the way stops even a program running as root.
    const QString blocker = folder.write("blocker");
    // The folder can fail in two ways: in the first layout its parent is a regular file, in the
    // second a file stands at the very place of the folder.
    const QString layouts[] = {blocker + "/Playlists/", folder.path() + "Playlists/"};
    // The existing folder must go first, or the file of the same name could not be written in its
    // place.
    QDir(state.paths.playlistsFolder).removeRecursively();
    folder.write("Playlists");
    const QString message = "Tarvo was NOT able to create the Playlists directory.";
    const std::function<void()> commands[] = {
        [&] { EXPECT_FALSE(ensurePlaylistsFolder(state)); },
        [&] { EXPECT_EQ(savedPlaylistNames(state), QStringList()); },
        [&] { importM3UPlaylist(state); }, // ends before the open dialog
    };
    for (const QString &layout : layouts) {
        state.paths.playlistsFolder = layout;
        for (size_t i = 0; i < std::size(commands); ++i) {
            prompts.asked.clear();
            // Both the recorded questions and this spy start afresh for each command, so every
            // command has to give one message and one request to end by itself.
            QSignalSpy end(&state.events, &AppEvents::endRequested);
            commands[i]();
            ASSERT_EQ(prompts.asked.size(), 1) << layout.toStdString() << " " << i;
            EXPECT_EQ(prompts.asked[0].text, message);
            EXPECT_EQ(prompts.asked[0].caption, "Tarvo");
            EXPECT_EQ(prompts.asked[0].buttons, Prompts::Buttons::Ok);
            EXPECT_EQ(end.count(), 1);
        }
    }
    EXPECT_TRUE(QFileInfo(blocker).isFile());
}

TEST_F(Saved, ConvertOldRegistryPlaylists)
{
    EXPECT_FALSE(oldPlaylistsExist(state));
    Registry registry(state.registryFile);
    // In the old form a playlist is a key with a Count and its paths under the numbers from 1 to
    // Count, all stored as strings.
    registry.writeString("Software\\Tarvo\\Playlists\\Party", "Count", "2");
    registry.writeString("Software\\Tarvo\\Playlists\\Party", "1", "/p1.mp3");
    registry.writeString("Software\\Tarvo\\Playlists\\Party", "2", "/p2.mp3");
    registry.writeString("Software\\Tarvo\\Playlists\\Work", "Count", "1");
    registry.writeString("Software\\Tarvo\\Playlists\\Work", "1", "/w1.mp3");
    EXPECT_TRUE(oldPlaylistsExist(state));

    prompts.answers = {Answer::Yes, Answer::Yes};
    convertOldPlaylists(state);
    EXPECT_EQ(bytesOf("Party"), QByteArray("/p1.mp3\r\n/p2.mp3\r\n"));
    EXPECT_EQ(bytesOf("Work"), QByteArray("/w1.mp3\r\n"));
    // Converting also removes the old keys; otherwise they would still be found here.
    EXPECT_FALSE(oldPlaylistsExist(state));

    registry.writeString("Software\\Tarvo\\Playlists\\Bad", "Count", "1");
    // The entry is stored as an integer where a string is expected. The conversion throws and must
    // not leave a partly written Bad.m3u behind.
    registry.writeInteger("Software\\Tarvo\\Playlists\\Bad", "1", 5);
    prompts.answers = {Answer::Yes};
    EXPECT_THROW(convertOldPlaylists(state), TarvoError);
    EXPECT_FALSE(QFile::exists(playlistFile("Bad")));
}

TEST_F(Saved, PlaylistsThatIncludeThemselvesStop)
{
    const QString song = media("m/song.mp3");
    // Both files are first created empty just to get their paths, because each list has to name
    // the other and a names itself as well.
    const QString a = folder.write("lists/a.m3u");
    const QString b = folder.write("lists/b.m3u");
    folder.write("lists/a.m3u", (song + "\r\n" + a + "\r\n" + b + "\r\n").toUtf8());
    folder.write("lists/b.m3u", (a + "\r\n" + song + "\r\n").toUtf8());
    addEntry(state, a, "L");
    // a: song, (a stops), b: (a stops), song
    EXPECT_EQ(paths(), QStringList({song, song}));
    // Entries found in a nested playlist take the name given for the outermost one.
    EXPECT_EQ(listNames(), QStringList({"L", "L"}));

    // Inserting: the file's entries stay together from the position on; a
    // rejected first line takes no position.
    putEntries({"/x/0.mp3", "/x/1.mp3", "/x/2.mp3", "/x/3.mp3"});
    const QString c = folder.write("lists/c.m3u", ("#EXTM3U\r\n" + song + "\r\n" + song + "\r\n").toUtf8());
    // Two songs are already in the list, so position 5 is the place of /x/3.mp3. The result 2
    // counts the songs added and not the #EXTM3U line; they take rows 5 and 6 and push /x/3.mp3 to
    // row 7.
    EXPECT_EQ(insertEntry(state, 3 + 2, c, "C"), 2);
    EXPECT_EQ(paths().at(5), song);
    EXPECT_EQ(paths().at(6), song);
    EXPECT_EQ(paths().at(7), "/x/3.mp3");

    // With the contents flag off a playlist file is a file like any other.
    state.settings.addPlaylistContents = false;
    addEntry(state, c, "");
    EXPECT_EQ(paths().last(), c);
}

} // namespace
