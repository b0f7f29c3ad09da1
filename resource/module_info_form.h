#pragma once

#include "info_dialog.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace resource {

class xm_info_class;
class s3m_info_class;

// "Module Info Box": the header of an XM or S3M module.
class TfrmModuleInfo : public media_info_dialog {
    Q_OBJECT
public:
    TfrmModuleInfo(xm_info_class &xm, s3m_info_class &s3m, QWidget *parent = nullptr);

    QLineEdit *txtFileName;
    QLabel *lblTitle, *lblType;
    QLineEdit *txtTitle, *txtType;
    QGroupBox *HeaderGroupBox;
    QPlainTextEdit *module_data_format;
    QPushButton *cmdClose;

private:
    void FormShow() override;

    xm_info_class &m_xm;
    s3m_info_class &m_s3m;
};

} // namespace resource
