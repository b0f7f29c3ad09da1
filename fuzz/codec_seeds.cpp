// Writes the seed corpus of the codec fuzzers, laid out as each fuzzer reads
// its input (fuzz_parts.h):
//   build-fuzz/fuzz/codec_seeds fuzz/corpus
#include "fuzz_parts.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdio>

namespace {

// Set in main before the first call of seed, which builds each path from it.
QString g_root;
// Counts the seeds that could not be written, so that one failure does not stop the others; main
// exits with 1 when it is not zero.
int g_failures = 0;

void seed(const char *fuzzer, const char *name, const QByteArray &bytes)
{
    // The result of mkpath is not looked at: if the folder cannot be made, opening the file fails
    // and is counted there.
    const QString dir = g_root + QLatin1Char('/') + QLatin1String(fuzzer);
    QDir().mkpath(dir);
    QFile file(dir + QLatin1Char('/') + QLatin1String(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s/%s\n", fuzzer, name);
        ++g_failures;
    }
}

// options, section pick, key pick, other key pick, a whole number, value, file
QByteArray ini(uint8_t options, uint8_t section, uint8_t key, const QByteArray &value,
               const QByteArray &file)
{
    FuzzPartsWriter w;
    // 200 is normally past the keys a seed lists, so the pick falls to kKeys[200 % 5], "File1".
    // The number is read high byte first: 0x80000000, the smallest int.
    w.byte(options).byte(section).byte(key).byte(200).byte(0x80).byte(0).byte(0).byte(0);
    return w.field(value).rest(file).bytes();
}

QByteArray pls(const QByteArray &entries, const QByteArray &file)
{
    return FuzzPartsWriter().field(entries).rest(file).bytes();
}

// Fields as other ID3v1 writers fill them: the content, then zeros.
QByteArray slot(const QByteArray &content, int width, char fill = '\0')
{
    // qMin keeps the fill count from going negative when the content is longer than the slot.
    return content.left(width) + QByteArray(width - qMin(width, int(content.size())), fill);
}

// The block has no length in front, because the fuzzer takes the first 128 bytes as they are; a
// block of another size would shift the fields after it.
QByteArray id3(const QByteArray &block, const QByteArray &title, const QByteArray &comment, int genre)
{
    QByteArray utf16;
    for (const char c : comment)
        utf16 += QByteArray(1, c) + QByteArray(1, '\0');
    FuzzPartsWriter w;
    w.rest(block).field(title).field("Band").field("").field("1999").field(utf16);
    return w.byte(uint8_t(genre & 0xFF)).byte(uint8_t((genre >> 8) & 0xFF)).bytes();
}

QByteArray name(uint8_t rules, const QByteArray &path)
{
    return FuzzPartsWriter().byte(rules).rest(path).bytes();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    g_root = QString::fromLocal8Bit(argv[1]);

    seed("ini", "settings", ini(0x03, 0, 1, "/new dir/",
         "[Settings]\r\nMainForeColor=16777215\r\nLastDir=/home/u/Music/\r\nSearchMode=$2\r\n\r\n"
         "[Advanced]\r\nMP3=1\r\nRandomizeTimes=0x3\r\n"));
    seed("ini", "new_key_before_next_section", ini(0x81, 0, 200, "  blanks  ",
         "[playlist]\nFile1=/a.mp3\nNumberOfEntries=1\n\n[extra]\nkeep=\"quoted\"\n"));
    // "-$80000000" is hexadecimal, so its low 32 bits count and it reads as -2147483648. "s" and
    // "S" name the same section.
    seed("ini", "duplicates_lone_cr", ini(0x02, 0, 0, "-$80000000", "[s]\rk=1\r[t]\r[S]\rk=2"));
    seed("ini", "new_section", ini(0x01, 9, 9, "a\nb", "; no sections\r\n"));
    seed("ini", "bracketed_key", ini(0x02, 0, 0, "x]\ro=", "[s]\r[k=1\rz=2\r"));

    // The first byte also sets the piece length: '#' is 35, and 1 + 35 % 17 gives 2, which parts
    // the first CR from its LF.
    seed("m3u", "extended", "#EXTM3U\r\n#EXTINF:10,x\r\n/music/a.mp3\r\n/music/b c.mp3\r\n");
    seed("m3u", "mixed_ends", "/a\n/b\r/c\r\n\r\n/d");
    seed("m3u", "windows_1252", "C:\\M\xfasica\\\x93Hit\x94.mp3\r\n/ok/\xc3\xa9.mp3\r\n");
    seed("m3u", "zero_byte", QByteArray("/a.mp3\r\n/b\0junk\r\n", 17));
    // Only the first mark belongs to the file, the second to the entry. The literal is split
    // because "a" would continue the hex escape.
    seed("m3u", "entry_begins_with_mark", "\xEF\xBB\xBF\xEF\xBB\xBF" "a.mp3\r\nb.mp3\r\n");

    // The entries hold zero bytes, so the length is given; without it the array would end at the
    // first one.
    seed("pls", "over_longer_list", pls(QByteArray("/x.mp3\0/y z.mp3", 15),
         "[playlist]\r\nFile1=/1\r\nFile2=/2\r\nFile3=/3\r\nNumberOfEntries=3\r\nVersion=2\r\n\r\n"
         "[other]\r\nkeep=1\r\n"));
    seed("pls", "two_sections", pls(QByteArray("/a\0/b\0/c", 8),
         "[playlist]\nFile1=/1\nNumberOfEntries=1\n[playlist]\nFile3=/old\n"));
    seed("pls", "awkward_entries", pls(QByteArray(" /a.mp3 \0/b\r\n[x]\0'q'\0", 20), ""));
    seed("pls", "absurd_count", pls("/n",
         "[Playlist]\nfile1=/a\nFile2000000000=/z\nFile02=/b\nNumberOfEntries=2000000000\n"));

    const QByteArray zeroFilled = "TAG" + slot("Song", 30) + slot("Band", 30) + slot("", 30) +
                                  slot("1999", 4) + slot("Comment", 30) + QByteArray(1, '\x11');
    const QByteArray blankFilled = "TAG" + slot("Caf\xe9", 30, ' ') + slot("M\xfcller", 30, ' ') +
                                   slot("Album", 30, ' ') + slot("2001", 4, ' ') +
                                   slot(QByteArray("a\0b", 3), 30, ' ') + QByteArray(1, '\xff');
    seed("id3", "zero_filled", id3(zeroFilled, "Hello", "Comment", 17));
    // The euro sign and the note, a surrogate pair, each become one "?": "? 5 ?".
    seed("id3", "blank_filled", id3(blankFilled, "\xe2\x82\xac 5 \xf0\x9f\x8e\xb5", "x", -1));
    // The title is cut from 35 to 30 characters, and 300, outside 0 to 255, is stored as
    // kId3GenreNone.
    seed("id3", "no_marker", id3(QByteArray(128, '\0'), QByteArray(35, 'x'), "", 300));
    seed("id3", "short", "TAG0123456");

    // All five rules apply: the result is "Artist - Title Live".
    seed("display_name", "worked_example", name(0x1F, "/Music/Artist.-.Title%20(Live).mp3"));
    seed("display_name", "rule_order", name(0x1F, "/Music/a_b.c.mp3"));
    seed("display_name", "dots_kept", name(0x1B, "/Music/R.E.M._Radio.ram"));
    seed("display_name", "short_extension", name(0x1F, "/Music/x.y.z"));
    // Dropping the brackets makes a new "%20" after that rule has run, so it stays: "%20 %
    // 20.mp3".
    seed("display_name", "brackets_make_escape", name(0x0F, "/Music/%2(0)_%%2020.mp3"));
    seed("display_name", "four_letters", name(0x17, "/Music/song.mpeg"));
    seed("display_name", "folder", name(0x1F, "/Music/"));
    return g_failures ? 1 : 0;
}
