#pragma once

// Tags built byte by byte, as other ID3v1 writers lay them out.
#include "playlist_entries.h"
#include "tags/id3_codec.h"

#include <QByteArray>
#include <QString>
#include <ostream>

namespace tarvo {
inline void PrintTo(const Id3Tag &t, std::ostream *os)
{
    *os << "{" << t.title.toStdString() << "|" << t.artist.toStdString() << "|"
        << t.album.toStdString() << "|" << t.year.toStdString() << "|"
        << t.comment.toStdString() << "|" << t.genre << "}";
}
} // namespace tarvo

namespace tarvo::testing {

// content, then fill up to width (zero bytes or blanks, as writers differ).
inline QByteArray slot(const QByteArray &content, int width, char fill = '\0')
{
    QByteArray out = content.left(width);
    out.append(QByteArray(width - out.size(), fill));
    return out;
}

struct RawTag {
    QByteArray title, artist, album, year, comment;
    unsigned char genre = 255;
    char fill = '\0';

    QByteArray bytes() const
    {
        return QByteArray("TAG") + slot(title, 30, fill) + slot(artist, 30, fill) +
               slot(album, 30, fill) + slot(year, 4, fill) + slot(comment, 30, fill) +
               QByteArray(1, char(genre));
    }
};

// Stand-in audio: an MPEG frame header followed by filler bytes.
inline QByteArray audioBytes(int size)
{
    QByteArray audio(size, '\x55');
    const char header[4] = {'\xFF', '\xFB', '\x90', '\x00'};
    for (int i = 0; i < 4 && i < size; ++i)
        audio[i] = header[i];
    return audio;
}

// Puts an entry straight into the playlist (no type or existence test);
// returns its row.
} // namespace tarvo::testing
