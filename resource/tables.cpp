/*
 * Serves fixed data from memory: the player, file type and description tables, the author name and
 * the version. The three tables are function-local statics, built once on the first call, even
 * when threads race, and returned by const reference. Callers therefore share one copy, and its
 * strings are literals that nobody frees.
 */
#include "tables.h"

#include "audio_length.h"
#include "type_readers.h"

namespace resource {

// Inserting or reordering a row renumbers those after it, so a new player belongs at the end. An
// executable may hold a wildcard, as in MPLAYER*.EXE, so it can't be taken as a plain file name.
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
    // Row i carries icon resource i + 1. The rows are the program's too
    // (tarvo/file_types.def): a new type is a row there, its reader and
    // its icon.
    using k = media_kind;
    // The macro must be defined before the include, which expands to one initialiser per row. It
    // drops tags, mimeTypes and age, and k:: turns the bare dialog word into a media_kind.
    static const std::vector<FileTypeRow> rows = {
#define TARVO_FILE_TYPE(extension, description, length, dialog, tags, mimeTypes, age)                 \
    {extension, description, length, k::dialog},
#include "tarvo/file_types.def"
#undef TARVO_FILE_TYPE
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
