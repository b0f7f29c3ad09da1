/*
 * Converts between the 128-byte ID3v1 record and Id3Tag, and trims texts for display. Decoding and
 * encoding share one set of slots, so both sides agree on where a field lies. encodeId3Text is the
 * one place where text becomes slot bytes; the editor's view of a text goes through it too and so
 * matches what a save writes. Nothing here touches a file or keeps state beyond the constant genre
 * table.
 */
#include "tags/id3_codec.h"

#include <cstring>

namespace tarvo {
namespace {

// A field's place in the record: byte offset from its start and width in bytes. The slots join
// without gaps: 3 + 30 + 30 + 30 + 4 + 30 reaches the genre byte at 127.
struct Slot {
    int offset;
    int width;
};
constexpr Slot kTitle{3, kId3TextWidth};
constexpr Slot kArtist{33, kId3TextWidth};
constexpr Slot kAlbum{63, kId3TextWidth};
constexpr Slot kYear{93, kId3YearWidth};
constexpr Slot kComment{97, kId3TextWidth};
constexpr int kGenreOffset = 127;

// The text ends at the first zero byte or, without one, fills the slot. The search never leaves
// the slot, so a title of 30 characters does not run into the artist. Padding blanks stay in the
// result for the caller to trim.
QString readSlot(const char *data, Slot slot)
{
    const char *start = data + slot.offset;
    const void *zero = std::memchr(start, 0, size_t(slot.width));
    const int length = zero ? int(static_cast<const char *>(zero) - start) : slot.width;
    return QString::fromLatin1(start, length);
}

void writeSlot(char *data, Slot slot, const QString &text)
{
    const QByteArray bytes = encodeId3Text(text, slot.width);
    std::memcpy(data + slot.offset, bytes.constData(), size_t(slot.width));
}

} // namespace

Id3Tag Id3Tag::noTag()
{
    const QString blank(QLatin1Char(' '));
    return Id3Tag{blank, blank, blank, blank, blank, kId3GenreNone};
}

bool decodeId3v1(const char *data, Id3Tag &tag)
{
    // No length is checked here: data must point at 128 readable bytes. The QByteArray overload
    // checks its size first.
    if (std::memcmp(data, "TAG", 3) != 0) {
        tag = Id3Tag::noTag();
        return false;
    }
    tag.title = readSlot(data, kTitle);
    tag.artist = readSlot(data, kArtist);
    tag.album = readSlot(data, kAlbum);
    tag.year = readSlot(data, kYear);
    tag.comment = readSlot(data, kComment);
    // Through unsigned char, as a plain char may be signed and 255 would come out as -1.
    tag.genre = static_cast<unsigned char>(data[kGenreOffset]);
    return true;
}

bool decodeId3v1(const QByteArray &bytes, Id3Tag &tag)
{
    if (bytes.size() != kId3TagSize) {
        tag = Id3Tag::noTag();
        return false;
    }
    return decodeId3v1(bytes.constData(), tag);
}

QByteArray encodeId3Text(const QString &input, int width)
{
    // Composed form first: "e" + combining accent is one Latin-1 character.
    const QString text = input.normalized(QString::NormalizationForm_C);
    // Starts as all blanks, so a short text needs no padding step: "99" at width 4 gives "99" and
    // two blanks.
    QByteArray out(width, ' ');
    int n = 0;
    for (qsizetype i = 0; i < text.size() && n < width; ++i) {
        const char16_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text.at(i + 1).unicode()))
            ++i; // one character beyond the BMP, one "?"
        // Code points up to 0xFF equal their ISO-8859-1 byte. "Č" (U+010C) lies above and becomes
        // "?".
        out[n++] = c <= 0xFF ? char(c) : '?';
    }
    return out;
}

int id3v1Track(const char *data)
{
    // Byte 125 tells the two layouts apart: zero there makes byte 126 a track, anything else is
    // comment text. A short comment padded with zeros has zero in both and so gives 0, no track.
    const auto track = static_cast<unsigned char>(data[kComment.offset + kId3v11CommentWidth + 1]);
    return data[kComment.offset + kId3v11CommentWidth] == 0 ? int(track) : 0;
}

QByteArray encodeId3v1(const Id3Tag &tag, int genreIndex, int track)
{
    QByteArray out(kId3TagSize, ' ');
    char *data = out.data();
    std::memcpy(data, "TAG", 3);
    writeSlot(data, kTitle, tag.title);
    writeSlot(data, kArtist, tag.artist);
    writeSlot(data, kAlbum, tag.album);
    writeSlot(data, kYear, tag.year);
    // Track 7 puts the comment in bytes 97 to 124, zero in 125 and 7 in 126. With a track of 0 or
    // 300 the comment gets all 30 bytes and no number is written.
    if (track > 0 && track <= 255) {
        writeSlot(data, Slot{kComment.offset, kId3v11CommentWidth}, tag.comment);
        data[kComment.offset + kId3v11CommentWidth] = 0;
        data[kComment.offset + kId3v11CommentWidth + 1] = char(static_cast<unsigned char>(track));
    } else {
        writeSlot(data, kComment, tag.comment);
    }
    // Values without a name, such as 200, are kept as they are; only those a byte cannot hold
    // become 255.
    const int genre = genreIndex >= 0 && genreIndex <= 255 ? genreIndex : kId3GenreNone;
    data[kGenreOffset] = char(static_cast<unsigned char>(genre));
    return out;
}

const QStringList &id3GenreNames()
{
    // The position of a name is the byte stored in files ("Jazz" is 8), so entries must not be
    // moved, removed or merged, not even the second "Fusion" at 84.
    static const QStringList names = {
        QStringLiteral("Blues"), QStringLiteral("Classic Rock"), QStringLiteral("Country"),
        QStringLiteral("Dance"), QStringLiteral("Disco"), QStringLiteral("Funk"),
        QStringLiteral("Grunge"), QStringLiteral("Hip-Hop"), QStringLiteral("Jazz"),
        QStringLiteral("Metal"), QStringLiteral("New Age"), QStringLiteral("Oldies"),
        QStringLiteral("Other"), QStringLiteral("Pop"), QStringLiteral("R&B"),
        QStringLiteral("Rap"), QStringLiteral("Reggae"), QStringLiteral("Rock"),
        QStringLiteral("Techno"), QStringLiteral("Industrial"), QStringLiteral("Alternative"),
        QStringLiteral("Ska"), QStringLiteral("Death Metal"), QStringLiteral("Pranks"),
        QStringLiteral("Soundtrack"), QStringLiteral("Euro-Techno"), QStringLiteral("Ambient"),
        QStringLiteral("Trip-Hop"), QStringLiteral("Vocal"), QStringLiteral("Jazz Funk"),
        QStringLiteral("Fusion"), QStringLiteral("Trance"), QStringLiteral("Classical"),
        QStringLiteral("Instrumental"), QStringLiteral("Acid"), QStringLiteral("House"),
        QStringLiteral("Game"), QStringLiteral("Sound Clip"), QStringLiteral("Gospel"),
        QStringLiteral("Noise"), QStringLiteral("Alt.Rock"), QStringLiteral("Bass"),
        QStringLiteral("Soul"), QStringLiteral("Punk"), QStringLiteral("Space"),
        QStringLiteral("Meditative"), QStringLiteral("Instrumental Pop"),
        QStringLiteral("Instrumental Rock"), QStringLiteral("Ethnic"), QStringLiteral("Gothic"),
        QStringLiteral("Darkwave"), QStringLiteral("Techno-Industrial"),
        QStringLiteral("Electronic"), QStringLiteral("Pop-Folk"), QStringLiteral("Eurodance"),
        QStringLiteral("Dream"), QStringLiteral("Southern Rock"), QStringLiteral("Comedy"),
        QStringLiteral("Cult"), QStringLiteral("Gangsta"), QStringLiteral("Top 40"),
        QStringLiteral("Christian Rap"), QStringLiteral("Pop/Funk"), QStringLiteral("Jungle"),
        QStringLiteral("Native American"), QStringLiteral("Cabaret"), QStringLiteral("New Wave"),
        QStringLiteral("Psychadelic"), QStringLiteral("Rave"), QStringLiteral("Showtunes"),
        QStringLiteral("Trailer"), QStringLiteral("Lo-Fi"), QStringLiteral("Tribal"),
        QStringLiteral("Acid Punk"), QStringLiteral("Acid Jazz"), QStringLiteral("Polka"),
        QStringLiteral("Retro"), QStringLiteral("Musical"), QStringLiteral("Rock & Roll"),
        QStringLiteral("Hard Rock"), QStringLiteral("Folk"), QStringLiteral("Folk/Rock"),
        QStringLiteral("National Folk"), QStringLiteral("Swing"), QStringLiteral("Fusion"),
        QStringLiteral("Bebob"), QStringLiteral("Latin"), QStringLiteral("Revival"),
        QStringLiteral("Celtic"), QStringLiteral("Bluegrass"), QStringLiteral("Avantgarde"),
        QStringLiteral("Gothic Rock"), QStringLiteral("Progressive Rock"),
        QStringLiteral("Psychedelic Rock"), QStringLiteral("Symphonic Rock"),
        QStringLiteral("Slow Rock"), QStringLiteral("Big Band"), QStringLiteral("Chorus"),
        QStringLiteral("Easy Listening"), QStringLiteral("Acoustic"), QStringLiteral("Humour"),
        QStringLiteral("Speech"), QStringLiteral("Chanson"), QStringLiteral("Opera"),
        QStringLiteral("Chamber Music"), QStringLiteral("Sonata"), QStringLiteral("Symphony"),
        QStringLiteral("Booty Bass"), QStringLiteral("Primus"), QStringLiteral("Porn Groove"),
        QStringLiteral("Satire"),
    };
    return names;
}

QString id3GenreName(int index)
{
    const QStringList &names = id3GenreNames();
    return index >= 0 && index < names.size() ? names.at(index) : QString();
}

QString trimTagText(const QString &text)
{
    // The category test adds 0x7F to 0x9F to the low control characters; a no-break space (0xA0)
    // is not cut.
    auto cut = [](QChar c) { return c.unicode() <= 0x20 || c.category() == QChar::Other_Control; };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && cut(text.at(begin)))
        ++begin;
    while (end > begin && cut(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

QString id3EditorText(const QString &text, int width)
{
    // The inner trim keeps leading blanks from using up the slot: "2024-05-01" after two blanks
    // gives "2024" at width 4, not "20". The outer one removes the padding.
    return trimTagText(QString::fromLatin1(encodeId3Text(trimTagText(text), width)));
}

} // namespace tarvo
