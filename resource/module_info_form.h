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

class xm_info_class;
class s3m_info_class;

// "Module Info Box": the header of an XM or S3M module.
class TfrmModuleInfo : public QDialog {
    Q_OBJECT
public:
    TfrmModuleInfo(xm_info_class &xm, s3m_info_class &s3m, QWidget *parent = nullptr);

    void setPath(const QByteArray &path) { m_path = path; }

    QLineEdit *txtFileName;
    QLabel *lblTitle, *lblType;
    QLineEdit *txtTitle, *txtType;
    QGroupBox *HeaderGroupBox;
    QPlainTextEdit *module_data_format;
    QPushButton *cmdClose;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();

    xm_info_class &m_xm;
    s3m_info_class &m_s3m;
    QByteArray m_path;
};

} // namespace resource
