#include "wave_info_form.h"

#include "dialog_style.h"
#include "wave_info.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace resource {

using namespace dialog_style;

Twav_info_form::Twav_info_form(wave_info_class &analyser, QWidget *parent)
    : media_info_dialog(parent), m_wave(analyser)
{
    setObjectName(QStringLiteral("wav_info_form"));
    setUp(this, QStringLiteral("WAV File Info box"), 265, 201, false);

    txtWavFileName = edit(this, "txtWavFileName", 5, 6, 252, 21);
    lblFileSize = label(this, "lblFileSize", QStringLiteral("File Size:  "), 5, 36);
    txtFileSize = edit(this, "txtFileSize", 55, 32, 114, 21);
    DataFormatBox = group(this, "DataFormatBox", QStringLiteral(" Data Format "), 8, 56, 249, 108);
    wav_data_format = memo(DataFormatBox, "wav_data_format", 9, 17, 232, 82);
    cmdOK = closeButton(this, "cmdOK", QStringLiteral("OK"), 200, 171, 57, 25);
    txtWavFileName->setAccessibleName(QStringLiteral("File"));
    lblFileSize->setBuddy(txtFileSize);
}

void Twav_info_form::FormShow()
{
    m_wave.analyse(m_path.constData());
    // Widening to qint64 lets one helper print the signed duration and the unsigned 16 and 32-bit
    // fields without changing their values.
    auto number = [](qint64 value) { return QString::number(value); };
    fill(wav_data_format,
         {QStringLiteral("Length of Wave File: ") + number(m_wave.duration) + QStringLiteral(" seconds"),
          QStringLiteral("Size of Format: ") + number(m_wave.formatChunkSize),
          QStringLiteral("Format Type: ") + fileText(m_wave.formatName()),
          QStringLiteral("Number of Channels: ") + number(m_wave.channels),
          QStringLiteral("Samplerate: ") + number(m_wave.samplesPerSecond),
          QStringLiteral("Bytes per Second: ") + number(m_wave.bytesPerSecond),
          QStringLiteral("Block Align: ") + number(m_wave.blockAlign)});
    // This is the size field from the RIFF header, not a size asked of the file system.
    txtFileSize->setText(QString::number(int32_t(m_wave.riffSize)));
    txtWavFileName->setText(pathText());
}

} // namespace resource
