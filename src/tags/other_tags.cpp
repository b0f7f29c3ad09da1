#include "tags/other_tags.h"

#include "tags/container_tags.h"
#include "tags/tag_fields.h"
#include "tags/tag_types.h"
#include "tags/taglib_files.h"

#include <aifffile.h>
#include <apetag.h>
#include <flacfile.h>
#include <id3v1genres.h>
#include <id3v2framefactory.h>
#include <id3v2tag.h>
#include <tag.h>
#include <tfile.h>
#include <tpropertymap.h>
#include <trueaudiofile.h>
#include <wavfile.h>
#include <xiphcomment.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>

namespace tarvo {
namespace {

QString toQString(const TagLib::String &text)
{
    return QString::fromStdString(text.to8Bit(true));
}

// A field from the common tag interface or, where that leaves it empty, from
// the tag's property map: a WAVE file's RIFF INFO, ffmpeg's comment (an
// ID3v2 user text) and eyeD3's release year reach only the latter.
class Fields {
public:
    Fields(const TagLib::Tag &tag, std::function<TagLib::PropertyMap()> properties)
        : m_tag(tag), m_source(std::move(properties))
    {
    }

    QString text(TagLib::String (TagLib::Tag::*field)() const, const char *key)
    {
        const TagLib::String direct = (m_tag.*field)();
        return direct.isEmpty() ? property(key) : toQString(direct);
    }

    QString year()
    {
        // TagLib reads "199?" as 199: a year below 1000 is looked at as text.
        if (m_tag.year() >= 1000)
            return QString::number(m_tag.year());
        QString text;
        for (const char *key : {"DATE", "RELEASEDATE", "ORIGINALDATE", "YEAR"}) {
            // Dates are "yyyy", "yyyy-mm-dd" or "yyyy-mm-ddThh:mm".
            const QString date = property(key).trimmed();
            if (date.size() >= 4 && std::all_of(date.begin(), date.begin() + 4, [](QChar c) { return c.isDigit(); }))
                return date.left(4);
            if (text.isEmpty())
                text = date;
        }
        // A year that is not a number ("199?", "n/a") as the tag has it.
        if (!text.isEmpty())
            return text;
        return m_tag.year() ? QString::number(m_tag.year()) : QString();
    }

    Id3Tag record()
    {
        Id3Tag read{QString(), QString(), QString(), QString(), QString(), kId3GenreNone};
        read.title = text(&TagLib::Tag::title, "TITLE");
        read.artist = text(&TagLib::Tag::artist, "ARTIST");
        read.album = text(&TagLib::Tag::album, "ALBUM");
        read.year = year();
        read.comment = text(&TagLib::Tag::comment, "COMMENT");
        read.genre = id3GenreIndex(text(&TagLib::Tag::genre, "GENRE"));
        return read;
    }

private:
    QString property(const char *key)
    {
        if (!m_properties)
            m_properties = m_source();
        const auto found = m_properties->find(key);
        return found == m_properties->end() || found->second.isEmpty() ? QString()
                                                                       : toQString(found->second.front());
    }

    const TagLib::Tag &m_tag;
    std::function<TagLib::PropertyMap()> m_source;
    std::optional<TagLib::PropertyMap> m_properties;
};

bool hasAnyField(const Id3Tag &t)
{
    return !t.title.isEmpty() || !t.artist.isEmpty() || !t.album.isEmpty() || !t.year.isEmpty() ||
           !t.comment.isEmpty() || t.genre != kId3GenreNone;
}

// Fields the first tag leaves empty come from the second, as players do.
void fillFrom(Id3Tag &into, const Id3Tag &from)
{
    for (auto field : {&Id3Tag::title, &Id3Tag::artist, &Id3Tag::album, &Id3Tag::year, &Id3Tag::comment})
        if ((into.*field).isEmpty())
            into.*field = from.*field;
    if (into.genre == kId3GenreNone)
        into.genre = from.genre;
}

// MPEG audio: the ID3v2 tag at the start by its header, the APE tag whose
// footer ends the file or stands before an ID3v1 tag.
OtherTag readMpegRegions(ReadOnlyFdStream &stream)
{
    OtherTag out;
    const std::unique_ptr<TagLib::File> file = regionFile(&stream);
    char head[10];
    if (stream.readAt(0, head, sizeof head) && std::memcmp(head, "ID3", 3) == 0 && head[3] >= 2 &&
        head[3] <= 4) {
        TagLib::ID3v2::Tag id3v2(file.get(), 0, TagLib::ID3v2::FrameFactory::instance());
        if (id3v2.header()->tagSize() > 0) {
            out.carried = true;
            keepShownCommentOnly(id3v2);
            out.tag = Fields(id3v2, [&] { return id3v2.properties(); }).record();
        }
    }
    long end = stream.length();
    char marker[8];
    if (end >= kId3TagSize && stream.readAt(end - kId3TagSize, marker, 3) && std::memcmp(marker, "TAG", 3) == 0)
        end -= kId3TagSize;
    if (end >= 32 && stream.readAt(end - 32, marker, 8) && std::memcmp(marker, "APETAGEX", 8) == 0) {
        const TagLib::APE::Tag ape(file.get(), end - 32);
        Id3Tag fromApe = Fields(ape, [&] { return ape.properties(); }).record();
        if (!out.carried)
            out.tag = fromApe;
        else
            fillFrom(out.tag, fromApe);
        out.carried = true;
    }
    out.any = hasAnyField(out.tag);
    return out;
}

// An XM module's title, from its header. TagLib's XM reader also walks every
// instrument and sample to join their names into a comment, and a header of
// a hundred bytes can declare 65,535 samples of no bytes each: a second's
// work on every click and hover.
OtherTag readXmTitle(ReadOnlyFdStream &stream)
{
    constexpr int kMagicSize = 17, kTitleSize = 20;
    OtherTag out;
    char header[kMagicSize + kTitleSize];
    if (!stream.readAt(0, header, sizeof header))
        return out;
    // As TagLib reads it: the magic, or zeros from trackers that leave it out.
    const QByteArray magic(header, kMagicSize);
    if (magic != "Extended Module: " && magic != QByteArray(kMagicSize, '\0'))
        return out;
    QByteArray title(header + kMagicSize, kTitleSize);
    title.truncate(title.indexOf('\0') < 0 ? kTitleSize : title.indexOf('\0'));
    out.carried = true;
    out.tag = Id3Tag{QString::fromLatin1(title.replace('\xFF', ' ')), "", "", "", "", kId3GenreNone};
    out.any = !title.isEmpty();
    return out;
}

// The year of a date ("yyyy", "yyyy-mm-dd" or "yyyy-mm-ddThh:mm"); a year
// that is not a number as the tag has it.
QString yearOf(const QString &date)
{
    const QString d = date.trimmed();
    return d.size() >= 4 && std::all_of(d.begin(), d.begin() + 4, [](QChar c) { return c.isDigit(); }) ? d.left(4) : d;
}

OtherTag fromTexts(const ContainerTexts &texts)
{
    OtherTag out;
    out.carried = texts.carried;
    out.tag = Id3Tag{texts.title, texts.artist, texts.album, yearOf(texts.date), texts.comment, kId3GenreNone};
    out.tag.genre = id3GenreIndex(texts.genre);
    out.any = hasAnyField(out.tag);
    out.carried = out.carried || out.any;
    return out;
}

// An ID3v2 tag where a container says it lies (DSF, DSDIFF).
OtherTag readId3v2At(ReadOnlyFdStream &stream, int64_t offset)
{
    OtherTag out;
    char head[3];
    if (offset < 0 || !stream.readAt(long(offset), head, 3) || std::memcmp(head, "ID3", 3) != 0)
        return out;
    const std::unique_ptr<TagLib::File> file = regionFile(&stream);
    const TagLib::ID3v2::Tag id3v2(file.get(), long(offset), TagLib::ID3v2::FrameFactory::instance());
    if (id3v2.header()->tagSize() == 0)
        return out;
    out.carried = true;
    out.tag = Fields(id3v2, [&] { return id3v2.properties(); }).record();
    out.any = hasAnyField(out.tag);
    return out;
}

// The tags of the containers TagLib has no reader of, read by hand.
OtherTag readByHand(TagFormat format, int fd, ReadOnlyFdStream &stream)
{
    TagBytes bytes(fd, stream.length());
    switch (format) {
    case TagFormat::Matroska: return fromTexts(readMatroskaTexts(bytes));
    case TagFormat::Caf: return fromTexts(readCafTexts(bytes));
    case TagFormat::QuickTime: return fromTexts(readQuickTimeTexts(bytes));
    case TagFormat::Dsf: return readId3v2At(stream, dsfId3Offset(bytes));
    case TagFormat::Dff: {
        const OtherTag id3 = readId3v2At(stream, dffId3Offset(bytes));
        return id3.carried ? id3 : fromTexts(readDffTexts(bytes));
    }
    case TagFormat::OggVideo: {
        const QByteArray packet = oggCommentPacket(bytes);
        OtherTag out;
        if (packet.isEmpty())
            return out;
        const TagLib::Ogg::XiphComment comment(TagLib::ByteVector(packet.constData(), unsigned(packet.size())));
        out.tag = Fields(comment, [&] { return comment.properties(); }).record();
        out.any = hasAnyField(out.tag);
        out.carried = true;
        return out;
    }
    default: return {};
    }
}

// The ID3v2 tag a file of the other formats carries, if any.
TagLib::ID3v2::Tag *carriedId3v2Tag(TagFormat format, TagLib::File &file)
{
    switch (format) {
    case TagFormat::Wav: {
        auto &wav = static_cast<TagLib::RIFF::WAV::File &>(file);
        return wav.hasID3v2Tag() ? wav.ID3v2Tag() : nullptr;
    }
    case TagFormat::Aiff: return static_cast<TagLib::RIFF::AIFF::File &>(file).tag();
    case TagFormat::Flac: {
        auto &flac = static_cast<TagLib::FLAC::File &>(file);
        return flac.hasID3v2Tag() ? flac.ID3v2Tag() : nullptr;
    }
    case TagFormat::TrueAudio: {
        auto &tta = static_cast<TagLib::TrueAudio::File &>(file);
        return tta.hasID3v2Tag() ? tta.ID3v2Tag() : nullptr;
    }
    default: return nullptr;
    }
}

} // namespace

int id3GenreIndex(const QString &name)
{
    const QString wanted = name.trimmed();
    if (wanted.isEmpty())
        return kId3GenreNone;
    const QStringList &names = id3GenreNames();
    for (int i = 0; i < names.size(); ++i)
        if (names.at(i).compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    // TagLib spells a few standard names otherwise ("Alternative Rock",
    // "Psychedelic"); the numbers are the same.
    const int index = TagLib::ID3v1::genreIndex(TagLib::String(wanted.toStdString(), TagLib::String::UTF8));
    return index >= 0 && index < kId3GenreCount ? index : kId3GenreNone;
}

OtherTag readOtherTags(int fd, const char *name)
{
    ReadOnlyFdStream stream(fd, name);
    const TagFormat format = tagFormatOf(tagExtensionOf(name));
    if (format == TagFormat::Xm)
        return readXmTitle(stream);
    if (format == TagFormat::Mpeg)
        return readMpegRegions(stream);
    if (format == TagFormat::Matroska || format == TagFormat::Caf || format == TagFormat::Dsf ||
        format == TagFormat::Dff || format == TagFormat::OggVideo)
        return readByHand(format, fd, stream);
    OtherTag out;
    const std::unique_ptr<TagLib::File> file = openTagLibFile(format, &stream);
    const TagLib::Tag *found = file && file->isValid() ? file->tag() : nullptr;
    // QuickTime and 3GPP movies keep their texts in user data where they
    // have no MP4 items.
    if (format == TagFormat::QuickTime && (!found || found->isEmpty()))
        return readByHand(format, fd, stream);
    if (!found)
        return out;
    out.carried = !found->isEmpty() || format == TagFormat::Module;
    if (TagLib::ID3v2::Tag *id3v2 = carriedId3v2Tag(format, *file))
        keepShownCommentOnly(*id3v2);
    out.tag = Fields(*found, [&] { return file->properties(); }).record();
    out.any = hasAnyField(out.tag);
    out.carried = out.carried || out.any;
    return out;
}

bool readOtherTag(int fd, const char *name, Id3Tag &tag)
{
    const OtherTag other = readOtherTags(fd, name);
    if (other.any)
        tag = other.tag;
    return other.any;
}

} // namespace tarvo
