#pragma once

#include "tags/id3_class.h"

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tarvo {

class Prompts;
class VirtualPlaylist;

// The ID3 tag editor: steps through every entry of the virtual playlist (the
// live list, not only the selected rows) and reads or writes one file's tag
// at a time. Unsaved changes are dropped when stepping or closing. The boxes
// hold the tag's texts in full; they are cut to the ID3v1 slots only where
// the ID3v1 tag is all the file has or will have.
class TID3Form : public QDialog {
    Q_OBJECT
public:
    // prompts reports the codec's file errors (not owned; may be null).
    TID3Form(const VirtualPlaylist &playlist, Prompts *prompts, QWidget *parent = nullptr);

    // The language plug-in's texts: id3List positions 0..8 and mainList
    // positions 35..38. Positions a list does not have (empty lists: no
    // plug-in) get the designed captions. Relabelled labels are right-aligned
    // 3 pixels left of the control they name.
    void applyLanguage(const QStringList &id3List = {}, const QStringList &mainList = {});

    // 1-based number of the entry shown, 0 for an empty list.
    int position() const { return m_position; }

    // The show steps; they run whenever the window is shown.
    void FormShow();
    void cmdNextClick();
    void cmdBackClick();
    void cmdSaveClick();

    QLineEdit *txtFilename = nullptr;
    QLabel *CurrentLabel = nullptr;
    QLabel *lblCurrent = nullptr;
    QLabel *TotalLabel = nullptr;
    QLabel *lblTotal = nullptr;
    QLabel *lblTitle = nullptr;
    QLineEdit *txtTitle = nullptr;
    QLabel *lblArtist = nullptr;
    QLineEdit *txtArtist = nullptr;
    QLabel *lblAlbum = nullptr;
    QLineEdit *txtAlbum = nullptr;
    QLabel *lblYear = nullptr;
    QLineEdit *txtYear = nullptr;
    QLabel *lblGenre = nullptr;
    QComboBox *cmbGenre = nullptr;
    QLabel *lblComments = nullptr;
    QLineEdit *txtComments = nullptr;
    QPushButton *cmdNext = nullptr;
    QPushButton *cmdBack = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdExit = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void createControls();
    void loadEntry(int index);
    void setFieldsEnabled(bool enabled);
    void clearFields();
    void showPosition();
    int entryCount() const;

    // The fields changed since the entry was loaded (TagField bits).
    unsigned changedFields() const;

    const VirtualPlaylist &m_playlist;
    id3_2_class m_codec;
    Id3Tag m_loaded;   // the texts and genre index the boxes were loaded with
    int m_position = 0;
    bool m_centred = false;
};

} // namespace tarvo
