/*
 * Builds the MPEG info dialog once and refills it from an analyser each time it is shown. The
 * constructor makes the controls and has the analyser load its genre names; FormShow then analyses
 * the path kept in m_path and copies the resulting record into the boxes. The analyser is held by
 * reference, so it must outlive the dialog.
 */
#include "mpeg_info_form.h"

#include "dialog_style.h"
#include "mpeg_info.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace resource {

using namespace dialog_style;

TfrmMPEGInfo::TfrmMPEGInfo(mpeg_info_class &analyser, QWidget *parent)
    : media_info_dialog(parent), m_mpeg(analyser)
{
    setObjectName(QStringLiteral("frmMPEGInfo"));
    setUp(this, QStringLiteral("MPEG File Info"), 399, 212, true);

    // Positions are fixed, and the right-hand controls share an edge at x = 393: 6 + 387 here, 253
    // + 140 for the group box and 336 + 57 for the button. Move them together.
    txtMPEGFileName = edit(this, "txtMPEGFileName", 6, 6, 387, 21);
    lblTitle = label(this, "lblTitle", QStringLiteral("Title"), 31, 44);
    txtTitle = edit(this, "txtTitle", 57, 42, 190, 21);
    lblArtist = label(this, "lblArtist", QStringLiteral("Artist"), 27, 73);
    txtArtist = edit(this, "txtArtist", 57, 70, 190, 21);
    lblAlbum = label(this, "lblAlbum", QStringLiteral("Ablum"), 21, 101);
    txtAlbum = edit(this, "txtAlbum", 57, 98, 190, 21);
    lblYear = label(this, "lblYear", QStringLiteral("Year"), 27, 129);
    txtYear = edit(this, "txtYear", 57, 126, 41, 21);
    lblGenre = label(this, "lblGenre", QStringLiteral("Genre"), 106, 129);
    txtGenre = edit(this, "txtGenre", 143, 126, 104, 21);
    lblComment = label(this, "lblComment", QStringLiteral("Comment"), 6, 157);
    txtComment = edit(this, "txtComment", 57, 154, 190, 21);
    MPEGInfoBox = group(this, "MPEGInfoBox", QStringLiteral(" MPEG Info "), 253, 36, 140, 140);
    MPEGInfoString = memo(MPEGInfoBox, "MPEGInfoString", 7, 16, 119, 115);
    cmdOK = closeButton(this, "cmdOK", QStringLiteral("OK"), 336, 181, 57, 25);

    // The genre names are needed before the first genre is shown.
    m_mpeg.fillGenreNames();
}

void TfrmMPEGInfo::FormShow()
{
    // The result is not checked: with no file at the path the record comes back empty, so the
    // dialog shows size 0, length 0 and blank tag boxes. This has to run before the reads below.
    m_mpeg.analyse(m_path.constData());
    txtMPEGFileName->setText(pathText());
    // Emptied and refilled on every showing: no line of an earlier file stays.
    fill(MPEGInfoString,
         {QStringLiteral("Size: ") + QString::number(m_mpeg.fileSize),
          QStringLiteral("Length: ") + QString::number(m_mpeg.duration) + QStringLiteral(" seconds"),
          QStringLiteral("MPEG ") + fileText(m_mpeg.versionText()) + QStringLiteral(" Layer ") +
              fileText(m_mpeg.layerText()),
          QString::number(m_mpeg.bitRate) + QStringLiteral("kbits, ") +
              QString::number(m_mpeg.samplingRate) + QStringLiteral("hz"),
          fileText(m_mpeg.channelModeText()),
          QStringLiteral("Copyright: ") + fileText(m_mpeg.copyrightText()),
          QStringLiteral("Original: ") + fileText(m_mpeg.originalText())});

    txtTitle->setText(fileText(m_mpeg.title));
    txtArtist->setText(fileText(m_mpeg.artist));
    txtAlbum->setText(fileText(m_mpeg.album));
    txtYear->setText(fileText(m_mpeg.year));
    txtComment->setText(fileText(m_mpeg.comment));
    // Only genre bytes 0 to 110 have a name. For -1 (no tag) or a byte such as 200 the text is
    // empty, which also clears the genre of the file shown before.
    txtGenre->setText(fileText(m_mpeg.genreName()));
}

} // namespace resource
