/*
 * Checks what the MPEG, wave and module info dialogs show for files built by the fixtures, and how
 * the dialogs are laid out. Each content test writes a file, hands its path to a dialog through
 * showFor, and compares the text of the boxes. The fixture holds the temporary folder and the info
 * objects that the dialogs are built on. Layout tests read titles, sizes and flags straight from a
 * new dialog, mostly without showing it. Expected lines are compared whole, so a change in
 * wording, order or rounding makes a test fail.
 */
#include "media_fixtures.h"
#include "module_info.h"
#include "module_info_form.h"
#include "mpeg_info.h"
#include "mpeg_info_form.h"
#include "wave_info.h"
#include "wave_info_form.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace resource;
using namespace resource::fixtures;

namespace {

// An empty memo gives a list of one empty string, not an empty list.
QStringList lines(const QPlainTextEdit *memo) { return memo->toPlainText().split(QLatin1Char('\n')); }

// Shows the dialog as the library does (without its modal loop) and reads it.
template <typename Dialog>
void showFor(Dialog &dialog, const std::string &path)
{
    // The path is set before the dialog is shown, and waiting events are run afterwards, so the
    // boxes are read only after the dialog has had all three steps to fill them.
    dialog.setPath(QByteArray::fromStdString(path));
    dialog.show();
    QApplication::processEvents();
}

// GoogleTest makes a new fixture for each test, so files and info objects don't carry over.
// Dialogs are locals of the test bodies and therefore go before the info objects they were given.
class InfoDialogs : public ::testing::Test {
protected:
    MediaFolder folder;
    mpeg_info_class mpeg;
    wave_info_class wave;
    xm_info_class xm;
    s3m_info_class s3m;
};

TEST_F(InfoDialogs, MpegDialogListsTheFrameAndTheTag)
{
    Id3Fields tag;
    tag.title = "Title";
    tag.artist = "Artist";
    tag.album = "Album";
    tag.year = "2001";
    tag.comment = "Comment \xe9";
    tag.genre = 17;
    // 4000000 bytes at 128 kbit/s play for 4000000 * 8 / 128000 = 250 s. The size line also counts
    // the 128 bytes of the tag.
    const std::string path = folder.write("song.mp3", mpegFile(0xFFFB9064, 4000000) + id3Tag(tag));
    TfrmMPEGInfo dialog(mpeg);
    showFor(dialog, path);
    EXPECT_EQ(lines(dialog.MPEGInfoString),
              QStringList({"Size: 4000128", "Length: 250 seconds", "MPEG 1.0 Layer 3", "128kbits, 44100hz",
                           "Joint Stereo", "Copyright: No", "Original: Yes"}));
    EXPECT_EQ(dialog.txtMPEGFileName->text(), QString::fromStdString(path));
    EXPECT_EQ(dialog.txtTitle->text(), "Title");
    EXPECT_EQ(dialog.txtArtist->text(), "Artist");
    EXPECT_EQ(dialog.txtAlbum->text(), "Album");
    EXPECT_EQ(dialog.txtYear->text(), "2001");
    // The tag holds the single byte E9, which is not valid UTF-8 by itself. The box must show the
    // character that byte stands for in Latin-1, written here as its two UTF-8 bytes.
    EXPECT_EQ(dialog.txtComment->text(), QString::fromUtf8("Comment \xc3\xa9")) << "tags are Latin-1";
    EXPECT_EQ(dialog.txtGenre->text(), "Rock");
}

TEST_F(InfoDialogs, MpegDialogForOtherFiles)
{
    struct Case {
        const char *what;
        QByteArray bytes;
        QStringList lines;
    };
    const Case cases[] = {
        {"MPEG-2.5 Layer III", mpegFile(0xFFE31864, 8000),
         {"Size: 8000", "Length: 8 seconds", "MPEG 2.5 Layer 3", "8kbits, 8000hz", "Joint Stereo",
          "Copyright: No", "Original: Yes"}},
        {"no valid header", QByteArray(3000, '\x12'),
         {"Size: 3000", "Length: 0 seconds", "MPEG Unknown Layer 0", "0kbits, 0hz", "Stereo", "Copyright: No",
          "Original: No"}},
        {"dual channel, copyright", mpegFile(0xFFFB90AC, 16000),
         {"Size: 16000", "Length: 1 seconds", "MPEG 1.0 Layer 3", "128kbits, 44100hz", "Dual Channel",
          "Copyright: Yes", "Original: Yes"}},
    };
    for (const Case &c : cases) {
        TfrmMPEGInfo dialog(mpeg);
        showFor(dialog, folder.write("case.mp3", c.bytes));
        EXPECT_EQ(lines(dialog.MPEGInfoString), c.lines) << c.what;
        for (QLineEdit *box : {dialog.txtTitle, dialog.txtArtist, dialog.txtAlbum, dialog.txtYear,
                               dialog.txtComment, dialog.txtGenre})
            EXPECT_EQ(box->text(), "") << c.what << ": no tag, empty boxes";
    }

    // A tag without a frame still shows.
    Id3Fields tag;
    // The genre stays 255, which makes the file's last byte 0xFF. No four-byte header fits there,
    // so the file still counts as having no frame.
    tag.title = "Only a tag";
    TfrmMPEGInfo dialog(mpeg);
    showFor(dialog, folder.write("tag.mp3", QByteArray(300, '\x12') + id3Tag(tag)));
    EXPECT_EQ(lines(dialog.MPEGInfoString).at(2), "MPEG Unknown Layer 0");
    EXPECT_EQ(dialog.txtTitle->text(), "Only a tag");
}

// Covers two ways for old lines to stay: the same dialog hidden and shown again, and a second
// dialog that uses the same info object while the first still exists.
TEST_F(InfoDialogs, MpegDialogShownTwiceKeepsNoOldLines)
{
    const std::string path = folder.write("song.mp3", mpegFile(0xFFFB9064, 4000000));
    TfrmMPEGInfo dialog(mpeg);
    showFor(dialog, path);
    const QString first = dialog.MPEGInfoString->toPlainText();
    dialog.hide();
    showFor(dialog, path);
    EXPECT_EQ(dialog.MPEGInfoString->toPlainText(), first);
    TfrmMPEGInfo second(mpeg);
    showFor(second, path);
    EXPECT_EQ(second.MPEGInfoString->toPlainText(), first);
}

TEST_F(InfoDialogs, MpegDialogLooksAsDesigned)
{
    TfrmMPEGInfo dialog(mpeg);
    EXPECT_EQ(dialog.windowTitle(), "MPEG File Info");
    EXPECT_EQ(dialog.size(), QSize(399, 212));
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    // The window type shares its bits with other types, so it is compared as a whole under the
    // mask. Testing for Qt::Tool with & alone would also succeed for a plain dialog.
    EXPECT_EQ((dialog.windowFlags() & Qt::WindowType_Mask), Qt::Tool);
    // pixelSize() is -1 for a font set in points, so this also requires a size in pixels, like the
    // fixed geometry below.
    EXPECT_EQ(dialog.font().pixelSize(), 11);
    EXPECT_EQ(dialog.txtMPEGFileName->geometry(), QRect(6, 6, 387, 21));
    EXPECT_EQ(dialog.txtGenre->geometry(), QRect(143, 126, 104, 21));
    EXPECT_EQ(dialog.MPEGInfoBox->geometry(), QRect(253, 36, 140, 140));
    EXPECT_EQ(dialog.MPEGInfoBox->title(), " MPEG Info ");
    EXPECT_EQ(dialog.MPEGInfoString->parentWidget(), dialog.MPEGInfoBox);
    EXPECT_EQ(dialog.MPEGInfoString->geometry(), QRect(7, 16, 119, 115));
    EXPECT_EQ(dialog.MPEGInfoString->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(dialog.cmdOK->geometry(), QRect(336, 181, 57, 25));
    EXPECT_EQ(dialog.lblAlbum->text(), "Ablum");
    EXPECT_EQ(dialog.lblAlbum->pos(), QPoint(21, 101));
    // Goes through the dialog's children instead of a list of names, so a box added later must be
    // read-only too.
    for (QLineEdit *box : dialog.findChildren<QLineEdit *>())
        EXPECT_TRUE(box->isReadOnly()) << box->objectName().toStdString();
    // The object name has to match the member's name for a lookup by name to work.
    EXPECT_EQ(dialog.findChild<QLineEdit *>("txtComment"), dialog.txtComment);

    // Focus can be checked only on a shown dialog; the ten zero bytes are just a file to open.
    showFor(dialog, folder.write("x.mp3", QByteArray(10, 0)));
    EXPECT_EQ(QApplication::focusWidget(), dialog.cmdOK);
    // click() runs the connected slots before it returns, so no events need to be processed before
    // the next check.
    dialog.cmdOK->click();
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(InfoDialogs, WaveDialogListsTheFormat)
{
    fixtures::WaveFormat adpcm;
    adpcm.formatTag = 2;
    // 176400 bytes of sound at 22311 a second last 7.9 s, and the dialog must show 7: the length
    // is cut, not rounded.
    adpcm.bytesPerSecond = 22311;
    adpcm.blockAlign = 1024;
    // The size column is the RIFF header's size field, not the file's length: 176436 for a file of
    // 176444 bytes, and 0 for the seven bytes that are no wave. 0xFFFFFFFE read as a signed 32-bit
    // number is -2. That case has no data chunk, hence 0 seconds.
    const struct {
        const char *what;
        QByteArray bytes;
        QStringList lines;
        QString size;
    } cases[] = {
        {"PCM", waveFile(fixtures::WaveFormat{}, 176400),
         {"Length of Wave File: 1 seconds", "Size of Format: 16", "Format Type: PCM", "Number of Channels: 2",
          "Samplerate: 44100", "Bytes per Second: 176400", "Block Align: 4"},
         "176436"},
        {"ADPCM", waveFile(adpcm, 176400),
         {"Length of Wave File: 7 seconds", "Size of Format: 16", "Format Type: Microsoft ADPCM",
          "Number of Channels: 2", "Samplerate: 44100", "Bytes per Second: 22311", "Block Align: 1024"},
         "176436"},
        {"RIFF size beyond 2 GB shown signed", riffFile("WAVE", {fmtChunk(fixtures::WaveFormat{})}, 0xFFFFFFFE),
         {"Length of Wave File: 0 seconds", "Size of Format: 16", "Format Type: PCM", "Number of Channels: 2",
          "Samplerate: 44100", "Bytes per Second: 176400", "Block Align: 4"},
         "-2"},
        {"not a wave", QByteArray("nothing"),
         {"Length of Wave File: 0 seconds", "Size of Format: 0", "Format Type: Not Recogonized",
          "Number of Channels: 0", "Samplerate: 0", "Bytes per Second: 0", "Block Align: 0"},
         "0"},
    };
    for (const auto &c : cases) {
        Twav_info_form dialog(wave);
        // The same name is written again for each case, and the new contents replace the old.
        const std::string path = folder.write("case.wav", c.bytes);
        showFor(dialog, path);
        EXPECT_EQ(lines(dialog.wav_data_format), c.lines) << c.what;
        EXPECT_EQ(dialog.txtFileSize->text(), c.size) << c.what;
        EXPECT_EQ(dialog.txtWavFileName->text(), QString::fromStdString(path)) << c.what;
        // shown again: the same seven lines, not fourteen
        dialog.hide();
        showFor(dialog, path);
        EXPECT_EQ(lines(dialog.wav_data_format), c.lines) << c.what;
    }
}

TEST_F(InfoDialogs, WaveDialogLooksAsDesigned)
{
    Twav_info_form dialog(wave);
    EXPECT_EQ(dialog.windowTitle(), "WAV File Info box");
    EXPECT_EQ(dialog.size(), QSize(265, 201));
    // Unlike the MPEG dialog, this one must not stay on top.
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    // The two spaces at the end belong to the expected text.
    EXPECT_EQ(dialog.lblFileSize->text(), "File Size:  ");
    EXPECT_EQ(dialog.DataFormatBox->title(), " Data Format ");
    EXPECT_EQ(dialog.DataFormatBox->geometry(), QRect(8, 56, 249, 108));
    EXPECT_EQ(dialog.wav_data_format->geometry(), QRect(9, 17, 232, 82));
    EXPECT_EQ(dialog.txtFileSize->geometry(), QRect(55, 32, 114, 21));
    EXPECT_EQ(dialog.cmdOK->geometry(), QRect(200, 171, 57, 25));
    EXPECT_TRUE(dialog.txtWavFileName->isReadOnly());
}

TEST_F(InfoDialogs, ModuleDialogShowsXmAndS3mHeaders)
{
    // The upper-case extension checks that the choice of reader ignores case. The file has 336
    // header bytes and 64 trailing ones, which gives the 400 below.
    const std::string xmPath = folder.write("song.XM", xmFile(XmFields{}));
    TfrmModuleInfo xmDialog(xm, s3m);
    showFor(xmDialog, xmPath);
    EXPECT_EQ(lines(xmDialog.module_data_format),
              QStringList({"File Size: 400", "Number of Channels: 8", "Number of Instruments: 12",
                           "Beats Per Minute: 125", "Song Speed: 6"}));
    EXPECT_EQ(xmDialog.txtFileName->text(), QString::fromStdString(xmPath));
    EXPECT_EQ(xmDialog.txtTitle->text(), "My Module");
    EXPECT_EQ(xmDialog.txtType->text(), "FastTracker v2.00");

    S3mFields fields;
    fields.marker = 0;
    const std::string s3mPath = folder.write("song.s3m", s3mFile(fields));
    TfrmModuleInfo s3mDialog(xm, s3m);
    showFor(s3mDialog, s3mPath);
    // The 160 bytes are 96 of header and 64 trailing. For S3M the dialog lists samples and has no
    // line for channels, so there are four lines instead of five.
    EXPECT_EQ(lines(s3mDialog.module_data_format),
              QStringList({"File Size: 160", "Number of Samples: 31", "Beats Per Minute: 125", "Song Speed: 6"}));
    EXPECT_EQ(s3mDialog.txtTitle->text(), "Song Name");
    EXPECT_EQ(s3mDialog.txtType->text(), "ST3 module");

    // What was read is shown even when a check failed.
    XmFields old;
    // 0x0102 instead of the usual 0x0104 is what makes the check fail; the rest of the header is
    // unchanged.
    old.version = 0x0102;
    TfrmModuleInfo oldDialog(xm, s3m);
    showFor(oldDialog, folder.write("old.xm", xmFile(old)));
    EXPECT_EQ(lines(oldDialog.module_data_format).first(), "File Size: 400");
    EXPECT_EQ(oldDialog.txtTitle->text(), "My Module");

    TfrmModuleInfo other(xm, s3m);
    // The contents are a valid XM header, yet nothing may be shown, not even the path: the
    // extension decides, not the bytes.
    showFor(other, folder.write("song.mod", xmFile(XmFields{})));
    EXPECT_EQ(other.module_data_format->toPlainText(), "");
    EXPECT_EQ(other.txtFileName->text(), "");
}

TEST_F(InfoDialogs, ModuleDialogLooksAsDesigned)
{
    TfrmModuleInfo dialog(xm, s3m);
    EXPECT_EQ(dialog.windowTitle(), "Module Info Box");
    EXPECT_EQ(dialog.size(), QSize(408, 248));
    // Here the position is fixed as well as the size. It is read before show(), after which a
    // window manager could move the dialog.
    EXPECT_EQ(dialog.pos(), QPoint(315, 189));
    EXPECT_EQ(dialog.lblTitle->text(), "Title:");
    EXPECT_EQ(dialog.lblType->text(), "Type:");
    EXPECT_EQ(dialog.HeaderGroupBox->title(), " Header Info ");
    EXPECT_EQ(dialog.HeaderGroupBox->geometry(), QRect(6, 80, 395, 129));
    EXPECT_EQ(dialog.module_data_format->geometry(), QRect(8, 16, 379, 103));
    EXPECT_EQ(dialog.cmdClose->text(), "Close");
    EXPECT_EQ(dialog.cmdClose->geometry(), QRect(325, 216, 75, 25));
    EXPECT_EQ(dialog.txtType->geometry(), QRect(223, 46, 179, 21));
}

} // namespace
