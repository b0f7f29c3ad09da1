#pragma once

#include "info_dialog.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace resource {

class mpeg_info_class;

// "MPEG File Info": the tag and the first frame header of an MPEG file.
class TfrmMPEGInfo : public media_info_dialog {
    Q_OBJECT
public:
    explicit TfrmMPEGInfo(mpeg_info_class &analyser, QWidget *parent = nullptr);

    QLineEdit *txtMPEGFileName;
    QLabel *lblTitle, *lblArtist, *lblAlbum, *lblYear, *lblGenre, *lblComment;
    QLineEdit *txtTitle, *txtArtist, *txtAlbum, *txtYear, *txtGenre, *txtComment;
    QGroupBox *MPEGInfoBox;
    QPlainTextEdit *MPEGInfoString;
    QPushButton *cmdOK;

private:
    void FormShow() override;

    mpeg_info_class &m_mpeg;
};

} // namespace resource
