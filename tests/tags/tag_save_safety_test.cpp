// A tag save never loses audio and never lets another user in: on a disk
// with room for the copy but not for the grown tag the file keeps every
// byte; a link another user puts in place of the copy is never written
// through; a killed save's copy goes the next time a save meets its folder,
// and nothing else does.
#include "media_tools.h"
#include "support/scripted_prompts.h"
#include "support/small_tmpfs.h"
#include "support/test_folder.h"
#include "tags/audio_digest.h"
#include "tags/id3_class.h"
#include "tags/scratch_copies.h"
#include "tags/tag_fd.h"
#include "tags/tag_save.h"
#include "tags/tag_stream.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <tbytevectorstream.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tarvo;
using namespace tarvo::testing;

namespace {

constexpr uid_t kOtherUser = 65534;

QStringList scratchCopiesIn(const QString &folder)
{
    return QDir(folder).entryList({"*tarvo-*"}, QDir::AllEntries | QDir::Hidden | QDir::System);
}

// Runs work in a child process as another user; true when it succeeded.
bool asAnotherUser(const std::function<bool()> &work)
{
    const pid_t child = ::fork();
    if (child == 0) {
        const bool ok = ::setgid(kOtherUser) == 0 && ::setuid(kOtherUser) == 0 && work();
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class TagSaveSafety : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const QString why = missingMediaTools(); !why.isEmpty())
            GTEST_SKIP() << why.toStdString();
    }

    // A second of audio, tagged by mutagen with a cover of 128 KB.
    QString made(const QString &path)
    {
        EXPECT_EQ(makeTaggedMedia(path, kOldFields), "");
        return path;
    }

    TestFolder folder;
    ScriptedPrompts prompts;
    id3_2_class codec{&prompts};
};

TEST_F(TagSaveSafety, ADiskWithRoomForTheCopyButNotTheGrownTagLosesNothing)
{
    const SmallTmpfs disk(folder.path() + "disk", 2048);
    if (!disk.mounted())
        GTEST_SKIP() << disk.refusal();
    for (const char *name : {"song.flac", "song.opus", "song.ogg", "song.tta", "song.mp3", "song.m4a"}) {
        SCOPED_TRACE(name);
        QFile::remove(folder.path() + "disk/filler");
        const QString path = made(folder.path() + "disk/" + name);
        const QByteArray before = folder.read(QString("disk/") + name);
        // Room for the copy and a page more; the title alone is 64 KB.
        disk.fillLeaving((before.size() + 4095) / 4096 * 4096 + 4096);
        prompts.asked.clear();
        EXPECT_FALSE(codec.save(path, Id3Tag{QString(65536, 'x'), "Band", "", "", "", 255}, -1, kTagTitle));
        EXPECT_EQ(prompts.messages(), QStringList{"Can't Read from File."});
        EXPECT_TRUE(folder.read(QString("disk/") + name) == before);
        EXPECT_EQ(scratchCopiesIn(folder.path() + "disk"), QStringList());
        QFile::remove(path);
    }
}

// Another user who may write the folder swaps the copy for a link to a file
// only root may write, between the copy's making and TagLib's writing: the
// save writes through the copy's descriptor, finds its name taken at the
// end and gives up; the link's target and the file keep every byte.
TEST_F(TagSaveSafety, ALinkSwappedInForTheCopyIsNeverWrittenThrough)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to be a second user";
    const QString shared = folder.mkdir("shared");
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0777), 0);
    // Root's own song, which TagLib would edit as readily.
    TestFolder rootOnly;
    const QString secret = made(rootOnly.path() + "secret.flac");
    ASSERT_EQ(::chmod(QFile::encodeName(secret).constData(), 0600), 0);
    const QByteArray secretBytes = rootOnly.read("secret.flac");
    const QString path = made(shared + "song.flac");
    const QByteArray before = folder.read("shared/song.flac");

    bool swapped = false;
    {
        const TagSaveHookForTesting hook([&](const QByteArray &copy) {
            swapped = asAnotherUser([&] {
                return ::rename(copy.constData(), (copy + ".moved").constData()) == 0 &&
                       ::symlink(QFile::encodeName(secret).constData(), copy.constData()) == 0;
            });
        });
        EXPECT_FALSE(codec.save(path, Id3Tag{"New title", "Band", "", "", "", 255}, -1, kTagTitle));
    }
    ASSERT_TRUE(swapped);
    EXPECT_EQ(prompts.messages(), QStringList{"Can't Read from File."});
    EXPECT_TRUE(rootOnly.read("secret.flac") == secretBytes);
    EXPECT_TRUE(folder.read("shared/song.flac") == before);
    // The link is the other user's; the program leaves it where it is.
    const QStringList left = scratchCopiesIn(shared);
    ASSERT_EQ(left.size(), 2);
    EXPECT_TRUE(QFileInfo(shared + left.first()).isSymLink() || QFileInfo(shared + left.last()).isSymLink());
}

// Whatever changed the audio of the copy (here the test, before TagLib's
// edit), the copy never replaces the file.
TEST_F(TagSaveSafety, ACopyWhoseAudioChangedNeverReplacesTheFile)
{
    for (const char *name : {"song.flac", "song.mp3", "song.m4a", "song.ogg"}) {
        SCOPED_TRACE(name);
        const QString path = made(folder.path() + name);
        const QByteArray before = folder.read(name);
        // In the media data of an MP4 file, the last frames of the others.
        const off_t at = QByteArray(name).endsWith(".m4a") ? before.indexOf("mdat") + 100 : before.size() - 1000;
        const TagSaveHookForTesting hook([&](const QByteArray &copy) {
            TagFd fd(::open(copy.constData(), O_RDWR));
            char byte = 0;
            ASSERT_EQ(::pread(fd.get(), &byte, 1, at), 1);
            byte ^= 0x10;
            ASSERT_EQ(::pwrite(fd.get(), &byte, 1, at), 1);
        });
        prompts.asked.clear();
        EXPECT_FALSE(codec.save(path, Id3Tag{"New", "Band", "", "", "", 255}, -1, kTagTitle));
        EXPECT_EQ(prompts.messages(), QStringList{"Can't Read from File."});
        EXPECT_TRUE(folder.read(name) == before);
    }
    EXPECT_EQ(scratchCopiesIn(folder.path()), QStringList());
}

// An MP4 file whose movie comes before its media data: a tag that grows
// moves the media data and every chunk offset with it, and the save, which
// checks the offsets against where the data now lies, goes through.
TEST_F(TagSaveSafety, AGrownTagBeforeTheMediaDataMovesItAndIsSaved)
{
    const QString path = folder.path() + "faststart.m4a";
    ASSERT_EQ(runTagger("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "sine=duration=1", "-c:a", "aac", "-b:a",
                                   "64k", "-movflags", "+faststart", path}),
              "");
    ASSERT_EQ(mutagenTag(path, kOldFields), "");
    ASSERT_LT(folder.read("faststart.m4a").indexOf("moov"), folder.read("faststart.m4a").indexOf("mdat"));
    const QByteArray audio = audioPayload(path);
    const QString title(20000, 'x');
    ASSERT_TRUE(codec.save(path, Id3Tag{title, "Band", "", "", "", 255}, -1, kTagTitle));
    EXPECT_EQ(mutagenRead(path).value("title").toString(), title);
    EXPECT_EQ(audioPayload(path), audio);
    EXPECT_TRUE(prompts.asked.isEmpty());
}

// A save killed after making its copy leaves it; the next save in that
// folder removes it, and none of the files that only look like one.
TEST_F(TagSaveSafety, AKilledSavesCopyGoesWithTheNextSaveAndNothingElseDoes)
{
    const QString music = folder.mkdir("music");
    const QString song = made(music + "song.flac");
    const QString other = made(music + "other.flac");
    const pid_t child = ::fork();
    if (child == 0) {
        const TagSaveHookForTesting hook([](const QByteArray &) { ::raise(SIGKILL); });
        saveTagEdit(song, Id3Tag{"Killed", "", "", "", "", 255}, -1, kTagTitle);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    const QStringList killed = scratchCopiesIn(music);
    ASSERT_EQ(killed.size(), 1);
    EXPECT_GT(QFileInfo(music + killed.first()).size(), 100000);

    // What looks like a copy but is none of the program's, or is one a save
    // still holds.
    const QStringList strangers = {".notes.tarvo-abc.flac",   "notes.tarvo-abcdef.flac",  ".link.tarvo-abcdef.flac",
                                   ".dir.tarvo-abcdef.flac",   ".busy.tarvo-abcdef.flac",  ".theirs.tarvo-abcdef.flac",
                                   ".mine.tarvo-backup.flac"};
    auto privateFile = [&](const QString &name) {
        const QString path = folder.write("music/" + name, "x");
        ::chmod(QFile::encodeName(path).constData(), 0600);
        return path;
    };
    privateFile(".notes.tarvo-abc.flac");
    privateFile("notes.tarvo-abcdef.flac");
    ASSERT_TRUE(QFile::link(song, music + ".link.tarvo-abcdef.flac"));
    folder.mkdir("music/.dir.tarvo-abcdef.flac");
    TagFd busy(::open(QFile::encodeName(privateFile(".busy.tarvo-abcdef.flac")).constData(), O_RDONLY));
    ASSERT_EQ(::flock(busy.get(), LOCK_EX), 0);
    const QString theirs = privateFile(".theirs.tarvo-abcdef.flac");
    if (::geteuid() == 0)
        ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), kOtherUser, kOtherUser), 0);
    else
        QFile::remove(theirs);
    folder.write("music/.mine.tarvo-backup.flac", "x"); // the user's own, of the usual mode

    ASSERT_TRUE(codec.save(other, Id3Tag{"Saved", "", "", "", "", 255}, -1, kTagTitle));
    QStringList expected = strangers;
    if (::geteuid() != 0)
        expected.removeAll(".theirs.tarvo-abcdef.flac");
    QStringList left = scratchCopiesIn(music);
    std::sort(left.begin(), left.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
    EXPECT_TRUE(QFileInfo::exists(song));
}

// The copy's stream does what TagLib's own streams do, byte for byte, for
// every way TagLib writes (tails longer than the stream's moving buffer
// included), and keeps the failure of a disk that is full.
TEST(CheckedFdStream, WritesAsTagLibsOwnStreamsAndKeepsTheFirstFailure)
{
    TestFolder folder;
    std::mt19937 random(32);
    QByteArray start(3 << 20, '\0');
    for (char &c : start)
        c = char(random());
    const QString path = folder.write("stream.bin", start);
    TagFd fd(::open(QFile::encodeName(path).constData(), O_RDWR));
    CheckedFdStream checked(fd.get(), "stream.bin");
    TagLib::ByteVector reference(start.constData(), unsigned(start.size()));
    TagLib::ByteVectorStream model(reference);
    auto bytes = [&](unsigned size) {
        TagLib::ByteVector v(size, '\0');
        for (unsigned i = 0; i < size; ++i)
            v[i] = char(random());
        return v;
    };
    for (int step = 0; step < 60; ++step) {
        const unsigned long length = static_cast<unsigned long>(model.length());
        const unsigned long at = random() % (length + 1);
        switch (random() % 4) {
        case 0: {
            const TagLib::ByteVector data = bytes(random() % 5000);
            const unsigned long replace = random() % (std::min(length - at, 5000UL) + 1);
            checked.insert(data, at, replace);
            model.insert(data, at, replace);
            break;
        }
        case 1: {
            const unsigned long size = random() % 5000;
            checked.removeBlock(at, size);
            model.removeBlock(at, size);
            break;
        }
        case 2: {
            const TagLib::ByteVector data = bytes(random() % 300);
            checked.seek(long(at));
            model.seek(long(at));
            checked.writeBlock(data);
            model.writeBlock(data);
            break;
        }
        default:
            checked.seek(long(at));
            model.seek(long(at));
            EXPECT_EQ(checked.readBlock(700), model.readBlock(700));
        }
        ASSERT_EQ(checked.length(), model.length()) << step;
    }
    EXPECT_EQ(checked.error(), 0);
    EXPECT_TRUE(folder.read("stream.bin") == QByteArray(model.data()->data(), qsizetype(model.data()->size())));

    const SmallTmpfs disk(folder.path() + "disk", 64);
    if (!disk.mounted())
        GTEST_SKIP() << disk.refusal();
    TagFd small(::open(QFile::encodeName(folder.write("disk/small.bin", QByteArray(8192, 's'))).constData(), O_RDWR));
    CheckedFdStream full(small.get(), "small.bin");
    disk.fill();
    full.insert(TagLib::ByteVector(100000, 'n'), 10, 0);
    EXPECT_EQ(full.error(), ENOSPC);
    full.writeBlock("later");
    EXPECT_EQ(full.error(), ENOSPC);
}

// The digest of a file is that of its audio alone: a file tagged by another
// program (a grown tag, a cover, moved pages and offsets) has the digest of
// the same file untagged, and one byte of audio changed changes it.
TEST_F(TagSaveSafety, TheAudioDigestSeesTheAudioAndNotTheTags)
{
    struct Case {
        const char *name;
        TagFormat format;
        QStringList ffmpeg; // made by ffmpeg with these options instead of makeMedia's
    };
    const Case cases[] = {
        {"a.mp3", TagFormat::Mpeg, {}},       {"a.flac", TagFormat::Flac, {}},   {"a.ogg", TagFormat::Ogg, {}},
        {"a.opus", TagFormat::Ogg, {}},       {"a.m4a", TagFormat::Mp4, {}},     {"a.wma", TagFormat::Asf, {}},
        {"a.wav", TagFormat::Wav, {}},        {"a.aiff", TagFormat::Aiff, {}},   {"a.wv", TagFormat::WavPack, {}},
        {"a.tta", TagFormat::TrueAudio, {}},
        {"faststart.m4a", TagFormat::Mp4, {"-c:a", "aac", "-b:a", "64k", "-movflags", "+faststart"}},
    };
    auto digest = [](const QString &path, TagFormat format) {
        TagFd fd(::open(QFile::encodeName(path).constData(), O_RDONLY));
        struct stat st;
        ::fstat(fd.get(), &st);
        return audioDigest(fd.get(), format, long(st.st_size), true);
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.path() + c.name;
        if (c.ffmpeg.isEmpty())
            ASSERT_EQ(makeMedia(path), "");
        else
            ASSERT_EQ(runTagger("ffmpeg", QStringList{"-v", "error", "-f", "lavfi", "-i", "sine=duration=1",
                                                      "-map_metadata", "-1"} + c.ffmpeg + QStringList{path}),
                      "");
        const std::optional<QByteArray> untagged = digest(path, c.format);
        ASSERT_TRUE(untagged.has_value());

        const QString flipped = folder.path() + "flipped-" + c.name;
        QByteArray bytes = folder.read(c.name);
        bytes[bytes.size() * 2 / 3] = char(bytes[bytes.size() * 2 / 3] ^ 0x01);
        folder.write("flipped-" + QString(c.name), bytes);
        EXPECT_NE(digest(flipped, c.format), untagged);

        ASSERT_EQ(mutagenTag(path, {{"title", QString(3000, 'x')}, {"artist", "Band"}, {"album", "Album"},
                                    {"date", "2001"}, {"genre", "Rock"}}),
                  "");
        EXPECT_EQ(digest(path, c.format), untagged);
    }
}

} // namespace
