// The ID3v1 codec. Decoding 128 bytes and encoding the record again keeps
// "TAG", the genre byte and each text slot up to its first zero byte, and
// pads the rest of the slot with blanks; a block without the marker reads
// as the no-tag record. A record encoded from any texts is 128 bytes with
// each text composed (NFC), cut or blank-padded to its slot, one "?" per
// character outside ISO-8859-1, and decodes to those texts up to their first zero byte.
//
// Input: 128 bytes of a tag block, then five text fields (the last one is
// UTF-16, so that lone surrogates occur) and two bytes of a genre index.
#include "fuzz_check.h"
#include "fuzz_parts.h"
#include "tags/id3_codec.h"

#include <cstring>

using namespace tarvo;

namespace {

struct Slot {
    int offset, width;
};
constexpr Slot kSlots[] = {{3, 30}, {33, 30}, {63, 30}, {93, 4}, {97, 30}};

QString Id3Tag::*const kTexts[] = {&Id3Tag::title, &Id3Tag::artist, &Id3Tag::album, &Id3Tag::year,
                                    &Id3Tag::comment};

// A text as the writer lays it into its slot: composed first, so that a
// letter and its combining accent are one ISO-8859-1 character.
QByteArray referenceSlot(const QString &input, int width)
{
    const QString text = input.normalized(QString::NormalizationForm_C);
    QByteArray out;
    for (qsizetype i = 0; i < text.size() && out.size() < width; ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        out += c.unicode() <= 0xFF ? char(c.unicode()) : '?';
    }
    return out + QByteArray(width - out.size(), ' ');
}

void checkBlock(const QByteArray &block)
{
    Id3Tag tag;
    const bool found = decodeId3v1(block, tag);
    const bool marked = block.size() == kId3TagSize && block.startsWith("TAG");
    FUZZ_CHECK(found == marked);
    if (!found) {
        FUZZ_CHECK(tag == Id3Tag::noTag());
        FUZZ_CHECK(encodeId3v1(tag, tag.genre) ==
                   "TAG" + QByteArray(124, ' ') + QByteArray(1, '\xFF'));
        return;
    }
    const QByteArray again = encodeId3v1(tag, tag.genre);
    FUZZ_CHECK(again.size() == kId3TagSize);
    FUZZ_CHECK(again.left(3) == "TAG" && again[127] == block[127]);
    for (const Slot &s : kSlots) {
        const QByteArray original = block.mid(s.offset, s.width);
        const qsizetype zero = original.indexOf('\0');
        const qsizetype kept = zero < 0 ? s.width : zero;
        FUZZ_CHECK(again.mid(s.offset, kept) == original.left(kept));
        FUZZ_CHECK(again.mid(s.offset + kept, s.width - kept) == QByteArray(s.width - kept, ' '));
    }
    // Once blank-padded, a tag reads and writes unchanged.
    Id3Tag reread;
    FUZZ_CHECK(decodeId3v1(again, reread));
    FUZZ_CHECK(encodeId3v1(reread, reread.genre) == again);
}

void checkRecord(const Id3Tag &tag, int genre)
{
    const QByteArray bytes = encodeId3v1(tag, genre);
    FUZZ_CHECK(bytes.size() == kId3TagSize && bytes.startsWith("TAG"));
    FUZZ_CHECK(uint8_t(bytes[127]) == (genre >= 0 && genre <= 255 ? genre : kId3GenreNone));
    Id3Tag read;
    FUZZ_CHECK(decodeId3v1(bytes, read));
    for (size_t i = 0; i < std::size(kSlots); ++i) {
        const QByteArray slot = referenceSlot(tag.*kTexts[i], kSlots[i].width);
        FUZZ_CHECK(bytes.mid(kSlots[i].offset, kSlots[i].width) == slot);
        const qsizetype zero = slot.indexOf('\0');
        FUZZ_CHECK(read.*kTexts[i] == QString::fromLatin1(zero < 0 ? slot : slot.left(zero)));
        FUZZ_CHECK(encodeId3Text(tag.*kTexts[i], kSlots[i].width) == slot);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const size_t blockSize = size < size_t(kId3TagSize) ? size : size_t(kId3TagSize);
    checkBlock(QByteArray(reinterpret_cast<const char *>(data), qsizetype(blockSize)));

    FuzzParts in(data + blockSize, size - blockSize);
    Id3Tag tag;
    tag.title = QString::fromUtf8(in.field());
    tag.artist = QString::fromUtf8(in.field());
    tag.album = QString::fromUtf8(in.field());
    tag.year = QString::fromUtf8(in.field());
    const QByteArray utf16 = in.field();
    tag.comment = QString(reinterpret_cast<const QChar *>(utf16.constData()), utf16.size() / 2);
    const uint8_t low = in.byte();
    const int genre = int16_t(low | in.byte() << 8);
    checkRecord(tag, genre);
    return 0;
}
