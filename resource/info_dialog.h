#pragma once

#include <QByteArray>
#include <QDialog>

class QShowEvent;

namespace resource {

// What the three information dialogs share: the path they are given before
// they are shown, and an analysis run each time they are shown.
class media_info_dialog : public QDialog {
    Q_OBJECT
public:
    // The file to show, as the program passed it: UTF-8, or the name's own
    // bytes where they are not UTF-8 (the file is opened with exactly these).
    void setPath(const QByteArray &path) { m_path = path; }
    // The path as shown: a name that is not UTF-8 reads as ISO-8859-1, the
    // legacy encoding such names come in.
    QString pathText() const
    {
        return m_path.isValidUtf8() ? QString::fromUtf8(m_path) : QString::fromLatin1(m_path);
    }

protected:
    explicit media_info_dialog(QWidget *parent) : QDialog(parent) {}
    void showEvent(QShowEvent *event) override;
    // Analyses the path and fills the controls.
    virtual void FormShow() = 0;

    QByteArray m_path;
};

} // namespace resource
