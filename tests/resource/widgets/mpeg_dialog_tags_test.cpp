// The MPEG dialog's title, artist and album boxes: the ID3v2 or APE tag's
// text where the ID3v1 tag lacks it or holds only its cut copy.
#include "media_fixtures.h"
#include "mpeg_info.h"
#include "mpeg_info_form.h"

#include <QApplication>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace resource;
using namespace resource::fixtures;

namespace {

// Puts seven bits in each byte and leaves the top bit clear, so a size can't look like an MPEG
// sync. 300 is 2 * 128 + 44 and becomes 00 00 02 2C. n must be below 2^28, as higher bits are
// lost.
QByteArray syncSafe(uint32_t n)
{
    const char bytes[4] = {char(n >> 21 & 0x7F), char(n >> 14 & 0x7F), char(n >> 7 & 0x7F), char(n & 0x7F)};
    return QByteArray(bytes, 4);
}

// An ID3v2.4 tag of UTF-8 text frames.
QByteArray id3v2(const std::vector<std::pair<const char *, QString>> &frames)
{
    QByteArray body;
    for (const auto &[id, text] : frames) {
        // The leading 3 marks the text as UTF-8 and counts towards the frame's size.
        const QByteArray data = '\x03' + text.toUtf8();
        body += QByteArray(id) + syncSafe(uint32_t(data.size())) + QByteArray(2, '\0') + data;
    }
    // Padding after the last frame, included in the tag's size.
    body += QByteArray(32, '\0');
    // The count of 6 keeps the two NULs, which a plain string would stop at.
    return QByteArray("ID3\x04\x00\x00", 6) + syncSafe(uint32_t(body.size())) + body;
}

// An APEv2 tag (items and footer) of UTF-8 texts.
QByteArray ape(const std::vector<std::pair<const char *, QString>> &items)
{
    QByteArray body;
    for (const auto &[key, text] : items) {
        const QByteArray value = text.toUtf8();
        body += le32(uint32_t(value.size())) + le32(0) + key + '\0' + value;
    }
    // The size covers the items and this 32-byte footer: 8 + 4 * 4 + 8.
    return body + "APETAGEX" + le32(2000) + le32(uint32_t(body.size() + 32)) + le32(uint32_t(items.size())) +
           le32(0) + QByteArray(8, '\0');
}

TEST(MpegDialogTags, TheBoxesShowTheFullTexts)
{
    // Three characters that Latin-1 lacks, matched by the three question marks in the ID3v1 artist
    // below.
    const QString japanese = QString::fromUtf8("\xE5\xA4\x9C\xE6\x98\x8E\xE3\x81\x91");
    const QString symphony = "Symphony No. 9 in D minor, Op. 125";
    Id3Fields cut;
    // The title is the first 30 of the symphony's 34 characters, all that an ID3v1 slot holds. The
    // album is no cut copy of "Live", so it must win over the longer tags.
    cut.title = "Symphony No. 9 in D minor, Op.";
    cut.artist = "???";
    cut.album = "Own Album";
    cut.year = "1824";
    const QByteArray audio = mpegFile(0xFFFB9064, 20000);
    const auto v2 = id3v2({{"TIT2", symphony}, {"TPE1", japanese}, {"TALB", "Live"}});
    const auto apeTag = ape({{"Title", symphony}, {"Artist", japanese}, {"Album", "Live"}});
    struct Case {
        const char *name;
        QByteArray bytes;
        QStringList boxes;
    };
    // The order of the parts matters: ID3v2 stands before the sound, APE after it, and ID3v1 at
    // the very end.
    const Case cases[] = {
        {"ID3v2 only", v2 + audio, {symphony, japanese, "Live"}},
        {"APE only", audio + apeTag, {symphony, japanese, "Live"}},
        {"ID3v1 copies beside ID3v2; an ID3v1 text of its own wins", v2 + audio + id3Tag(cut),
         {symphony, japanese, "Own Album"}},
        {"ID3v1 copies beside APE", audio + apeTag + id3Tag(cut), {symphony, japanese, "Own Album"}},
        {"no tag", audio, {"", "", ""}},
    };
    MediaFolder folder;
    mpeg_info_class mpeg;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.write("song.mp3", c.bytes);
        TfrmMPEGInfo dialog(mpeg);
        dialog.setPath(QByteArray::fromStdString(path));
        dialog.show();
        QApplication::processEvents();
        EXPECT_EQ((QStringList{dialog.txtTitle->text(), dialog.txtArtist->text(), dialog.txtAlbum->text()}), c.boxes);
    }
}

} // namespace
