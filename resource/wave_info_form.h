#pragma once

#include "info_dialog.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace resource {

class wave_info_class;

// "WAV File Info box": the RIFF size and the format chunk of a wave file.
class Twav_info_form : public media_info_dialog {
    Q_OBJECT
public:
    explicit Twav_info_form(wave_info_class &analyser, QWidget *parent = nullptr);

    QLineEdit *txtWavFileName;
    QLabel *lblFileSize;
    QLineEdit *txtFileSize;
    QGroupBox *DataFormatBox;
    QPlainTextEdit *wav_data_format;
    QPushButton *cmdOK;

private:
    void FormShow() override;

    wave_info_class &m_wave;
};

} // namespace resource
