#pragma once

#include <QByteArray>

namespace tarvo {

// How the tags of a media type are read and written, picked by the file
// name's extension alone (nothing is guessed from the content); each type's
// format is the tags column of its row in tarvo/file_types.def.
enum class TagFormat {
    None,      // no tag but an ID3v1 tag the program itself puts there
    Mpeg,      // MPEG audio and ADTS: a leading ID3v2 tag, a trailing APE tag
    Wav,       // RIFF WAVE: an ID3v2 chunk, a RIFF INFO list
    Aiff,      // an ID3 chunk
    Mp4,       // MP4 item atoms
    Asf,       // Windows Media content descriptions and attributes
    Flac,      // Vorbis comments (and an ID3v2 tag some taggers put before them)
    Ogg,       // Vorbis comments of Vorbis, Opus, Speex or FLAC in Ogg
    WavPack,   // APE
    MonkeyApe, // APE
    Musepack,  // APE
    TrueAudio, // ID3v2
    Module,    // the title of an IT, MOD or S3M module
    Xm,        // an XM module's title, from its header
    // Read by hand, where TagLib has no reader; never written.
    Matroska,  // the SimpleTags of Matroska and WebM
    QuickTime, // MP4 items, else QuickTime and 3GPP user data texts
    OggVideo,  // the Vorbis comments of the first stream that has them
    Caf,       // the information chunk of a Core Audio file
    Dsf,       // the ID3v2 tag a DSD stream file points at
    Dff,       // the ID3 chunk of DSDIFF, else its edited master texts
};

// The extension of a file name (the part after the last dot of its last
// path element) in capitals; empty when it has none.
QByteArray tagExtensionOf(const char *name);

TagFormat tagFormatOf(const QByteArray &extension);

// The seventeen types the program has always listed keep the ID3v1 tag at
// their end, written by the program; every type added later has its own tag
// only, and never gets an ID3v1 tag appended.
bool keepsId3v1Tag(const QByteArray &extension);

// Whether the program writes the format's own tag (through TagLib).
bool writesOwnTag(TagFormat format);

// A type Tarvo lists but never writes a tag into: neither its own tag nor
// the ID3v1 tag of the seventeen (MKA, DSF, AC3, ...).
bool tagsNeverWritten(const QByteArray &extension);

} // namespace tarvo
