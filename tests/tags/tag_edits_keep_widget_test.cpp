// What the user did not change stays, through the editor, as mutagen reads
// it back: described comments, an ID3v1.1 track number, a year that is not a
// number (or the word that it was not written), the ID3v2 version of every
// container, and the fields around a large cover.
#include "media_tools.h"
#include "support/scripted_prompts.h"
#include "support/test_folder.h"
#include "tag_fixtures.h"
#include "core/language_texts.h"
#include "core/virtual_playlist.h"
#include "tags/id3_class.h"
#include "tags/id3_form.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace tarvo;
using namespace tarvo::testing;

namespace {

// Tags or reads what the snippet of Python says, with mutagen.
QString mutagen(const QString &script, const QStringList &arguments)
{
    return runTagger(python(), QStringList{"-c", "import sys, json, mutagen\n" + script} + arguments);
}

QJsonObject mutagenJson(const QString &script, const QString &path)
{
    return runJson(python(), {"-c", "import sys, json, mutagen\n" + script, path});
}

// The ID3v2 tag alone: mutagen would add the ID3v1 tag's fields as frames.
const char *kComments = R"PY(
import os, shutil, tempfile
from mutagen.id3 import ID3
data = open(sys.argv[1], "rb").read()
copy = os.path.join(tempfile.mkdtemp(), os.path.basename(sys.argv[1]))
open(copy, "wb").write(data[:-128] if data[-128:-125] == b"TAG" else data)
f = mutagen.File(copy)
t = f.tags if isinstance(f.tags, ID3) else ID3(copy)
shutil.rmtree(os.path.dirname(copy))
print(json.dumps({"comments": sorted("%s|%s|%s" % (c.desc, c.lang, c.text[0]) for c in t.getall("COMM")),
                  "version": t.version[1], "title": str(t.get("TIT2", ""))}))
)PY";

class TagEditsKeep : public ::testing::Test {
protected:
    TagEditsKeep() { texts.setDefaults(); }

    void SetUp() override
    {
        if (const QString why = missingMediaTools(); !why.isEmpty())
            GTEST_SKIP() << why.toStdString();
    }

    QString made(const QString &name, int id3v2Version = 4)
    {
        const QString path = folder.path() + name;
        EXPECT_EQ(makeTaggedMedia(path, kOldFields, id3v2Version), "");
        return path;
    }

    // Opens the editor on the file, lets edit change the boxes and saves.
    void editAndSave(const QString &path, const std::function<void(TID3Form &)> &edit)
    {
        VirtualPlaylist playlist{&texts};
        appendEntry(playlist, path);
        TID3Form form(playlist, &prompts);
        form.show();
        edit(form);
        ASSERT_TRUE(form.cmdSave->isEnabled());
        form.cmdSave->click();
    }

    TestFolder folder;
    ScriptedPrompts prompts;
    LanguageTexts texts;
};

// Clearing the comment takes the one the editor shows; iTunes' and the old
// ID3v1 comment, which carry descriptions, stay in every ID3v2 container.
TEST_F(TagEditsKeep, ClearingTheCommentKeepsDescribedComments)
{
    const char *addComments = R"PY(
from mutagen.id3 import COMM
f = mutagen.File(sys.argv[1])
t = f.tags
t.add(COMM(encoding=3, lang="eng", desc="iTunNORM", text=" 00000A12 00000B34"))
t.add(COMM(encoding=3, lang="eng", desc="", text="Plain"))
t.add(COMM(encoding=3, lang="XXX", desc="ID3v1 Comment", text="Old one"))
f.save(v2_version=int(sys.argv[2]))
)PY";
    const QStringList described = {" 00000A12 00000B34", "Old one"};
    for (const auto &[name, version] : {std::pair{"song.mp3", 3}, std::pair{"song.tta", 4}, std::pair{"song.wav", 3}}) {
        SCOPED_TRACE(name);
        const QString path = made(name, version);
        ASSERT_EQ(mutagen(addComments, {path, QString::number(version)}), "");
        editAndSave(path, [](TID3Form &form) {
            EXPECT_EQ(form.txtComments->text(), "Plain");
            form.txtComments->clear();
        });
        EXPECT_EQ(mutagenJson(kComments, path).value("comments").toVariant().toStringList(),
                  (QStringList{"ID3v1 Comment|XXX|Old one", "iTunNORM|eng| 00000A12 00000B34"}));

        // With only described comments the editor shows none; one typed goes beside them.
        editAndSave(path, [](TID3Form &form) {
            EXPECT_EQ(form.txtComments->text(), "");
            form.txtComments->setText("New");
        });
        const QJsonObject after = mutagenJson(kComments, path);
        EXPECT_EQ(after.value("comments").toVariant().toStringList(),
                  (QStringList{"ID3v1 Comment|XXX|Old one", "iTunNORM|eng| 00000A12 00000B34", "|XXX|New"}));
        EXPECT_EQ(after.value("version").toInt(), version);
    }
    EXPECT_TRUE(prompts.asked.isEmpty());
}

// The track byte of an ID3v1.1 tag survives every save: of a file whose only
// tag it is, and of one whose own tag is ID3v2 too.
TEST_F(TagEditsKeep, AnId3v11TrackNumberSurvivesEverySave)
{
    RawTag v11{"Title", "Band", "Album", "1999", QByteArray(28, 'c') + QByteArray("\0\x07", 2), 17};
    const char *readTrack = R"PY(
from mutagen.id3 import ID3
print(json.dumps({"track": str(ID3(sys.argv[1]).get("TRCK", ""))}))
)PY";
    const char *readV1 = R"PY(
from mutagen.id3 import ParseID3v1
data = open(sys.argv[1], "rb").read()[-128:]
print(json.dumps({"track": str(ParseID3v1(data).get("TRCK", ""))}))
)PY";
    const QString only = folder.write("only.mp3", mpegFrames(40) + v11.bytes());
    const QString both = made("both.mp3", 3);
    {
        QFile file(both);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(v11.bytes());
    }
    for (const QString &path : {only, both}) {
        SCOPED_TRACE(path.toStdString());
        editAndSave(path, [](TID3Form &form) { form.txtTitle->setText("Changed"); });
        editAndSave(path, [&](TID3Form &form) {
            // Where the ID3v1 tag is all, 28 characters fit beside the track number.
            form.txtComments->setText(QString(40, 'n'));
            EXPECT_EQ(form.txtComments->text().size(), path == only ? 28 : 40);
        });
        EXPECT_EQ(mutagenJson(readV1, path).value("track").toString(), "7");
        Id3Tag id3v1;
        ASSERT_TRUE(decodeId3v1(folder.read(QFileInfo(path).fileName()).right(128), id3v1));
        EXPECT_EQ(id3v1.title.trimmed(), "Changed");
    }
    EXPECT_EQ(mutagenJson(readTrack, only).value("track").toString(), "7");
    EXPECT_TRUE(prompts.asked.isEmpty());
}

// A year that is not a number goes where the tag keeps text; where it keeps
// only numbers the old year stays and the user is told.
TEST_F(TagEditsKeep, AYearThatIsNoNumberIsWrittenOrTheUserIsTold)
{
    const struct {
        const char *name;
        const char *date;   // what mutagen reads afterwards
        const char *refuse; // the tags that took no text, empty when every one did
    } cases[] = {
        {"song.flac", "199?", ""},    {"song.ogg", "199?", ""},         {"song.opus", "199?", ""},
        {"song.wv", "199?", ""},      {"song.m4a", "199?", ""},         {"song.mp3", "2001", "ID3v2"},
        {"song.wma", "2001", "Windows Media"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = made(c.name);
        prompts.asked.clear();
        editAndSave(path, [](TID3Form &form) { form.txtYear->setText("199?"); });
        EXPECT_EQ(mutagenRead(path).value("date").toString(), c.date);
        if (*c.refuse)
            EXPECT_EQ(prompts.messages(), QStringList{yearNotWrittenMessage(path, "199?", {c.refuse})});
        else
            EXPECT_EQ(prompts.messages(), QStringList());
        // The editor shows what the file holds now.
        VirtualPlaylist playlist{&texts};
        appendEntry(playlist, path);
        TID3Form form(playlist, &prompts);
        form.show();
        EXPECT_EQ(form.txtYear->text(), "199?");
    }
    EXPECT_TRUE(yearNotWrittenMessage("/m/s.mp3", "199?", {"ID3v2"})
                    .startsWith("The year \"199?\" is not a number, and the ID3v2 tag of /m/s.mp3 takes only numbers"));
}

// An ID3v2.3 tag stays ID3v2.3 wherever it lies, TTA and FLAC included
// (TagLib alone writes those as ID3v2.4).
TEST_F(TagEditsKeep, AnId3v2TagKeepsItsVersionInEveryContainer)
{
    const char *prependId3v23 = R"PY(
from mutagen.id3 import ID3, TIT2
open(sys.argv[2], "wb").close()
t = ID3(); t.add(TIT2(encoding=1, text="Old")); t.save(sys.argv[2], v2_version=3)
data = open(sys.argv[2], "rb").read() + open(sys.argv[1], "rb").read()
open(sys.argv[1], "wb").write(data)
)PY";
    const QString flac = made("id3.flac");
    ASSERT_EQ(mutagen(prependId3v23, {flac, folder.path() + "tag.id3"}), "");
    for (const auto &[path, version] : {std::pair{made("song3.tta", 3), 3}, std::pair{made("song4.tta", 4), 4},
                                        std::pair{made("song.mp3", 3), 3}, std::pair{made("song.wav", 3), 3},
                                        std::pair{made("song.aiff", 3), 3}, std::pair{flac, 3}}) {
        SCOPED_TRACE(path.toStdString());
        const QByteArray audio = audioPayload(path);
        editAndSave(path, [](TID3Form &form) { form.txtTitle->setText("New title"); });
        const QJsonObject after = mutagenJson(kComments, path);
        EXPECT_EQ(after.value("version").toInt(), version);
        EXPECT_EQ(after.value("title").toString(), "New title");
        EXPECT_EQ(audioPayload(path), audio);
    }
    EXPECT_TRUE(prompts.asked.isEmpty());
}

// A cover of 12 MB in an Ogg comment: the fields before and after it are read.
TEST_F(TagEditsKeep, ALargeCoverHidesNoField)
{
    const char *bigCover = R"PY(
import base64, os
from mutagen.flac import Picture
f = mutagen.File(sys.argv[1])
f.tags.clear()
f.tags["title"] = "Before"
p = Picture(); p.type = 3; p.mime = "image/jpeg"; p.data = os.urandom(12 << 20)
f.tags["metadata_block_picture"] = base64.b64encode(p.write()).decode()
f.tags["artist"] = "After"
f.tags["album"] = "Also after"
f.save()
)PY";
    for (const char *name : {"big.ogg", "big.opus"}) {
        SCOPED_TRACE(name);
        const QString path = folder.path() + name;
        ASSERT_EQ(makeMedia(path), "");
        ASSERT_EQ(mutagen(bigCover, {path}), "");
        Id3Tag tag;
        ASSERT_TRUE(id3_class().read(path, tag));
        EXPECT_EQ(tag.title, "Before");
        EXPECT_EQ(tag.artist, "After");
        EXPECT_EQ(tag.album, "Also after");
    }
}

} // namespace
