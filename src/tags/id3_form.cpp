/*
 * Shows and edits the tags of the playlist's files one at a time. Showing the window picks a
 * starting row, and Next and Back step from it; each goes through loadEntry, which fills the boxes
 * and keeps what they then hold in m_loaded. Saving compares the boxes with m_loaded, so the codec
 * learns which fields were edited. Filling a box sends the same signal as typing, which enables
 * Save, so each path that loads must disable Save afterwards.
 */
#include "tags/id3_form.h"

#include "core/virtual_playlist.h"
#include "mainwindow/place.h"
#include "mainwindow/text_room.h"
#include "platform/native_path.h"
#include "tags/tag_save.h"
#include "tags/tag_types.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace tarvo {
namespace {

constexpr int kLabelGap = 3;
constexpr int kLabelMargin = 4; // at least this left of a label
// The boxes' limit where the file's own tag takes the texts in full.
constexpr int kFullTextLength = 1000;

QLineEdit *textBox(QWidget *parent, const char *name, int x, int y, int w, int maxLength)
{
    auto *box = place<QLineEdit>(parent, name, x, y, w, 20);
    box->setMaxLength(maxLength);
    return box;
}

// Sets a label's caption and puts its right edge kLabelGap pixels left of
// the control it names, centred on that control's height.
void setLabel(QLabel *label, const QString &caption, const QWidget *anchor)
{
    label->setText(caption);
    label->adjustSize();
    label->move(anchor->x() - kLabelGap - label->width(),
                anchor->y() + (anchor->height() - label->height()) / 2);
}

// A language list may be short or empty: a position it lacks gives the built-in caption, while an
// empty entry in it is used as it is.
QString textAt(const QStringList &list, int position, const char *designed)
{
    return position < list.size() ? list.at(position) : QString::fromLatin1(designed);
}

} // namespace

TID3Form::TID3Form(const VirtualPlaylist &playlist, Prompts *prompts, QWidget *parent)
    : QDialog(parent), m_playlist(playlist), m_codec(prompts)
{
    setObjectName(QStringLiteral("ID3Form"));
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);
    setFixedSize(378, 198);
    createControls();

    // 1. the genre table, item index = genre index
    cmbGenre->addItems(m_codec.genres());
    // 2. the designed captions until a language plug-in gives others
    applyLanguage();

    connect(cmdNext, &QPushButton::clicked, this, &TID3Form::cmdNextClick);
    connect(cmdBack, &QPushButton::clicked, this, &TID3Form::cmdBackClick);
    connect(cmdSave, &QPushButton::clicked, this, &TID3Form::cmdSaveClick);
    connect(cmdExit, &QPushButton::clicked, this, &TID3Form::reject);
    // Connected after the genre list is filled, as the first item added changes the index and
    // would already enable Save.
    auto edited = [this] { cmdSave->setEnabled(true); };
    for (QLineEdit *box : {txtTitle, txtArtist, txtAlbum, txtYear, txtComments})
        connect(box, &QLineEdit::textChanged, this, edited);
    connect(cmbGenre, &QComboBox::currentIndexChanged, this, edited);
}

void TID3Form::createControls()
{
    setFont(followingFont(QStringLiteral("MS Sans Serif")));

    txtFilename = place<QLineEdit>(this, "txtFilename", 8, 8, 362, 20);
    txtFilename->setReadOnly(true);

    // The limits of the title, artist, album and comment boxes hold only until loadEntry sets them
    // for each file; the year's stays at 4.
    txtTitle = textBox(this, "txtTitle", 71, 36, 190, kId3TextWidth);
    txtArtist = textBox(this, "txtArtist", 71, 60, 190, kId3TextWidth);
    txtAlbum = textBox(this, "txtAlbum", 71, 84, 190, kId3TextWidth);
    txtYear = textBox(this, "txtYear", 71, 108, 40, kId3YearWidth);
    cmbGenre = place<QComboBox>(this, "cmbGenre", 156, 108, 105, 20);
    cmbGenre->setEditable(false);
    txtComments = textBox(this, "txtComments", 71, 132, 190, kId3TextWidth);

    lblCurrent = place<QLabel>(this, "lblCurrent", 330, 38, 40, 16);
    lblTotal = place<QLabel>(this, "lblTotal", 330, 62, 40, 16);
    lblCurrent->setText(QStringLiteral("0"));
    lblTotal->setText(QStringLiteral("0"));

    // Placed without a size: applyLanguage gives these labels their text and puts them beside
    // their controls.
    CurrentLabel = place<QLabel>(this, "CurrentLabel", 0, 0, 0, 0);
    TotalLabel = place<QLabel>(this, "TotalLabel", 0, 0, 0, 0);
    lblTitle = place<QLabel>(this, "lblTitle", 0, 0, 0, 0);
    lblArtist = place<QLabel>(this, "lblArtist", 0, 0, 0, 0);
    lblAlbum = place<QLabel>(this, "lblAlbum", 0, 0, 0, 0);
    lblYear = place<QLabel>(this, "lblYear", 0, 0, 0, 0);
    lblGenre = place<QLabel>(this, "lblGenre", 0, 0, 0, 0);
    lblComments = place<QLabel>(this, "lblComments", 0, 0, 0, 0);
    // Screen readers name each field by its label.
    const std::pair<QLabel *, QWidget *> named[] = {{lblTitle, txtTitle},     {lblArtist, txtArtist},
                                                    {lblAlbum, txtAlbum},     {lblYear, txtYear},
                                                    {lblGenre, cmbGenre},     {lblComments, txtComments}};
    for (const auto &[label, field] : named)
        label->setBuddy(field);
    txtFilename->setAccessibleName(QStringLiteral("File"));
    cmbGenre->view()->setAccessibleName(QStringLiteral("Genres"));

    cmdBack = place<QPushButton>(this, "cmdBack", 8, 164, 80, 25);
    cmdNext = place<QPushButton>(this, "cmdNext", 92, 164, 80, 25);
    cmdSave = place<QPushButton>(this, "cmdSave", 206, 164, 80, 25);
    cmdExit = place<QPushButton>(this, "cmdExit", 290, 164, 80, 25);
    // In a dialog, push buttons are auto-default, and Enter in a text box would press one of them.
    for (QPushButton *button : {cmdBack, cmdNext, cmdSave, cmdExit})
        button->setAutoDefault(false);
    cmdSave->setEnabled(false);
}

void TID3Form::applyLanguage(const QStringList &id3List, const QStringList &mainList)
{
    setWindowTitle(textAt(id3List, 0, "Tarvo - ID3 Tag Editor"));
    cmdSave->setText(textAt(id3List, 1, "&Save"));
    cmdExit->setText(textAt(id3List, 2, "&Exit"));
    cmdNext->setText(textAt(id3List, 5, "Next -->"));
    cmdBack->setText(textAt(id3List, 6, "<-- Back"));
    // Pairs each label with its caption and the control it stands beside, for the passes below.
    // Artist, title, album and year come from 35 to 38 of mainList, the others from id3List.
    const struct {
        QLabel *label;
        QString caption;
        const QWidget *anchor;
    } labels[] = {
        {lblGenre, textAt(id3List, 3, "Genre:"), cmbGenre},
        {lblComments, textAt(id3List, 4, "Comments:"), txtComments},
        {CurrentLabel, textAt(id3List, 7, "Current:"), lblCurrent},
        {TotalLabel, textAt(id3List, 8, "Total:"), lblTotal},
        {lblArtist, textAt(mainList, 35, "Artist:"), txtArtist},
        {lblTitle, textAt(mainList, 36, "Title:"), txtTitle},
        {lblAlbum, textAt(mainList, 37, "Album:"), txtAlbum},
        {lblYear, textAt(mainList, 38, "Year:"), txtYear},
    };
    // The layout grows with the desktop's font and the captions, the labels
    // keeping room left of the controls they name; they then go beside
    // their grown controls again.
    double room = 1.0;
    for (const auto &l : labels) {
        setLabel(l.label, l.caption, l.anchor);
        // The factor by which the layout must grow for the label to fit left of its control. An 80
        // pixel label before a box at x = 71 needs 4 + 3 + 80 = 87 pixels, so room becomes 87 /
        // 71, about 1.23. The largest need wins, 1.0 is the least, and max(1, ...) avoids a
        // division by zero.
        room = std::max(room, double(kLabelMargin + kLabelGap + l.label->width()) / std::max(1, l.anchor->x()));
    }
    scaleLayout(this, room);
    if (room > 1.0 || growToFitText(this) > 1.0)
        for (const auto &l : labels)
            setLabel(l.label, l.caption, l.anchor);
}

void TID3Form::showEvent(QShowEvent *event)
{
    // Only the first time, so a window the user has moved is not put back in the centre.
    if (!m_centred) {
        m_centred = true;
        centreOnScreen(this);
    }
    FormShow();
    QDialog::showEvent(event);
}

int TID3Form::entryCount() const { return m_playlist.list().count(); }

void TID3Form::setFieldsEnabled(bool enabled)
{
    // Save is not in the list: its state follows edits, and FormShow, Next and Back reset it. Exit
    // stays usable with an empty playlist.
    for (QWidget *w : std::initializer_list<QWidget *>{cmdNext, cmdBack, txtTitle, txtArtist,
                                                       txtAlbum, txtYear, txtComments, cmbGenre})
        w->setEnabled(enabled);
}

void TID3Form::clearFields()
{
    for (QLineEdit *box : {txtTitle, txtArtist, txtAlbum, txtYear, txtComments})
        box->clear();
    cmbGenre->setCurrentIndex(0);
}

void TID3Form::showPosition() { lblCurrent->setText(QString::number(m_position)); }

void TID3Form::FormShow()
{
    const RowSelection &selection = m_playlist.selection();
    const int count = entryCount();
    int start = 0;
    // The focused row counts only while something is selected and the row is inside the list;
    // otherwise the first entry opens.
    if (selection.selectedCount() > 0 && selection.focused() >= 0 && selection.focused() < count)
        start = selection.focused();

    if (count == 0) {
        setFieldsEnabled(false);
        // Position 0 stands for an empty list, where Next, Back and Save do nothing.
        m_position = 0;
        showPosition();
        lblTotal->setText(QStringLiteral("0"));
        clearFields();
    } else {
        setFieldsEnabled(true);
        clearFields();
        // m_position counts from 1 and the list from 0: focused row 4 of 10 shows as 5 and 10, and
        // loads index 4.
        m_position = start + 1;
        showPosition();
        lblTotal->setText(QString::number(count));
        loadEntry(start);
    }
    // Last, because clearing and loading the boxes may have enabled it.
    cmdSave->setEnabled(false);
}

void TID3Form::loadEntry(int index)
{
    const QString &path = m_playlist.list().pathAt(index);
    txtFilename->setText(readablePath(path));
    Id3Tag tag;
    TagSources sources;
    // The result is not needed: without a tag the record holds blanks and genre 255, which show as
    // empty boxes and no genre.
    m_codec.read(path, tag, &sources);
    // Where the file has a tag of its own, that tag takes the texts in full
    // and only the ID3v1 copy is cut; otherwise the boxes are the ID3v1 slots.
    const bool slotsOnly = !sources.other && keepsId3v1Tag(tagExtensionOf(nativePath(path).constData()));
    // An ID3v1.1 tag's track number keeps its byte: its comment is shorter.
    const int commentSlot = sources.id3v1Track ? kId3v11CommentWidth : kId3TextWidth;
    // Before setText, which cuts a text to the box's limit: under the limit of the previous file a
    // long title could lose its end.
    for (QLineEdit *box : {txtTitle, txtArtist, txtAlbum})
        box->setMaxLength(slotsOnly ? kId3TextWidth : kFullTextLength);
    txtComments->setMaxLength(slotsOnly ? commentSlot : kFullTextLength);
    auto shown = [slotsOnly](const QString &text, int slot) {
        return slotsOnly ? id3EditorText(text, slot) : trimTagText(text);
    };
    txtTitle->setText(shown(tag.title, kId3TextWidth));
    txtArtist->setText(shown(tag.artist, kId3TextWidth));
    txtAlbum->setText(shown(tag.album, kId3TextWidth));
    // The year is cut for every file: "2024-05-01" shows as "2024", and the file's own tag keeps
    // the full date unless this box is changed.
    txtYear->setText(id3EditorText(tag.year, kId3YearWidth));
    txtComments->setText(shown(tag.comment, commentSlot));
    // Values without a list entry, such as 255, select nothing; save then gets index -1.
    cmbGenre->setCurrentIndex(tag.genre < cmbGenre->count() ? tag.genre : -1);
    // Taken back from the boxes and not from tag, so trimming, cutting and the genre mapping do
    // not count as edits.
    m_loaded = Id3Tag{txtTitle->text(), txtArtist->text(), txtAlbum->text(),
                      txtYear->text(),  txtComments->text(), cmbGenre->currentIndex()};
}

unsigned TID3Form::changedFields() const
{
    unsigned changed = 0;
    // Pairs each box with the member of m_loaded it is compared with and its flag. A changed title
    // and album give kTagTitle | kTagAlbum; typing a text back to what it was leaves its flag out.
    const std::pair<QLineEdit *, std::pair<QString Id3Tag::*, TagField>> boxes[] = {
        {txtTitle, {&Id3Tag::title, kTagTitle}},       {txtArtist, {&Id3Tag::artist, kTagArtist}},
        {txtAlbum, {&Id3Tag::album, kTagAlbum}},       {txtYear, {&Id3Tag::year, kTagYear}},
        {txtComments, {&Id3Tag::comment, kTagComment}},
    };
    for (const auto &[box, field] : boxes)
        if (box->text() != m_loaded.*field.first)
            changed |= field.second;
    if (cmbGenre->currentIndex() != m_loaded.genre)
        changed |= kTagGenre;
    return changed;
}

void TID3Form::cmdNextClick()
{
    if (m_position >= entryCount())
        return;
    // From 3 of 5 to 4, which loads index 3. Edits not saved are replaced by the next file's
    // texts.
    ++m_position;
    showPosition();
    loadEntry(m_position - 1);
    cmdSave->setEnabled(false);
}

void TID3Form::cmdBackClick()
{
    // Position 1 has nothing before it; the second test keeps the index inside a list that became
    // shorter.
    if (m_position < 2 || m_position > entryCount())
        return;
    --m_position;
    showPosition();
    loadEntry(m_position - 1);
    cmdSave->setEnabled(false);
}

void TID3Form::cmdSaveClick()
{
    const int index = m_position - 1;
    if (index >= 0 && index < entryCount()) {
        // The genre travels as save's own argument, so the one in the record stays none.
        const Id3Tag tag{txtTitle->text(),   txtArtist->text(),   txtAlbum->text(),
                         txtYear->text(),    txtComments->text(), kId3GenreNone};
        // Fields left as they were keep their full texts in the file's own tag.
        // What was saved is what later changes are measured against.
        if (m_codec.save(m_playlist.list().pathAt(index), tag, cmbGenre->currentIndex(), changedFields()))
            m_loaded = Id3Tag{tag.title, tag.artist, tag.album, tag.year, tag.comment, cmbGenre->currentIndex()};
    }
    // Also after a failed save: the boxes keep their texts and m_loaded stays as it was, so the
    // next edit enables Save again and the failed changes are still counted.
    cmdSave->setEnabled(false);
}

} // namespace tarvo
