#include "wave_info_form.h"

#include "dialog_style.h"
#include "wave_info.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>

namespace resource {

using namespace dialog_style;

Twav_info_form::Twav_info_form(wave_info_class &analyser, QWidget *parent)
    : QDialog(parent), m_wave(analyser)
{
    setObjectName(QStringLiteral("wav_info_form"));
    setUp(this, QStringLiteral("WAV File Info box"), 265, 201, false);

    txtWavFileName = edit(this, "txtWavFileName", 5, 6, 252, 21);
    lblFileSize = label(this, "lblFileSize", QStringLiteral("File Size:  "), 5, 36);
    txtFileSize = edit(this, "txtFileSize", 55, 32, 114, 21);
    DataFormatBox = group(this, "DataFormatBox", QStringLiteral(" Data Format "), 8, 56, 249, 108);
    wav_data_format = memo(DataFormatBox, "wav_data_format", 9, 17, 232, 82);
    cmdOK = closeButton(this, "cmdOK", QStringLiteral("OK"), 200, 171, 57, 25);
}

void Twav_info_form::showEvent(QShowEvent *event)
{
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

void Twav_info_form::FormShow()
{
    // The memo starts empty; a dialog shown twice must not keep old lines.
    wav_data_format->clear();
    m_wave.analyse(m_path.constData());

    auto line = [this](const char *caption, qint64 value, const char *unit = "") {
        wav_data_format->appendPlainText(QString::fromLatin1(caption) + QString::number(value) +
                                         QString::fromLatin1(unit));
    };
    line("Length of Wave File: ", m_wave.duration, " seconds");
    line("Size of Format: ", m_wave.formatChunkSize);
    wav_data_format->appendPlainText(QStringLiteral("Format Type: ") + fileText(m_wave.formatName()));
    line("Number of Channels: ", m_wave.channels);
    line("Samplerate: ", m_wave.samplesPerSecond);
    line("Bytes per Second: ", m_wave.bytesPerSecond);
    line("Block Align: ", m_wave.blockAlign);

    txtFileSize->setText(QString::number(int32_t(m_wave.riffSize)));
    txtWavFileName->setText(QString::fromUtf8(m_path));
}

} // namespace resource
