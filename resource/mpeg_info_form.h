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

class mpeg_info_class;

// "MPEG File Info": the tag and the first frame header of an MPEG file.
class TfrmMPEGInfo : public QDialog {
    Q_OBJECT
public:
    explicit TfrmMPEGInfo(mpeg_info_class &analyser, QWidget *parent = nullptr);

    // The file to show, as the program passed it (UTF-8 bytes).
    void setPath(const QByteArray &path) { m_path = path; }

    QLineEdit *txtMPEGFileName;
    QLabel *lblTitle, *lblArtist, *lblAlbum, *lblYear, *lblGenre, *lblComment;
    QLineEdit *txtTitle, *txtArtist, *txtAlbum, *txtYear, *txtGenre, *txtComment;
    QGroupBox *MPEGInfoBox;
    QPlainTextEdit *MPEGInfoString;
    QPushButton *cmdOK;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();

    mpeg_info_class &m_mpeg;
    QByteArray m_path;
};

} // namespace resource
