#pragma once

#include "tags/id3_codec.h"
#include "tags/id3_file.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace tarvo {

// The fields of a tag edit.
enum TagField : unsigned {
    kTagTitle = 1,
    kTagArtist = 2,
    kTagAlbum = 4,
    kTagYear = 8,
    kTagComment = 16,
    kTagGenre = 32,
    kTagAllFields = 63,
};

// What a save did.
struct TagSaveResult {
    enum class Failure {
        None,
        CannotOpen,   // missing, not a regular file, not writable, or a link swapped in
        NoTag,        // nothing in the file could hold the edit
        Refused,      // a file TagLib cannot edit safely, or whose edit did not read back
        WriteFailed,  // a read, write or sync failed (error says which errno)
        AudioChanged, // the edited copy's audio differed from the file's
        CopyReplaced, // the copy's name no longer named the copy at the rename
    };
    TagWriteStatus status = TagWriteStatus::Failed;
    Failure failure = Failure::None;
    int error = 0;
    // A year that is not a number, left out of these tags of the file, which
    // take only numbers there ("ID3v2", "ID3v1", "Windows Media"); every
    // other field, and the year everywhere else, was written.
    QStringList yearNotWrittenTo;

    bool written() const { return status == TagWriteStatus::Written; }
};

// Saves an edit of a file's tags. Files of the types that keep an ID3v1 tag
// (keepsId3v1Tag) get it written from tag and genreIndex (-1 meaning none)
// as writeTagFile does, keeping an ID3v1.1 track number; the file's own tag
// (the ID3v2 or APE tag of MPEG audio, ID3v2 and RIFF INFO of WAVE, MP4
// items, Windows Media attributes, Vorbis comments, ...) gets the fields
// named in changed, in full, and keeps all the rest: the fields not named,
// pictures, described comments, other frames, its ID3v2 version and the
// audio. Files of the other types get their own tag only.
//
// Where the file's own tag is written, a copy beside the file is edited and
// renamed over it with the file's mode and owner. The folder is opened once
// and the copy made, written, checked and renamed relative to it, through
// the copy's own descriptor; its name is never opened again, so another user
// who can write the folder cannot make the save write elsewhere. The copy
// replaces the file only when every write worked, the edit reads back and
// the audio outside the tags is the file's (audioDigest); otherwise the file
// keeps every byte. Copies that killed saves left in the folder are removed
// first (removeLeftScratchCopies). A file whose only tag is ID3v1 is written
// in place (writeTagFile).
//
// No user interface: a worker may run it.
TagSaveResult saveTagEdit(const QString &path, const Id3Tag &tag, int genreIndex, unsigned changed);

// While one lives, hook runs with the copy's path after the copy is made and
// before TagLib edits it (tests put another user's link there, or end the
// process as a kill would).
class TagSaveHookForTesting {
public:
    explicit TagSaveHookForTesting(std::function<void(const QByteArray &copyPath)> hook);
    ~TagSaveHookForTesting();
    TagSaveHookForTesting(const TagSaveHookForTesting &) = delete;
    TagSaveHookForTesting &operator=(const TagSaveHookForTesting &) = delete;
};

} // namespace tarvo
