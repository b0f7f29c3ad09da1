#pragma once

#include "tags/id3_codec.h"
#include "tags/id3_file.h"

#include <QString>
#include <QStringList>

namespace tarvo {

class Prompts;

// The tag reader the main window owns: remembers a file and reads its tag.
// Read errors are reported through the prompts ("Can't Read from File.",
// caption "File Error"); without prompts they pass silently.
class id3_class {
public:
    explicit id3_class(Prompts *prompts = nullptr) : m_prompts(prompts) {}

    void setPrompts(Prompts *prompts) { m_prompts = prompts; }

    // Remembers the path for the next read().
    void setFile(const QString &path) { m_file = path; }
    const QString &file() const { return m_file; }

    // True and the tag when the file has one: its ID3v1 tag, its own tag
    // (ID3v2, APE, Vorbis comments, MP4 items, ...; texts in full) or both,
    // field by field as readTagFile shows them. False and the no-tag record
    // otherwise (a file that cannot be opened reads as no tag). sources, when
    // given, says which tags the file has.
    bool read(Id3Tag &tag) const { return read(m_file, tag); }
    bool read(const QString &path, Id3Tag &tag, TagSources *sources = nullptr) const;

protected:
    // The codec's one error report; the button pressed changes nothing.
    void reportFileError() const;
    // "Tarvo can not write tags into .mka files.": a type whose tag is
    // read but never written.
    void reportUnwritable(const QByteArray &extension) const;
    Prompts *prompts() const { return m_prompts; }

private:
    Prompts *m_prompts;
    QString m_file;
};

// The tag editor's codec: reads and writes tags and holds the genre table.
class id3_2_class : public id3_class {
public:
    using id3_class::id3_class;

    // Saves an edit (saveTagEdit): the ID3v1 tag (genreIndex -1 meaning
    // none, written as 255) over the file's tag or appended, for the types
    // that keep one, and the fields named in changed in the file's own tag.
    // Returns false, after reporting, when nothing was written: the file then
    // keeps all its bytes. A type whose tag cannot be written at all (MKA,
    // DSF, AC3, ...) is refused before the file is opened. A year that is
    // not a number, which a tag of the file takes only as a number, is left
    // out of that tag, and the user is told so (yearNotWrittenMessage).
    bool save(const QString &path, const Id3Tag &tag, int genreIndex, unsigned changed) const;
    // save with every field changed.
    bool write(const QString &path, const Id3Tag &tag, int genreIndex) const;

    const QStringList &genres() const { return id3GenreNames(); }
    QString genreName(int index) const { return id3GenreName(index); }
};

// What the user is told when a year was left out of tags (names as
// TagSaveResult::yearNotWrittenTo gives them).
QString yearNotWrittenMessage(const QString &path, const QString &year, const QStringList &tags);

} // namespace tarvo
