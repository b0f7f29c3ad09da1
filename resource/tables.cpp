#include "tables.h"

#include "audio_length.h"
#include "type_readers.h"

namespace resource {

const std::vector<PlayerRow> &playerTable()
{
    // Position = player number everywhere in the program.
    static const std::vector<PlayerRow> rows = {
        {"WinAMP", "Winamp.exe", "https://www.winamp.com/"},
        {"Sonique", "Sonique.exe", "https://sonique.example.org/"},
        {"K-Jofol", "kjofol.exe", "https://kjofol.example.org/"},
        {"FreeAMP", "freeamp.exe", "https://freeamp.example.org/"},
        {"Unreal Player", "unreal.exe", "https://unrealplayer.example.org/"},
        {"NAD", "nad.exe", "https://nad.example.org/"},
        {"Aries Breathe", "breathe.exe", "https://breathe.example.org/"},
        {"MM Jukebox", "mmjb.exe", "https://mmjukebox.example.org/"},
        {"Media Player", "MPLAYER*.EXE", "https://mediaplayer.example.org/"},
        {"Pulse", "pulse.exe", "https://pulse.example.org/"},
        {"WinJey", "WinJey.exe", "https://winjey.example.org/"},
        {"WPlay", "wplay.exe", "https://wplay.example.org/"},
    };
    return rows;
}

const std::vector<FileTypeRow> &fileTypeTable()
{
    // Row i carries icon resource i + 1. A new type is a row here, its
    // reader and its icon; the program takes the table as it comes.
    using k = media_kind;
    static const std::vector<FileTypeRow> rows = {
        {"AAC", "Advanced Audio Coding", aacLength},
        {"MP1", "MPEG Layer I", mpegLength, k::mpeg},
        {"MP2", "MPEG Layer II", mpegLength, k::mpeg},
        {"MP3", "MPEG Layer III", mpegLength, k::mpeg},
        {"MP4", "MPEG Layer IV", fileLength<mp4LengthSeconds>},
        {"VQF", "TwinVQ"},
        {"WMA", "Microsoft Windows Media 4.0", fileLength<asfLengthSeconds>},
        {"WAV", "Microsoft Windows Wave", waveLength, k::wave},
        {"IT", "Impulse Tracker Module", fileLength<moduleLengthSeconds>},
        {"MOD", "ProTracker Module", fileLength<moduleLengthSeconds>},
        {"XM", "eXtended Module", fileLength<moduleLengthSeconds>, k::module},
        {"S3M", "Screamtracker Module", fileLength<moduleLengthSeconds>, k::module},
        {"MID", "MIDI Audio File"},
        {"CDA", "CD Audio", cdLength, k::cd_track},
        {"AVI", "Video File", aviLength, k::video},
        {"M3U", "Playlist File"},
        {"PLS", "Playlist File"},
        // The containers of today's music collections.
        {"FLAC", "Free Lossless Audio Codec", fileLength<flacLengthSeconds>},
        {"OGG", "Ogg Vorbis", fileLength<oggLengthSeconds>},
        {"OGA", "Ogg Audio", fileLength<oggLengthSeconds>},
        {"OPUS", "Opus Audio", fileLength<oggLengthSeconds>},
        {"M4A", "MPEG-4 Audio", fileLength<mp4LengthSeconds>},
        {"M4B", "MPEG-4 Audio Book", fileLength<mp4LengthSeconds>},
        {"WV", "WavPack", fileLength<wavpackLengthSeconds>},
        {"APE", "Monkey's Audio", fileLength<apeLengthSeconds>},
        {"AIFF", "Audio Interchange File Format", fileLength<aiffLengthSeconds>},
        {"AIF", "Audio Interchange File Format", fileLength<aiffLengthSeconds>},
        {"MPC", "Musepack", fileLength<musepackLengthSeconds>},
        {"TTA", "True Audio", fileLength<ttaLengthSeconds>},
        {"SPX", "Ogg Speex", fileLength<oggLengthSeconds>},
    };
    return rows;
}

const std::vector<const char *> &descriptionLines()
{
    static const std::vector<const char *> lines = {
        "A lot of the this plugin has now changed.",
        "It can display the length of mp1, mp2, mp3 (no VBR)",
        "wave files, avi files, CD Audio (Using MCI).",
        "Added support to read headers of xm, s3m modules",
        "so show info on xm and s3m will show its header, ",
        "unfortunately, I don't know how to calcualte xm,",
        "s3m lengths yet. Will do this in the future.",
    };
    return lines;
}

const char *authorName() { return "The Tarvo developers"; }

double version() { return 2.03; }

} // namespace resource
