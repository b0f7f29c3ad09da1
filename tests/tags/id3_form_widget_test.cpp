// The tag editor, driven as a user would: show, step, type, save.
#include "support/scripted_prompts.h"
#include "tag_fixtures.h"
#include "core/language_texts.h"
#include "core/virtual_playlist.h"
#include "support/test_folder.h"
#include "tags/id3_form.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace tarvo;
using tarvo::testing::appendEntry;
using tarvo::testing::audioBytes;
using tarvo::testing::RawTag;
using tarvo::testing::ScriptedPrompts;
using tarvo::testing::TestFolder;

namespace {

// Drives the tag editor through its own controls and checks the boxes, the buttons and the bytes
// left in the files. A test writes files and playlist entries first and opens the form after that,
// because the form fills its boxes from the playlist entry when it is shown. Edits made in the
// boxes reach the disk only through Save. Whatever the form reports lands in the scripted prompts,
// so an empty list there means that nothing was reported.
void type(QWidget *box, const QString &text)
{
    // The key code is 0 because a line edit inserts the text the event carries; that also lets
    // characters without a key of their own through. sendEvent delivers at once, so the box is up
    // to date when this returns.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &press);
    }
}

class TagEditorTest : public ::testing::Test {
protected:
    // The playlist already holds the address of the texts by now; they are filled here, before a
    // test can open a form.
    TagEditorTest() { texts.setDefaults(); }

    // The tag goes behind the audio because an ID3v1 tag is the last 128 bytes of a file. Without
    // a tag the file ends in plain audio. Entries are numbered in the order of the calls, the
    // first being row 0.
    QString add(const QString &name, const QByteArray &tag = QByteArray())
    {
        const QString path = folder.write(name, audioBytes(700) + tag);
        appendEntry(playlist, path);
        return path;
    }

    // Entries, selection and focus must be set before this call. The caller owns the form and,
    // holding it as a local, destroys it before the playlist and prompts it was built on.
    std::unique_ptr<TID3Form> open()
    {
        auto form = std::make_unique<TID3Form>(playlist, &prompts);
        form->show();
        return form;
    }

    TestFolder folder;
    ScriptedPrompts prompts;
    LanguageTexts texts;
    // Stays below texts: members are built in this order and destroyed in reverse, so the pointer
    // is valid for the playlist's whole life.
    VirtualPlaylist playlist{&texts};
};

TEST_F(TagEditorTest, TheWindow)
{
    auto form = open();
    EXPECT_EQ(form->windowTitle(), "Tarvo - ID3 Tag Editor");
    EXPECT_EQ(form->size(), QSize(378, 198));
    EXPECT_TRUE(form->isModal());
    EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
    // Indexes run from 0 to 110, and the index is also the genre byte in the file: item 60 here is
    // the byte 60 that the save test finds.
    ASSERT_EQ(form->cmbGenre->count(), 111);
    EXPECT_EQ(form->cmbGenre->itemText(60), "Top 40");
    EXPECT_FALSE(form->cmbGenre->isEditable());
    EXPECT_TRUE(form->txtFilename->isReadOnly());
    EXPECT_EQ(form->cmdSave->text(), "&Save");
    EXPECT_EQ(form->cmdNext->text(), "Next -->");
    EXPECT_EQ(form->cmdBack->text(), "<-- Back");
}

TEST_F(TagEditorTest, AnEmptyPlaylistShowsNothingToEdit)
{
    auto form = open();
    // Positions shown to the user count from 1, so 0 is free to mean that there is no entry.
    EXPECT_EQ(form->position(), 0);
    EXPECT_EQ(form->lblCurrent->text(), "0");
    EXPECT_EQ(form->lblTotal->text(), "0");
    for (QWidget *w : std::initializer_list<QWidget *>{form->cmdNext, form->cmdBack, form->txtTitle,
                                                       form->txtArtist, form->txtAlbum, form->txtYear,
                                                       form->txtComments, form->cmbGenre})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_FALSE(form->cmdSave->isEnabled());
    // The handlers are called directly because click() on a disabled button does nothing; they
    // have to cope with an empty list themselves.
    form->cmdNextClick();
    form->cmdBackClick();
    form->cmdSaveClick();
    EXPECT_EQ(form->position(), 0);
    EXPECT_TRUE(prompts.asked.isEmpty());
}

TEST_F(TagEditorTest, StartsAtTheFocusedEntryAndSteps)
{
    add("one.mp3", RawTag{"One", "", "", "", "", 1}.bytes());
    add("two.mp3");
    const QString third = add("three.mp3", RawTag{"Three", "Band", "Album", "2000", "Fine", 17, ' '}.bytes());

    // Both calls are needed: an entry that is focused but not selected is not where the editor
    // starts. Row 2 counts from 0 and becomes position 3.
    playlist.selection().setSelected(2, true);
    playlist.selection().setFocused(2);
    auto form = open();
    EXPECT_EQ(form->position(), 3);
    EXPECT_EQ(form->lblCurrent->text(), "3");
    EXPECT_EQ(form->lblTotal->text(), "3");
    EXPECT_EQ(form->txtFilename->text(), third);
    EXPECT_EQ(form->txtTitle->text(), "Three");
    EXPECT_EQ(form->txtArtist->text(), "Band");
    EXPECT_EQ(form->txtAlbum->text(), "Album");
    EXPECT_EQ(form->txtYear->text(), "2000");
    EXPECT_EQ(form->txtComments->text(), "Fine");
    EXPECT_EQ(form->cmbGenre->currentIndex(), 17);
    // Filling the boxes from the file must not count as an edit.
    EXPECT_FALSE(form->cmdSave->isEnabled());

    form->cmdNextClick(); // at the last entry: nothing
    EXPECT_EQ(form->position(), 3);

    // A change is dropped by stepping; the tagless entry shows empty boxes and no genre.
    type(form->txtTitle, "X");
    EXPECT_TRUE(form->cmdSave->isEnabled());
    form->cmdBackClick();
    EXPECT_EQ(form->position(), 2);
    EXPECT_EQ(form->txtTitle->text(), "");
    // An index of -1 is a combo box without a choice.
    EXPECT_EQ(form->cmbGenre->currentIndex(), -1);
    EXPECT_FALSE(form->cmdSave->isEnabled());
    form->cmdBackClick();
    form->cmdBackClick(); // at the first entry: nothing
    EXPECT_EQ(form->position(), 1);
    EXPECT_EQ(form->txtTitle->text(), "One");
    form->cmdNextClick();
    form->cmdNextClick();
    // Read from the file again after stepping 1, 2, 3; a kept edit would show the typed X here.
    EXPECT_EQ(form->txtTitle->text(), "Three");
    EXPECT_EQ(folder.read("three.mp3").right(128),
              (RawTag{"Three", "Band", "Album", "2000", "Fine", 17, ' '}.bytes()));
}

TEST_F(TagEditorTest, WithoutASelectionStartsAtTheFirstEntry)
{
    add("one.mp3");
    add("two.mp3");
    // If focus alone counted, row 1 would open as position 2.
    playlist.selection().setFocused(1); // focused but not selected
    auto form = open();
    EXPECT_EQ(form->position(), 1);
}

TEST_F(TagEditorTest, SavingATaglessFileAppendsATag)
{
    // The same bytes add() writes, kept for comparing the audio part after the save.
    const QByteArray audio = audioBytes(700);
    add("plain.mp3");
    auto form = open();
    // 45 characters are typed: "Café " is 5 and 40 x follow. The box keeps 30, so 25 x remain, the
    // number expected in the file below.
    type(form->txtTitle, QString::fromLatin1("Caf\xE9 ") + QString(40, 'x'));
    EXPECT_EQ(form->txtTitle->text().size(), 30); // the 31st character is refused
    type(form->txtYear, "19999");
    EXPECT_EQ(form->txtYear->text(), "1999");
    ASSERT_TRUE(form->cmdSave->isEnabled());
    form->cmdSave->click();
    EXPECT_FALSE(form->cmdSave->isEnabled());
    EXPECT_EQ(form->position(), 1);
    // The tag is appended with one Latin-1 byte for the é, unused room filled with spaces, and
    // genre 255 because no genre was chosen.
    EXPECT_EQ(folder.read("plain.mp3"),
              (audio + RawTag{"Caf\xE9 " + QByteArray(25, 'x'), "", "", "1999", "", 255, ' '}.bytes()));

    // Choosing a genre writes its index over the tag now present.
    form->cmbGenre->setCurrentIndex(60);
    EXPECT_TRUE(form->cmdSave->isEnabled());
    form->cmdSaveClick();
    const QByteArray after = folder.read("plain.mp3");
    // The size grows by one tag only, so the second save replaced the first tag instead of adding
    // another behind it. The genre is the tag's last byte and with that the file's.
    EXPECT_EQ(after.size(), audio.size() + 128);
    EXPECT_EQ(uchar(after.back()), 60);
    EXPECT_TRUE(prompts.asked.isEmpty());
}

// A file tagged only with ID3v2 opens with its texts in full, longer than the
// ID3v1 slots; saving writes the changed field into the ID3v2 tag, keeps the
// others whole there and adds the ID3v1 copy the file's type keeps.
TEST_F(TagEditorTest, AFileWithAnId3v2TagOpensInFullAndSavesBothTags)
{
    using tarvo::testing::id3v2Comment;
    using tarvo::testing::id3v2Tag;
    using tarvo::testing::id3v2TextFrame;
    using enum tarvo::testing::Id3v2Text;
    // Four of these characters do not exist in Latin-1. The boxes must show them unchanged, while
    // the ID3v1 copy gets one "?" for each.
    const QString wide = QString::fromUtf8("\xC4\xB2sselmeer \xE2\x80\x93 \xE6\x9D\xB1\xE4\xBA\xAC");
    const QByteArray audio = tarvo::testing::mpegFrames(5);
    // The two spaces before the title are trimmed in the box, and the genre text "(17)" selects
    // index 17.
    const QByteArray before =
        id3v2Tag(3, {id3v2TextFrame(3, "TIT2", Utf16, "  A Title Much Longer Than Four Words"),
                     id3v2TextFrame(3, "TPE1", Utf16, wide),
                     id3v2TextFrame(3, "TALB", Utf16, QString::fromUtf8("Cafe\xCC\x81")), // "e" + combining acute
                     id3v2TextFrame(3, "TYER", Latin1, "2004"), id3v2TextFrame(3, "TCON", Latin1, "(17)"),
                     id3v2Comment(3, Latin1, "Note")}) + audio;
    const QString path = folder.write("v2.mp3", before);
    appendEntry(playlist, path);
    auto form = open();
    EXPECT_EQ(form->txtTitle->text(), "A Title Much Longer Than Four Words");
    EXPECT_EQ(form->txtArtist->text(), wide);
    EXPECT_EQ(form->txtAlbum->text(), QString::fromUtf8("Cafe\xCC\x81"));
    EXPECT_EQ(form->txtYear->text(), "2004");
    EXPECT_EQ(form->txtComments->text(), "Note");
    EXPECT_EQ(form->cmbGenre->currentIndex(), 17);
    EXPECT_FALSE(form->cmdSave->isEnabled());
    // The title has 35 characters and grows to 44, so the limit of 30 seen with a tagless file
    // does not hold here.
    type(form->txtTitle, " and more");
    EXPECT_EQ(form->txtTitle->text(), "A Title Much Longer Than Four Words and more");

    type(form->txtComments, "!");
    form->cmdSave->click();
    EXPECT_TRUE(prompts.asked.isEmpty());
    const QByteArray after = folder.read("v2.mp3");
    EXPECT_TRUE(after.startsWith("ID3\x03"));
    // Cuts out the bytes just before the 128-byte tag at the end, which must be the audio as it
    // was.
    EXPECT_EQ(after.right(128 + audio.size()).left(audio.size()), audio);
    // The title is cut at 30 characters, the last being the space after "Four", which looks like
    // padding. The "e" and its combining accent are joined into the single Latin-1 byte.
    EXPECT_EQ(after.right(128), (RawTag{"A Title Much Longer Than Four", "?sselmeer ? ??", "Caf\xE9", "2004",
                                        "Note!", 17, ' '}.bytes()));

    // A change saved and then undone is saved again, into both tags.
    form->txtComments->setText("Note");
    form->cmdSave->click();
    // The comment starts at byte 97: 3 for "TAG", three texts of 30 and 4 for the year. The fifth
    // byte must be a space, or the old "!" was left behind.
    EXPECT_EQ(folder.read("v2.mp3").right(128).mid(97, 5), "Note ");
    EXPECT_FALSE(folder.read("v2.mp3").contains("Note!")) << "the ID3v2 tag kept the undone change";
    form->txtComments->setText("Note!");
    form->cmdSave->click();

    // Both tags read back whole: the ID3v1 texts are the full ones cut.
    form->FormShow();
    // The form was shown afresh from the file, so these are the saved texts and not what was left
    // in the boxes.
    EXPECT_EQ(form->txtTitle->text(), "A Title Much Longer Than Four Words and more");
    EXPECT_EQ(form->txtArtist->text(), wide);
    EXPECT_EQ(form->txtComments->text(), "Note!");
    EXPECT_EQ(form->cmbGenre->currentIndex(), 17);
}

TEST_F(TagEditorTest, AFailedSaveIsReportedAndCreatesNothing)
{
    const QString path = add("vanishing.mp3");
    auto form = open();
    // Removed only after the form has read it, so the save is the first to miss it.
    QFile::remove(path);
    type(form->txtTitle, "Lost");
    form->cmdSaveClick();
    // Stops the test on any other outcome, as the next line needs a first prompt to look at.
    ASSERT_EQ(prompts.messages(), QStringList{"Can't Read from File."});
    EXPECT_EQ(prompts.asked[0].caption, "File Error");
    EXPECT_FALSE(form->cmdSave->isEnabled());
    // A save that opened the path for writing could have left a new file holding nothing but a
    // tag.
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(TagEditorTest, LanguageTextsRelabelAndRightAlign)
{
    auto form = open();
    QStringList id3List = {"Tarvo - Tagit", "&Tallenna", "&Lopeta", "Tyylilaji:", "Kommentit:",
                           "Seuraava -->", "<-- Edellinen", "Nykyinen:", "Yhteensa:"};
    QStringList mainList;
    // Each text carries its own index, so a label shows which entry it took; artist is 35 and
    // title 36, not the order on the form.
    for (int i = 0; i < 120; ++i)
        mainList.append(QString("main %1").arg(i));
    form->applyLanguage(id3List, mainList);
    EXPECT_EQ(form->windowTitle(), "Tarvo - Tagit");
    EXPECT_EQ(form->cmdSave->text(), "&Tallenna");
    EXPECT_EQ(form->cmdExit->text(), "&Lopeta");
    EXPECT_EQ(form->cmdNext->text(), "Seuraava -->");
    EXPECT_EQ(form->cmdBack->text(), "<-- Edellinen");
    EXPECT_EQ(form->lblTitle->text(), "main 36");
    EXPECT_EQ(form->lblArtist->text(), "main 35");
    EXPECT_EQ(form->lblAlbum->text(), "main 37");
    EXPECT_EQ(form->lblYear->text(), "main 38");
    const std::pair<QLabel *, QWidget *> aligned[] = {
        {form->lblGenre, form->cmbGenre},     {form->lblComments, form->txtComments},
        {form->CurrentLabel, form->lblCurrent}, {form->TotalLabel, form->lblTotal},
        {form->lblTitle, form->txtTitle},     {form->lblArtist, form->txtArtist},
        {form->lblAlbum, form->txtAlbum},     {form->lblYear, form->txtYear},
    };
    for (const auto &[label, anchor] : aligned) {
        // QRect::right() is the last pixel inside, hence the + 1. With a box at x 100 the label
        // ends at 97, leaving a gap of 3.
        EXPECT_EQ(label->geometry().right() + 1, anchor->x() - 3) << label->objectName().toStdString();
        // The label must widen with a longer text, not clip it.
        EXPECT_GE(label->width(), label->sizeHint().width());
    }
    EXPECT_EQ(form->lblGenre->text(), "Tyylilaji:");
    EXPECT_EQ(form->TotalLabel->text(), "Yhteensa:");

    // Without the plug-in's lists the designed captions come back.
    form->applyLanguage();
    EXPECT_EQ(form->lblTitle->text(), "Title:");
    EXPECT_EQ(form->windowTitle(), "Tarvo - ID3 Tag Editor");
}

TEST_F(TagEditorTest, ExitCloses)
{
    add("one.mp3");
    auto form = open();
    // Without this the check after the click would also pass for a form that never showed.
    ASSERT_TRUE(form->isVisible());
    form->cmdExit->click();
    EXPECT_FALSE(form->isVisible());
}

} // namespace
