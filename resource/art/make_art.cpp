// Draws the resource plug-in's artwork: icons 1-47 (16 x 16, one per file
// type in the order of the file-type table, tarvo/file_types.def) and picture 1000 (110 x 127,
// 24-bit), the backdrop behind the player names in the main window.
//
//   resource_art <art folder>   writes <folder>/icons/<n>.png, <folder>/bitmaps/1000.png
//
// The icons are pixel art: every glyph is a 16 x 16 grid of palette letters,
// so each pixel is deliberate at the size the icons are shown. Icons 2-5 and
// 11 (MP1-MP4 and XM) keep to the 16 VGA colours and are written as palette
// images; the others are free to use any colour.
#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cstdio>
#include <map>
#include <vector>

namespace {

using Grid = std::vector<const char *>; // rows of letters, '.' transparent
using Palette = std::map<char, QColor>;

// The 16 VGA colours.
const QColor kBlack(0x00, 0x00, 0x00), kMaroon(0x80, 0x00, 0x00), kGreen(0x00, 0x80, 0x00),
    kOlive(0x80, 0x80, 0x00), kNavy(0x00, 0x00, 0x80), kPurple(0x80, 0x00, 0x80),
    kTeal(0x00, 0x80, 0x80), kSilver(0xC0, 0xC0, 0xC0), kGray(0x80, 0x80, 0x80),
    kRed(0xFF, 0x00, 0x00), kLime(0x00, 0xFF, 0x00), kYellow(0xFF, 0xFF, 0x00),
    kBlue(0x00, 0x00, 0xFF), kFuchsia(0xFF, 0x00, 0xFF), kAqua(0x00, 0xFF, 0xFF),
    kWhite(0xFF, 0xFF, 0xFF);

const QColor kVga[16] = {kBlack, kMaroon, kGreen, kOlive, kNavy, kPurple, kTeal, kSilver,
                         kGray, kRed, kLime, kYellow, kBlue, kFuchsia, kAqua, kWhite};

QImage blank()
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

void stamp(QImage &image, const Grid &grid, const Palette &palette, int dx = 0, int dy = 0)
{
    for (int y = 0; y < int(grid.size()); ++y)
        for (int x = 0; grid[size_t(y)][x]; ++x) {
            const char c = grid[size_t(y)][x];
            if (c == '.')
                continue;
            const auto colour = palette.find(c);
            if (colour == palette.end()) {
                std::fprintf(stderr, "no colour for '%c'\n", c);
                std::exit(1);
            }
            if (x + dx >= 0 && x + dx < image.width() && y + dy >= 0 && y + dy < image.height())
                image.setPixelColor(x + dx, y + dy, colour->second);
        }
}

// 5 x 5 letters for the corner badges.
const std::map<char, Grid> kLetters = {
    {'A', {".###.", "#...#", "#####", "#...#", "#...#"}},
    {'1', {"..#..", ".##..", "..#..", "..#..", ".###."}},
    {'2', {"####.", "....#", ".###.", "#....", "#####"}},
    {'3', {"####.", "....#", ".###.", "....#", "####."}},
    {'4', {"#..#.", "#..#.", "#####", "...#.", "...#."}},
    {'V', {"#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'W', {"#...#", "#...#", "#.#.#", "##.##", "#...#"}},
    {'I', {"#####", "..#..", "..#..", "..#..", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#...#", "#...#"}},
    {'X', {"#...#", ".#.#.", "..#..", ".#.#.", "#...#"}},
    {'S', {".####", "#....", ".###.", "....#", "####."}},
    {'P', {"####.", "#...#", "####.", "#....", "#...."}},
    {'F', {"#####", "#....", "####.", "#....", "#...."}},
    {'O', {".###.", "#...#", "#...#", "#...#", ".###."}},
    {'G', {".####", "#....", "#..##", "#...#", ".###."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", ".###."}},
    {'B', {"####.", "#...#", "####.", "#...#", "####."}},
    {'E', {"#####", "#....", "####.", "#....", "#####"}},
    {'C', {".####", "#....", "#....", "#....", ".####"}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#.."}},
    {'K', {"#...#", "#..#.", "###..", "#..#.", "#...#"}},
    {'R', {"####.", "#...#", "####.", "#..#.", "#...#"}},
    {'D', {"####.", "#...#", "#...#", "#...#", "####."}},
    {'Q', {".###.", "#...#", "#.#.#", "#..#.", ".##.#"}},
};

// A 7 x 7 badge with rounded corners in the bottom right corner, carrying
// one letter that tells the types of a family apart.
void badge(QImage &image, const QColor &fill, const QColor &edge, char letter,
           const QColor &ink = kWhite)
{
    const Grid shape = {
        ".eeeee.", //
        "effffff", //
        "effffff", //
        "effffff", //
        "effffff", //
        "effffff", //
        ".ffffff", //
    };
    stamp(image, shape, {{'e', edge}, {'f', fill}}, 9, 9);
    stamp(image, kLetters.at(letter), {{'#', ink}}, 10, 10);
}

// An eighth note: the audio families.
QImage note(const QColor &body, const QColor &shine, const QColor &outline)
{
    const Grid grid = {
        ".....kk.........", //
        ".....kskk.......", //
        ".....ksbbkk.....", //
        ".....kbbbbbk....", //
        ".....kbkkbbbk...", //
        ".....kbk.kkbbk..", //
        ".....kbk...kbk..", //
        ".....kbk...kbk..", //
        ".....kbk...kk...", //
        "..kkkkbk........", //
        ".ksbbbbk........", //
        "ksbbbbbk........", //
        "kbbbbbbk........", //
        "kbbbbbk.........", //
        ".kbbbk..........", //
        "..kkk...........", //
    };
    QImage image = blank();
    stamp(image, grid, {{'k', outline}, {'b', body}, {'s', shine}});
    return image;
}

// A small oscilloscope: wave files.
QImage wave()
{
    const Grid grid = {
        "................", //
        ".gggggggggggggg.", //
        "gdddddddddddddDg", //
        "gdddddddddddddDg", //
        "gdddLLdddddddddg", //
        "gddL..Lddddddddg", //
        "gdLddddLddddddDg", //
        "gmmmmmmmLmmmmmmg", //
        "gLddddddLdddddLg", //
        "gddddddddLdddLdg", //
        "gdddddddddLLLddg", //
        "gddddddddddddddg", //
        "gDdddddddddddddg", //
        ".gggggggggggggg.", //
        "....gg....gg....", //
        "...gggg..gggg...", //
    };
    QImage image = blank();
    stamp(image, grid,
          {{'g', QColor(0x55, 0x5B, 0x66)}, {'d', QColor(0x0C, 0x24, 0x18)},
           {'D', QColor(0x18, 0x3A, 0x28)}, {'L', QColor(0x6C, 0xFF, 0x9A)},
           {'m', QColor(0x1F, 0x4E, 0x34)}});
    // the trace's glow, one step dimmer beside the bright pixels
    const QColor glow(0x2E, 0x9E, 0x5C);
    QImage lit = image;
    for (int y = 2; y < 13; ++y)
        for (int x = 1; x < 15; ++x) {
            if (image.pixelColor(x, y) != QColor(0x6C, 0xFF, 0x9A))
                continue;
            for (int ny : {y - 1, y + 1}) {
                const QColor c = image.pixelColor(x, ny);
                if (c == QColor(0x0C, 0x24, 0x18) || c == QColor(0x1F, 0x4E, 0x34))
                    lit.setPixelColor(x, ny, glow);
            }
        }
    return lit;
}

// A tracker's pattern screen: the module types, told apart by their badge.
QImage pattern()
{
    const Grid grid = {
        "kkkkkkkkkkkkkk..", //
        "knnnnnnnnnnnnk..", //
        "knaa.ww.aa.wwk..", //
        "kn...........k..", //
        "knaa.ww.y....k..", //
        "kn...........k..", //
        "kBBBBBBBBBBBBk..", //
        "kBWW.yy.WW.yyk..", //
        "kBBBBBBBBBBBBk..", //
        "kn...........k..", //
        "knaa.ww.aa.wwk..", //
        "kn..............", //
        "knaa.ww.........", //
        "kn..............", //
        "kkkkkkkkk.......", //
        "................", //
    };
    QImage image = blank();
    // '.' inside the frame is the screen's navy: fill it first
    for (int y = 1; y < 14; ++y)
        for (int x = 1; x < 13; ++x)
            image.setPixelColor(x, y, kNavy);
    stamp(image, grid,
          {{'k', kBlack}, {'n', kNavy}, {'a', kAqua}, {'w', kSilver}, {'y', kYellow},
           {'B', kBlue}, {'W', kWhite}});
    return image;
}

// A keyboard: MIDI.
QImage keyboard()
{
    const Grid grid = {
        "................", //
        "................", //
        "kkkkkkkkkkkkkkkk", //
        "kwwkkkwkkkwwkkkk", //
        "kwwkbkwkbkwwkbkk", //
        "kwwkbkwkbkwwkbkk", //
        "kwwkbkwkbkwwkbkk", //
        "kwwkkkwkkkwwkkkk", //
        "kwwswwswwswwswwk", //
        "kwwswwswwswwswwk", //
        "kwwswwswwswwswwk", //
        "kwwswwswwswwswwk", //
        "kssssssssssssssk", //
        "kkkkkkkkkkkkkkkk", //
        "................", //
        "................", //
    };
    QImage image = blank();
    stamp(image, grid,
          {{'k', QColor(0x1A, 0x1A, 0x22)}, {'w', QColor(0xFA, 0xFA, 0xF4)},
           {'s', QColor(0xB8, 0xBC, 0xC8)}, {'b', QColor(0x4A, 0x4E, 0x5C)}});
    return image;
}

// A compact disc: CD audio.
QImage disc()
{
    QImage image(128, 128, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(64, 64);
    QConicalGradient sheen(centre, 30);
    sheen.setColorAt(0.00, QColor(0xD8, 0xDC, 0xE4));
    sheen.setColorAt(0.12, QColor(0xF4, 0xD8, 0xF0));
    sheen.setColorAt(0.22, QColor(0xC8, 0xE8, 0xFF));
    sheen.setColorAt(0.32, QColor(0xC8, 0xF4, 0xD0));
    sheen.setColorAt(0.42, QColor(0xB4, 0xB8, 0xC4));
    sheen.setColorAt(0.62, QColor(0xE8, 0xEA, 0xF0));
    sheen.setColorAt(0.72, QColor(0xFF, 0xF0, 0xC8));
    sheen.setColorAt(0.82, QColor(0xD0, 0xE4, 0xFF));
    sheen.setColorAt(1.00, QColor(0xD8, 0xDC, 0xE4));
    p.setPen(QPen(QColor(0x50, 0x56, 0x66), 7));
    p.setBrush(sheen);
    p.drawEllipse(centre, 59, 59);
    p.setPen(QPen(QColor(0x88, 0x8E, 0x9C), 5));
    p.setBrush(QColor(0xEE, 0xF0, 0xF4));
    p.drawEllipse(centre, 22, 22);
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.setPen(Qt::NoPen);
    p.drawEllipse(centre, 10, 10);
    p.end();
    return image.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// A strip of film: video.
QImage film()
{
    const Grid grid = {
        "................", //
        "................", //
        "kkkkkkkkkkkkkkkk", //
        "khkkhkkhkkhkkhkk", //
        "kkkkkkkkkkkkkkkk", //
        "kssssssksssssssk", //
        "ksssyssksssssssk", //
        "kssssssksssssyyk", //
        "kssggssksssgssyk", //
        "kgggggsksggggggk", //
        "kggggggkggggggmk", //
        "kkkkkkkkkkkkkkkk", //
        "khkkhkkhkkhkkhkk", //
        "kkkkkkkkkkkkkkkk", //
        "................", //
        "................", //
    };
    QImage image = blank();
    stamp(image, grid,
          {{'k', QColor(0x22, 0x24, 0x2C)}, {'h', QColor(0xE6, 0xE8, 0xEE)},
           {'s', QColor(0x5C, 0xA8, 0xF0)}, {'y', QColor(0xFF, 0xD8, 0x40)},
           {'g', QColor(0x3C, 0xA0, 0x48)}, {'m', QColor(0x2A, 0x78, 0x36)}});
    return image;
}

// A sheet listing tracks: playlists, told apart by their badge.
QImage playlist()
{
    const Grid grid = {
        "kkkkkkkkkkk.....", //
        "kwwwwwwwwwkk....", //
        "kwnwllllwwkwk...", //
        "kwwwwwwwwwkkkk..", //
        "kwnwllllllwwwk..", //
        "kwwwwwwwwwwwwk..", //
        "kwnwlllllwwwwk..", //
        "kwwwwwwwwwwwwk..", //
        "kwnwllllllwwwk..", //
        "kwwwwwwwwwwwwk..", //
        "kwnwllllwwwwwk..", //
        "kwwwwwwwwwwwwk..", //
        "kwnwlllllwwwwk..", //
        "kwwwwwwwwwwwwk..", //
        "kkkkkkkkkkkkkk..", //
        "................", //
    };
    QImage image = blank();
    stamp(image, grid,
          {{'k', QColor(0x3A, 0x40, 0x50)}, {'w', QColor(0xFC, 0xFC, 0xF8)},
           {'n', QColor(0x1F, 0x4F, 0xB0)}, {'l', QColor(0x9A, 0xA2, 0xB4)}});
    return image;
}

QColor darker(const QColor &c) { return c.darker(170); }

// Writes a 16-colour icon as a palette image: the VGA colours and one
// transparent entry. Fails loudly should a colour outside the set slip in.
bool saveVga(const QImage &image, const QString &path)
{
    QList<QRgb> table;
    for (const QColor &c : kVga)
        table.append(c.rgb());
    table.append(qRgba(0, 0, 0, 0));
    QImage indexed(image.size(), QImage::Format_Indexed8);
    indexed.setColorTable(table);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb px = image.pixel(x, y);
            int index = -1;
            if (qAlpha(px) == 0)
                index = 16;
            else
                for (int i = 0; i < 16; ++i)
                    if ((table[i] & 0xFFFFFF) == (px & 0xFFFFFF) && qAlpha(px) == 255)
                        index = i;
            if (index < 0) {
                std::fprintf(stderr, "%s: colour %08x is no VGA colour\n", qPrintable(path), px);
                return false;
            }
            indexed.setPixel(x, y, uint(index));
        }
    return indexed.save(path);
}

// Picture 1000: dark navy with quiet sound waves spreading from the lower
// right corner; white bold player names sit on it at x 14, y 7 + 14 per row.
QImage backdrop()
{
    const int w = 110, h = 127;
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient base(0, 0, w * 0.35, h);
    base.setColorAt(0.0, QColor(0x17, 0x2C, 0x58));
    base.setColorAt(0.55, QColor(0x0E, 0x1C, 0x3E));
    base.setColorAt(1.0, QColor(0x08, 0x10, 0x26));
    p.fillRect(image.rect(), base);

    // a soft light from the upper left
    QRadialGradient glow(QPointF(18, 10), 90);
    glow.setColorAt(0.0, QColor(0x4A, 0x7C, 0xD8, 46));
    glow.setColorAt(1.0, QColor(0x4A, 0x7C, 0xD8, 0));
    p.fillRect(image.rect(), glow);

    // sound waves: arcs round the lower right corner, fainter as they spread
    const QPointF source(w + 6, h + 4);
    for (int i = 0; i < 14; ++i) {
        const double r = 22 + i * 10.5;
        const int alpha = 30 - i * 2;
        p.setPen(QPen(QColor(0x7F, 0xAE, 0xFF, alpha), 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(source, r, r);
    }

    // bevel: a light upper left edge and a dark lower right one
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(0x3C, 0x5A, 0x98));
    p.drawLine(0, 0, w - 1, 0);
    p.drawLine(0, 0, 0, h - 1);
    p.setPen(QColor(0x03, 0x07, 0x14));
    p.drawLine(1, h - 1, w - 1, h - 1);
    p.drawLine(w - 1, 1, w - 1, h - 1);
    p.end();
    return image.convertToFormat(QImage::Format_RGB888);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: resource_art <art folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    out.mkpath(QStringLiteral("icons"));
    out.mkpath(QStringLiteral("bitmaps"));

    // The note of the audio types: dark ink for the MPEG family (VGA), a
    // slate one for the others.
    auto mpegNote = [] { return note(kNavy, kBlue, kBlack); };
    auto audioNote = [] {
        return note(QColor(0x2B, 0x3A, 0x67), QColor(0x6D, 0x86, 0xC8), QColor(0x10, 0x14, 0x24));
    };
    struct Icon {
        QImage image;
        bool vga;
    };
    auto with = [](QImage image, const QColor &fill, char letter) {
        badge(image, fill, darker(fill), letter);
        return image;
    };
    auto withVga = [](QImage image, const QColor &fill, const QColor &edge, char letter) {
        badge(image, fill, edge, letter);
        return image;
    };
    const std::vector<Icon> icons = {
        {with(audioNote(), QColor(0xE0, 0x7A, 0x1F), 'A'), false}, // 1 AAC
        {withVga(mpegNote(), kTeal, kBlack, '1'), true},             // 2 MP1
        {withVga(mpegNote(), kGreen, kBlack, '2'), true},            // 3 MP2
        {withVga(mpegNote(), kRed, kMaroon, '3'), true},             // 4 MP3
        {withVga(mpegNote(), kPurple, kBlack, '4'), true},           // 5 MP4
        {with(audioNote(), QColor(0x1E, 0x9E, 0x8A), 'V'), false}, // 6 VQF
        {with(audioNote(), QColor(0x2F, 0x6F, 0xD8), 'W'), false}, // 7 WMA
        {wave(), false},                                              // 8 WAV
        {withVga(pattern(), kOlive, kBlack, 'I'), false},            // 9 IT
        {withVga(pattern(), kMaroon, kBlack, 'M'), false},           // 10 MOD
        {withVga(pattern(), kPurple, kBlack, 'X'), true},            // 11 XM
        {withVga(pattern(), kTeal, kBlack, 'S'), false},             // 12 S3M
        {keyboard(), false},                                          // 13 MID
        {disc(), false},                                              // 14 CDA
        {film(), false},                                              // 15 AVI
        {with(playlist(), QColor(0xD3, 0x5A, 0x12), 'M'), false},  // 16 M3U
        {with(playlist(), QColor(0x23, 0x9B, 0x56), 'P'), false},  // 17 PLS
        // Today's containers: the audio note, a badge of their own each.
        {with(audioNote(), QColor(0x1F, 0x8F, 0xC8), 'F'), false}, // 18 FLAC
        {with(audioNote(), QColor(0xC8, 0x4B, 0x31), 'O'), false}, // 19 OGG
        {with(audioNote(), QColor(0x9C, 0x3B, 0x8E), 'G'), false}, // 20 OGA
        {with(audioNote(), QColor(0x3C, 0x8C, 0x3C), 'U'), false}, // 21 OPUS
        {with(audioNote(), QColor(0xB0, 0x30, 0x60), '4'), false}, // 22 M4A
        {with(audioNote(), QColor(0x8A, 0x5A, 0x2B), 'B'), false}, // 23 M4B
        {with(audioNote(), QColor(0x4B, 0x5B, 0xC8), 'W'), false}, // 24 WV
        {with(audioNote(), QColor(0x6B, 0x8E, 0x23), 'E'), false}, // 25 APE
        {with(audioNote(), QColor(0x70, 0x70, 0x80), 'A'), false}, // 26 AIFF
        {with(audioNote(), QColor(0x70, 0x70, 0x80), 'A'), false}, // 27 AIF
        {with(audioNote(), QColor(0x00, 0x7A, 0x7A), 'C'), false}, // 28 MPC
        {with(audioNote(), QColor(0xA0, 0x6A, 0x00), 'T'), false}, // 29 TTA
        {with(audioNote(), QColor(0x5A, 0x3C, 0xA0), 'S'), false}, // 30 SPX
        // Downloads, video and the rest of today's media: the note for
        // sound, the film for what may hold pictures.
        {with(audioNote(), QColor(0x2E, 0x6B, 0x9E), 'K'), false}, // 31 MKA
        {with(film(), QColor(0x3C, 0x8C, 0x3C), 'W'), false},      // 32 WEBM
        {with(film(), QColor(0x2E, 0x6B, 0x9E), 'K'), false},      // 33 MKV
        {with(film(), QColor(0x58, 0x58, 0x68), 'Q'), false},      // 34 MOV
        {with(film(), QColor(0xB0, 0x30, 0x60), '4'), false},      // 35 M4V
        {with(audioNote(), QColor(0xB0, 0x30, 0x60), 'R'), false}, // 36 M4R
        {with(film(), QColor(0xC0, 0x6A, 0x10), '3'), false},      // 37 3GP
        {with(film(), QColor(0xC8, 0x4B, 0x31), 'O'), false},      // 38 OGV
        {with(audioNote(), QColor(0x50, 0x50, 0x60), 'C'), false}, // 39 AIFC
        {with(audioNote(), QColor(0x8E, 0x8E, 0x9A), 'C'), false}, // 40 CAF
        {with(audioNote(), QColor(0x20, 0x20, 0x20), 'D'), false}, // 41 AC3
        {with(audioNote(), QColor(0x9A, 0x7A, 0x10), 'T'), false}, // 42 DTS
        {with(audioNote(), QColor(0x2F, 0x8F, 0x6F), 'R'), false}, // 43 AMR
        {with(audioNote(), QColor(0x7A, 0x2F, 0x9A), 'D'), false}, // 44 DSF
        {with(audioNote(), QColor(0x9A, 0x2F, 0x5A), 'D'), false}, // 45 DFF
        {with(film(), QColor(0x30, 0x60, 0x90), 'T'), false},      // 46 TS
        {with(film(), QColor(0x20, 0x40, 0xA0), '2'), false},      // 47 M2TS
    };
    bool ok = true;
    for (size_t i = 0; i < icons.size(); ++i) {
        const QString path = out.filePath(QStringLiteral("icons/%1.png").arg(i + 1));
        ok = (icons[i].vga ? saveVga(icons[i].image, path) : icons[i].image.save(path)) && ok;
    }
    ok = backdrop().save(out.filePath(QStringLiteral("bitmaps/1000.png"))) && ok;
    return ok ? 0 : 1;
}
