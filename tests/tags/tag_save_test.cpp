// Saving through the tag editor's codec into files made and tagged by the
// tools people use: what mutagen and ffprobe read afterwards is the edit, a
// field not edited keeps its full text in every tag, pictures and audio stay
// as they were, and only the seventeen old types carry an ID3v1 tag.
#include "media_tools.h"
#include "support/scripted_prompts.h"
#include "support/small_tmpfs.h"
#include "support/test_folder.h"
#include "tag_fixtures.h"
#include "tags/id3_class.h"
#include "tags/tag_save.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <iostream>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace tarvo;
using namespace tarvo::testing;

namespace {

const QString kJapanese = QString::fromUtf8("\xE5\xA4\x9C\xE6\x98\x8E\xE3\x81\x91\xE3\x81\xAE\xE6\xAD\x8C"); // 夜明けの歌
const QString kAccented = QString::fromUtf8("Zo\xC3\xAB \xC3\x85ngstr\xC3\xB6m"); // Zoë Ångström
const QString kLongAlbum = "An Album Name Longer Than Thirty Characters";

// The record as shown: texts trimmed.
Id3Tag shown(Id3Tag tag)
{
    for (QString *text : {&tag.title, &tag.artist, &tag.album, &tag.year, &tag.comment})
        *text = trimTagText(*text);
    return tag;
}

struct MediaCase {
    const char *name;
    int id3v2Version; // of a file tagged with ID3v2
    bool keepsId3v1;
};

class TagSaveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const QString why = missingMediaTools(); !why.isEmpty())
            GTEST_SKIP() << why.toStdString();
    }

    // A second of audio tagged by mutagen with the texts above and a cover.
    QString made(const QString &name, int id3v2Version = 4)
    {
        const QString path = folder.path() + name;
        EXPECT_EQ(makeTaggedMedia(path, {{"title", kJapanese}, {"artist", kAccented}, {"album", kLongAlbum},
                                         {"date", "2001"}, {"genre", "Rock"}}, id3v2Version),
                  "");
        return path;
    }

    QStringList leftovers() const { return QDir(folder.path()).entryList({".*tarvo-*"}, QDir::Files | QDir::Hidden); }

    TestFolder folder;
    ScriptedPrompts prompts;
    id3_2_class codec{&prompts};
};

TEST_F(TagSaveTest, EditsReachEveryPlayerAndNothingElseChanges)
{
    const MediaCase cases[] = {
        {"song23.mp3", 3, true}, {"song24.mp3", 4, true}, {"song.wav", 3, true},  {"song.wma", 0, true},
        {"song.flac", 0, false}, {"song.ogg", 0, false},  {"song.opus", 0, false}, {"song.m4a", 0, false},
        {"song.wv", 0, false},   {"song.aiff", 4, false},
    };
    for (const MediaCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = made(c.name, c.id3v2Version ? c.id3v2Version : 4);
        const QByteArray audio = audioPayload(path);
        const QJsonObject before = mutagenRead(path);
        ASSERT_EQ(before.value("title").toString(), kJapanese) << QJsonDocument(before).toJson().toStdString();

        // Read in full, whatever the type.
        Id3Tag tag;
        ASSERT_TRUE(codec.read(path, tag));
        EXPECT_EQ(tag, (Id3Tag{kJapanese, kAccented, kLongAlbum, "2001", "", 17}));

        // Only the year edited: the Japanese title and the long album stay whole.
        tag.year = "2024";
        ASSERT_TRUE(codec.save(path, tag, 17, kTagYear));
        QJsonObject after = mutagenRead(path);
        EXPECT_EQ(after.value("title").toString(), kJapanese);
        EXPECT_EQ(after.value("artist").toString(), kAccented);
        EXPECT_EQ(after.value("album").toString(), kLongAlbum);
        EXPECT_TRUE(after.value("date").toString().startsWith("2024")) << after.value("date").toString().toStdString();
        EXPECT_EQ(after.value("pictures"), before.value("pictures"));
        EXPECT_EQ(after.value("id3v2"), before.value("id3v2"));
        EXPECT_EQ(audioPayload(path), audio);
        EXPECT_EQ(QFile(path).size() >= 128 && folder.read(QFileInfo(path).fileName()).right(128).startsWith("TAG"),
                  c.keepsId3v1);
        Id3Tag reread;
        ASSERT_TRUE(codec.read(path, reread));
        EXPECT_EQ(shown(reread), (Id3Tag{kJapanese, kAccented, kLongAlbum, "2024", "", 17}));

        // The title edited: in full in the file's own tag, which players read.
        const QString title = QString::fromUtf8("\xC3\x89" "dith \xE2\x80\x93 \xE6\x96\xB0\xE3\x81\x97\xE3\x81\x84");
        reread.title = title;
        reread.comment = "Fine";
        ASSERT_TRUE(codec.save(path, reread, 32, kTagTitle | kTagComment | kTagGenre));
        after = mutagenRead(path);
        EXPECT_EQ(after.value("title").toString(), title);
        EXPECT_EQ(after.value("album").toString(), kLongAlbum);
        EXPECT_EQ(after.value("genre").toString(), "Classical");
        const QJsonObject probed = ffprobeTags(path);
        EXPECT_EQ(probed.value("title").toString(), title) << QJsonDocument(probed).toJson().toStdString();
        EXPECT_TRUE(probed.value("date").toString().startsWith("2024") ||
                    probed.value("year").toString().startsWith("2024") ||
                    probed.value("wm/year").toString().startsWith("2024"));
        EXPECT_EQ(audioPayload(path), audio);
        EXPECT_EQ(after.value("pictures"), before.value("pictures"));
        ASSERT_TRUE(codec.read(path, reread));
        EXPECT_EQ(shown(reread), (Id3Tag{title, kAccented, kLongAlbum, "2024", "Fine", 32}));
    }
    EXPECT_TRUE(prompts.asked.isEmpty());
    EXPECT_EQ(leftovers(), QStringList());
}

// A WAVE file with a RIFF INFO list as ffmpeg writes it (UTF-8 texts): read in
// full, and an edit of the year keeps the Japanese title there.
TEST_F(TagSaveTest, RiffInfoTextsAreUtf8BothWays)
{
    const QString path = folder.path() + "info.wav";
    ASSERT_EQ(runTagger("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "sine=duration=1", "-metadata", "title=" + kJapanese,
                                   "-metadata", "artist=" + kAccented, "-metadata", "date=2001", path}),
              "");
    const QByteArray audio = audioPayload(path);
    Id3Tag tag;
    ASSERT_TRUE(codec.read(path, tag));
    EXPECT_EQ(tag.title, kJapanese);
    EXPECT_EQ(tag.artist, kAccented);
    tag.year = "2024";
    ASSERT_TRUE(codec.save(path, tag, -1, kTagYear));
    const QJsonObject probed = ffprobeTags(path);
    EXPECT_EQ(probed.value("title").toString(), kJapanese);
    EXPECT_EQ(probed.value("artist").toString(), kAccented);
    EXPECT_EQ(probed.value("date").toString(), "2024");
    EXPECT_EQ(audioPayload(path), audio);
    EXPECT_TRUE(prompts.asked.isEmpty());
}

// An M4A file whose chunk offset table claims two billion entries: TagLib
// would move them one by one for hours. The save is refused and reported.
TEST_F(TagSaveTest, AnMp4FileWithAMadeUpOffsetTableIsNotSaved)
{
    const QString path = made("table.m4a");
    QByteArray bytes = folder.read("table.m4a");
    const qsizetype stco = bytes.indexOf("stco");
    ASSERT_GT(stco, 0);
    bytes.replace(stco + 8, 4, QByteArray("\x7F\xFF\xFF\xFF", 4));
    folder.write("table.m4a", bytes);
    Id3Tag tag;
    ASSERT_TRUE(codec.read(path, tag));
    // A title longer than the free space, so TagLib has to move the audio.
    tag.title = QString(4000, 'x');
    EXPECT_FALSE(codec.save(path, tag, -1, kTagTitle));
    EXPECT_EQ(prompts.messages(), QStringList{"Can't Read from File."});
    EXPECT_TRUE(folder.read("table.m4a") == bytes);
    EXPECT_EQ(leftovers(), QStringList());
}

// The replaced file keeps its mode, owner and extended attributes; a link
// keeps pointing at it.
TEST_F(TagSaveTest, TheSavedFileKeepsItsModeOwnerAndLinks)
{
    const QString path = made("kept.flac");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    if (::geteuid() == 0)
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 12345, 23456), 0);
    const bool attributes = ::setxattr(QFile::encodeName(path).constData(), "user.rating", "5", 1, 0) == 0;
    const QString link = folder.path() + "link.flac";
    ASSERT_TRUE(QFile::link(path, link));
    Id3Tag tag;
    ASSERT_TRUE(codec.read(link, tag));
    tag.title = "Linked";
    ASSERT_TRUE(codec.save(link, tag, 17, kTagTitle));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    if (::geteuid() == 0) {
        EXPECT_EQ(st.st_uid, 12345u);
        EXPECT_EQ(st.st_gid, 23456u);
    }
    EXPECT_EQ(mutagenRead(path).value("title").toString(), "Linked");
    if (attributes) {
        char value[8] = {};
        EXPECT_EQ(::getxattr(QFile::encodeName(path).constData(), "user.rating", value, sizeof value), 1);
        EXPECT_STREQ(value, "5");
    }
    EXPECT_EQ(leftovers(), QStringList());
}

// Audio whose last 128 bytes happen to begin with "TAG", under an ID3v1
// tag: the edit replaces the tag and keeps every byte of the audio.
TEST_F(TagSaveTest, AudioEndingLikeAnId3v1TagIsKept)
{
    const QString path = made("tail.mp3", 3);
    QByteArray bytes = folder.read("tail.mp3");
    ASSERT_GT(bytes.size(), 256);
    bytes.replace(bytes.size() - kId3TagSize, 3, "TAG");
    const QByteArray audioTail = bytes.right(kId3TagSize);
    bytes += encodeId3v1(Id3Tag{"Old", "Band", "", "2001", "", 17}, 17);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();

    Id3Tag tag;
    ASSERT_TRUE(codec.read(path, tag));
    tag.year = "2024";
    ASSERT_TRUE(codec.save(path, tag, 17, kTagYear));
    const QByteArray saved = folder.read("tail.mp3");
    EXPECT_TRUE(saved.right(2 * kId3TagSize).left(kId3TagSize) == audioTail);
    Id3Tag id3v1;
    ASSERT_TRUE(decodeId3v1(saved.right(kId3TagSize), id3v1));
    EXPECT_EQ(trimTagText(id3v1.year), "2024");
    EXPECT_EQ(mutagenRead(path).value("title").toString(), kJapanese);
}

// A name as long as the file system takes: the copy beside it gets a name
// that fits too.
TEST_F(TagSaveTest, AFileWithALongNameIsSaved)
{
    const QString path = made(kJapanese.repeated(16) + ".flac"); // 245 bytes
    Id3Tag tag;
    ASSERT_TRUE(codec.read(path, tag));
    tag.title = "Long";
    ASSERT_TRUE(codec.save(path, tag, 17, kTagTitle));
    EXPECT_EQ(mutagenRead(path).value("title").toString(), "Long");
    EXPECT_EQ(mutagenRead(path).value("album").toString(), kLongAlbum);
    EXPECT_EQ(leftovers(), QStringList());
}

// A full disk, a read-only file system and an immutable file: the save is
// reported in the codec's words and the file keeps every byte.
TEST_F(TagSaveTest, AFailedSaveLosesNothing)
{
    const SmallTmpfs disk(folder.path() + "disk", 2048);
    if (!disk.mounted())
        GTEST_SKIP() << disk.refusal();
    const QString source = made("source.flac");
    const QString mp3Source = made("source.mp3", 3);
    struct Case {
        const char *name;
        const QString &source;
        std::function<bool(const QString &)> breakIt; // false: the case cannot be met here
        std::function<void(const QString &)> mendIt;
    };
    const QByteArray where = QFile::encodeName(folder.path() + "disk");
    auto setImmutable = [](const QString &file, bool on) {
        const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY);
        int flags = 0;
        const bool ok = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                        (flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL,
                         ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
        if (fd >= 0)
            ::close(fd);
        return ok;
    };
    const Case cases[] = {
        {"a full disk", source, [&](const QString &) { disk.fill(); return true; },
         [&](const QString &) { QFile::remove(folder.path() + "disk/filler"); }},
        {"a full disk, MP3", mp3Source, [&](const QString &) { disk.fill(); return true; },
         [&](const QString &) { QFile::remove(folder.path() + "disk/filler"); }},
        {"a read-only file system", source,
         [&](const QString &) { return ::mount(nullptr, where.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0; },
         [&](const QString &) { ::mount(nullptr, where.constData(), nullptr, MS_REMOUNT, nullptr); }},
        {"an immutable file", source, [&](const QString &file) { return setImmutable(file, true); },
         [&](const QString &file) { setImmutable(file, false); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.path() + "disk/song." + QFileInfo(c.source).suffix();
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(c.source, path));
        const QByteArray before = folder.read("disk/song." + QFileInfo(c.source).suffix());
        if (!c.breakIt(path)) {
            c.mendIt(path);
            std::cout << "skipped: " << c.name << " cannot be made here\n";
            continue;
        }
        prompts.asked.clear();
        Id3Tag tag{QString(5000, 'x'), "Band", "", "", "", 255};
        EXPECT_FALSE(codec.save(path, tag, -1, kTagAllFields));
        c.mendIt(path);
        EXPECT_EQ(prompts.messages(), QStringList{"Can't Read from File."});
        EXPECT_TRUE(folder.read("disk/song." + QFileInfo(c.source).suffix()) == before);
        EXPECT_EQ(QDir(folder.path() + "disk").entryList({".*"}, QDir::Files | QDir::Hidden), QStringList());
    }
}

} // namespace
