#pragma once

#include <QByteArray>
#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QShowEvent;

namespace resource {

class wave_info_class;

// "WAV File Info box": the RIFF size and the format chunk of a wave file.
class Twav_info_form : public QDialog {
    Q_OBJECT
public:
    explicit Twav_info_form(wave_info_class &analyser, QWidget *parent = nullptr);

    void setPath(const QByteArray &path) { m_path = path; }

    QLineEdit *txtWavFileName;
    QLabel *lblFileSize;
    QLineEdit *txtFileSize;
    QGroupBox *DataFormatBox;
    QPlainTextEdit *wav_data_format;
    QPushButton *cmdOK;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();

    wave_info_class &m_wave;
    QByteArray m_path;
};

} // namespace resource
