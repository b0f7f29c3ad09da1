#include "mpeg_info_form.h"

#include "dialog_style.h"
#include "mpeg_info.h"

#include <apetag.h>
#include <id3v2framefactory.h>
#include <id3v2tag.h>
#include <tfile.h>
#include <tfilestream.h>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <utility>

namespace resource {

using namespace dialog_style;

namespace {

// A file TagLib sees only through the tag classes handed it: the tags are
// read where they lie (a leading ID3v2 tag, an APE tag before the end), never
// by TagLib's MPEG reader, which reads forward through the audio to look for
// one.
class TagRegions : public TagLib::File {
public:
    explicit TagRegions(TagLib::IOStream *stream) : TagLib::File(stream) {}
    TagLib::Tag *tag() const override { return nullptr; }
    TagLib::AudioProperties *audioProperties() const override { return nullptr; }
    bool save() override { return false; }
};

struct FullTexts {
    QString title, artist, album;
};

QString fromTagLib(const TagLib::String &text) { return QString::fromStdString(text.to8Bit(true)); }

// The title, artist and album of the file's ID3v2 tag, else of its APE tag.
FullTexts readFullTexts(const QByteArray &path)
{
    FullTexts out;
    TagLib::FileStream stream(path.constData(), true);
    if (!stream.isOpen())
        return out;
    TagRegions file(&stream);
    const long size = stream.length();
    auto fill = [&out](const TagLib::Tag &tag) {
        if (out.title.isEmpty())
            out.title = fromTagLib(tag.title());
        if (out.artist.isEmpty())
            out.artist = fromTagLib(tag.artist());
        if (out.album.isEmpty())
            out.album = fromTagLib(tag.album());
    };
    stream.seek(0);
    const TagLib::ByteVector head = stream.readBlock(4);
    if (head.size() == 4 && head.startsWith("ID3") && head[3] >= 2 && head[3] <= 4)
        fill(TagLib::ID3v2::Tag(&file, 0, TagLib::ID3v2::FrameFactory::instance()));
    long end = size;
    if (end >= 128) {
        stream.seek(end - 128);
        if (stream.readBlock(3) == "TAG")
            end -= 128;
    }
    if (end >= 32) {
        stream.seek(end - 32);
        if (stream.readBlock(8) == "APETAGEX")
            fill(TagLib::APE::Tag(&file, end - 32));
    }
    return out;
}

// The ID3v1 text where it says something of its own; the full text where the
// ID3v1 text is only the full one as its 30 bytes hold it (cut, characters
// outside ISO-8859-1 as "?") or empty.
QString shown(const QString &id3v1, const QString &full)
{
    const QString v1 = id3v1.trimmed();
    if (v1.isEmpty())
        return full.trimmed();
    QString slot;
    const QString composed = full.trimmed().normalized(QString::NormalizationForm_C);
    for (qsizetype i = 0; i < composed.size() && slot.size() < 30; ++i) {
        const QChar c = composed.at(i);
        if (c.isHighSurrogate() && i + 1 < composed.size() && composed.at(i + 1).isLowSurrogate())
            ++i;
        slot.append(c.unicode() <= 0xFF ? c : QLatin1Char('?'));
    }
    return v1 == slot.trimmed() ? full.trimmed() : id3v1;
}

} // namespace

TfrmMPEGInfo::TfrmMPEGInfo(mpeg_info_class &analyser, QWidget *parent)
    : media_info_dialog(parent), m_mpeg(analyser)
{
    setObjectName(QStringLiteral("frmMPEGInfo"));
    setUp(this, QStringLiteral("MPEG File Info"), 399, 212, true);

    txtMPEGFileName = edit(this, "txtMPEGFileName", 6, 6, 387, 21);
    lblTitle = label(this, "lblTitle", QStringLiteral("Title"), 31, 44);
    txtTitle = edit(this, "txtTitle", 57, 42, 190, 21);
    lblArtist = label(this, "lblArtist", QStringLiteral("Artist"), 27, 73);
    txtArtist = edit(this, "txtArtist", 57, 70, 190, 21);
    lblAlbum = label(this, "lblAlbum", QStringLiteral("Ablum"), 21, 101);
    txtAlbum = edit(this, "txtAlbum", 57, 98, 190, 21);
    lblYear = label(this, "lblYear", QStringLiteral("Year"), 27, 129);
    txtYear = edit(this, "txtYear", 57, 126, 41, 21);
    lblGenre = label(this, "lblGenre", QStringLiteral("Genre"), 106, 129);
    txtGenre = edit(this, "txtGenre", 143, 126, 104, 21);
    lblComment = label(this, "lblComment", QStringLiteral("Comment"), 6, 157);
    txtComment = edit(this, "txtComment", 57, 154, 190, 21);
    MPEGInfoBox = group(this, "MPEGInfoBox", QStringLiteral(" MPEG Info "), 253, 36, 140, 140);
    MPEGInfoString = memo(MPEGInfoBox, "MPEGInfoString", 7, 16, 119, 115);
    cmdOK = closeButton(this, "cmdOK", QStringLiteral("OK"), 336, 181, 57, 25);
    // Screen readers name each box by the label beside it.
    txtMPEGFileName->setAccessibleName(QStringLiteral("File"));
    const std::pair<QLabel *, QLineEdit *> named[] = {{lblTitle, txtTitle}, {lblArtist, txtArtist},
                                                      {lblAlbum, txtAlbum}, {lblYear, txtYear},
                                                      {lblGenre, txtGenre}, {lblComment, txtComment}};
    for (const auto &[label, box] : named)
        label->setBuddy(box);

    // The genre names are needed before the first genre is shown.
    m_mpeg.fillGenreNames();
}

void TfrmMPEGInfo::FormShow()
{
    m_mpeg.analyse(m_path.constData());
    txtMPEGFileName->setText(pathText());
    // Emptied and refilled on every showing: no line of an earlier file stays.
    fill(MPEGInfoString,
         {QStringLiteral("Size: ") + QString::number(m_mpeg.fileSize),
          QStringLiteral("Length: ") + QString::number(m_mpeg.duration) + QStringLiteral(" seconds"),
          QStringLiteral("MPEG ") + fileText(m_mpeg.versionText()) + QStringLiteral(" Layer ") +
              fileText(m_mpeg.layerText()),
          QString::number(m_mpeg.bitRate) + QStringLiteral("kbits, ") +
              QString::number(m_mpeg.samplingRate) + QStringLiteral("hz"),
          fileText(m_mpeg.channelModeText()),
          QStringLiteral("Copyright: ") + fileText(m_mpeg.copyrightText()),
          QStringLiteral("Original: ") + fileText(m_mpeg.originalText())});

    // The file's ID3v2 or APE tag holds these three in full where the ID3v1
    // tag holds them cut or lacks them.
    const FullTexts full = readFullTexts(m_path);
    txtTitle->setText(shown(fileText(m_mpeg.title), full.title));
    txtArtist->setText(shown(fileText(m_mpeg.artist), full.artist));
    txtAlbum->setText(shown(fileText(m_mpeg.album), full.album));
    txtYear->setText(fileText(m_mpeg.year));
    txtComment->setText(fileText(m_mpeg.comment));
    txtGenre->setText(fileText(m_mpeg.genreName()));
}

} // namespace resource
