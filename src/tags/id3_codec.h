#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tarvo {

// The ID3v1 tag: the last 128 bytes of a media file.
//   0 "TAG" | 3 title 30 | 33 artist 30 | 63 album 30 | 93 year 4 |
//   97 comment 30 | 127 genre byte
// Texts are ISO-8859-1, one byte per character.
constexpr int kId3TagSize = 128;
constexpr int kId3GenreNone = 255;
constexpr int kId3GenreCount = 111;
constexpr int kId3TextWidth = 30; // title, artist, album, comment
constexpr int kId3YearWidth = 4;

// The tag record passed between the codec and its users. Texts are as stored
// (untrimmed); genre is the byte, 255 meaning none.
struct Id3Tag {
    QString title;
    QString artist;
    QString album;
    QString year;
    QString comment;
    int genre = kId3GenreNone;

    // What a read gives when a file has no tag: single blanks, no genre.
    static Id3Tag noTag();

    bool operator==(const Id3Tag &) const = default;
};

// Decodes the 128 bytes at data. Each text slot ends at its own first zero
// byte, so a short title never hides the fields after it. False (and the
// no-tag record) when the marker is not "TAG".
bool decodeId3v1(const char *data, Id3Tag &tag);
bool decodeId3v1(const QByteArray &bytes, Id3Tag &tag);

// Encodes a tag: each text composed (NFC), blank-padded or cut to its slot,
// characters outside ISO-8859-1 written as "?". genreIndex -1 (or anything outside
// 0..255) is written as 255. A track (1..255) makes it an ID3v1.1 tag: the
// comment takes 28 bytes, a zero byte and the track's byte follow.
QByteArray encodeId3v1(const Id3Tag &tag, int genreIndex, int track = 0);

// The ID3v1.1 track number of the 128 bytes at data (a tag), 0 for none.
int id3v1Track(const char *data);
constexpr int kId3v11CommentWidth = 28;

// One text in ISO-8859-1, blank-padded or cut to width bytes.
QByteArray encodeId3Text(const QString &text, int width);

// The genre table, index 0..110. Names are kept exactly as users have always
// seen them ("Psychadelic", "Fusion" twice).
const QStringList &id3GenreNames();
// The name of a genre index; empty for indices without a name (111..255).
QString id3GenreName(int index);

// A tag text as shown: blanks and control characters cut at both ends.
QString trimTagText(const QString &text);

// A text as the tag editor shows it: trimmed and then as an ID3v1 slot of
// width bytes would hold it (cut to width, characters outside ISO-8859-1 as
// "?"), so that saving writes what is shown. Texts read from an ID3v1 tag
// come out as trimTagText gives them.
QString id3EditorText(const QString &text, int width);

} // namespace tarvo
