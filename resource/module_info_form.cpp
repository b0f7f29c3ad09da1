/*
 * Builds a fixed-layout dialog and fills it from an XM or S3M header whenever FormShow runs. The
 * constructor only creates the widgets; FormShow picks a parser by file extension, runs its
 * analyse on m_path, then copies the parsed fields across. Both parser objects are held by
 * reference, so they must outlive the dialog, and showing a file replaces the contents of the
 * parser chosen.
 */
#include "module_info_form.h"

#include "dialog_style.h"
#include "dispatch.h"
#include "module_info.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace resource {

using namespace dialog_style;

TfrmModuleInfo::TfrmModuleInfo(xm_info_class &xm, s3m_info_class &s3m, QWidget *parent)
    : media_info_dialog(parent), m_xm(xm), m_s3m(s3m)
{
    setObjectName(QStringLiteral("frmModuleInfo"));
    setUp(this, QStringLiteral("Module Info Box"), 408, 248, false);
    move(315, 189);

    txtFileName = edit(this, "txtFileName", 6, 6, 397, 21);
    lblTitle = label(this, "lblTitle", QStringLiteral("Title:"), 8, 32);
    txtTitle = edit(this, "txtTitle", 6, 46, 195, 21);
    lblType = label(this, "lblType", QStringLiteral("Type:"), 225, 32);
    txtType = edit(this, "txtType", 223, 46, 179, 21);
    HeaderGroupBox = group(this, "HeaderGroupBox", QStringLiteral(" Header Info "), 6, 80, 395, 129);
    // The parent is the group box, so 8, 16 counts from its corner, not the dialog's.
    module_data_format = memo(HeaderGroupBox, "module_data_format", 8, 16, 379, 103);
    cmdClose = closeButton(this, "cmdClose", QStringLiteral("Close"), 325, 216, 75, 25);
    // No label stands beside this field, so its accessible name is set by hand; the other two
    // edits take theirs from their buddy labels.
    txtFileName->setAccessibleName(QStringLiteral("File"));
    lblTitle->setBuddy(txtTitle);
    lblType->setBuddy(txtType);
}

void TfrmModuleInfo::FormShow()
{
    module_data_format->clear();
    txtFileName->clear();
    txtTitle->clear();
    txtType->clear();
    auto line = [](const char *caption, qint64 value) {
        return QString::fromLatin1(caption) + QString::number(value);
    };
    // With any other extension the fields stay as cleared above.
    const std::string ext = upperExtension(m_path.constData());
    if (ext == ".XM") {
        // A false result still fills the form: after a failed signature or version check the
        // second header block is all zero, so channels, instruments, BPM and speed show 0.
        m_xm.analyse(m_path.constData());
        fill(module_data_format, {line("File Size: ", m_xm.fileSize),
                                  line("Number of Channels: ", m_xm.channels()),
                                  line("Number of Instruments: ", m_xm.instruments()),
                                  line("Beats Per Minute: ", m_xm.defaultBpm()),
                                  line("Song Speed: ", m_xm.defaultTempo())});
        txtFileName->setText(pathText());
        txtTitle->setText(fileText(m_xm.moduleName()));
        txtType->setText(fileText(m_xm.trackerName()));
    } else if (ext == ".S3M") {
        m_s3m.analyse(m_path.constData());
        // The tempo byte here is the beats per minute, whereas XM's defaultTempo is the speed.
        fill(module_data_format, {line("File Size: ", m_s3m.fileSize),
                                  line("Number of Samples: ", m_s3m.instruments()),
                                  line("Beats Per Minute: ", m_s3m.initialTempo()),
                                  line("Song Speed: ", m_s3m.initialSpeed())});
        txtFileName->setText(pathText());
        txtTitle->setText(fileText(m_s3m.songName()));
        txtType->setText(fileText(m_s3m.typeText()));
    }
}

} // namespace resource
