/*
 * Writes the editor's changed fields into the tags of an audio file through TagLib. editAndSave
 * collects the tags to edit for the format, together with a save function that fits it, has
 * setFields change each tag in memory, and then saves once. yearEdit decides beforehand whether a
 * year goes in as a number, as text or is removed, and a tag that refuses a text year is named in
 * the outcome while the other fields are still saved. ID3v2 needs the most care: its version is
 * noted before the save, and only comments without a description are edited.
 */
#include "tags/tag_fields.h"

#include "tags/tag_save.h"

#include <aifffile.h>
#include <apefile.h>
#include <apetag.h>
#include <commentsframe.h>
#include <flacfile.h>
#include <id3v1genres.h>
#include <id3v1tag.h>
#include <id3v2header.h>
#include <id3v2tag.h>
#include <infotag.h>
#include <mp4tag.h>
#include <mpcfile.h>
#include <mpegfile.h>
#include <trueaudiofile.h>
#include <wavfile.h>
#include <wavpackfile.h>
#include <xiphcomment.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace tarvo {
namespace {

TagLib::String utf8(const QString &text) { return TagLib::String(text.toStdString(), TagLib::String::UTF8); }

// The genre as other players spell it: TagLib's names are the usual ones.
TagLib::String genreText(int index)
{
    if (index < 0 || index >= kId3GenreCount)
        return TagLib::String();
    const TagLib::String standard = TagLib::ID3v1::genre(index);
    // TagLib has no name for some indexes within our table; those get the table's own name.
    return standard.isEmpty() ? utf8(id3GenreName(index)) : standard;
}

// The first comment frame with an empty description, whatever its language, or null. The cast can
// fail because TagLib may keep a frame it could not parse as another class under the same ID. The
// frame stays owned by the tag.
TagLib::ID3v2::CommentsFrame *shownComment(TagLib::ID3v2::Tag &tag)
{
    for (TagLib::ID3v2::Frame *frame : tag.frameList("COMM"))
        if (auto *comment = dynamic_cast<TagLib::ID3v2::CommentsFrame *>(frame);
            comment && comment->description().isEmpty())
            return comment;
    return nullptr;
}

// TagLib's own setter would clear every comment frame, or write over the
// first one whatever its description.
void setId3v2Comment(TagLib::ID3v2::Tag &tag, const TagLib::String &text)
{
    TagLib::ID3v2::CommentsFrame *frame = shownComment(tag);
    if (text.isEmpty()) {
        if (frame)
            tag.removeFrame(frame);
        return;
    }
    if (!frame) {
        frame = new TagLib::ID3v2::CommentsFrame(TagLib::String::Latin1);
        // The tag owns the frame from here on and deletes it.
        tag.addFrame(frame);
    }
    frame->setText(text); // TagLib picks a Unicode encoding where the text needs one
}

// A year that is not a number goes where the tag keeps text; false where
// the tag takes only a number (ID3v2's TDRC and TYER, Windows Media's
// WM/Year, TagLib's ID3v1).
bool setTextYear(TagLib::Tag &target, const TagLib::String &text)
{
    // The concrete class decides, since TagLib's common interface takes a year only as a number.
    // The true passed to addField and addValue replaces the old values instead of adding a second
    // one.
    if (auto *xiph = dynamic_cast<TagLib::Ogg::XiphComment *>(&target)) {
        xiph->addField("DATE", text, true);
        return true;
    }
    if (auto *ape = dynamic_cast<TagLib::APE::Tag *>(&target)) {
        ape->addValue("YEAR", text, true);
        return true;
    }
    if (auto *mp4 = dynamic_cast<TagLib::MP4::Tag *>(&target)) {
        mp4->setItem("\251day", TagLib::StringList(text));
        return true;
    }
    if (auto *info = dynamic_cast<TagLib::RIFF::Info::Tag *>(&target)) {
        info->setFieldText("ICRD", text);
        return true;
    }
    return false;
}

// Owns nothing: tag belongs to the TagLib file and is valid only while that file is open.
struct Target {
    TagLib::Tag *tag;
    const char *name; // as the user is told about it; null for tags without a year (modules)
};

// Sets the fields in one tag; false when the year could not be written.
bool setFields(const Target &target, const Id3Tag &tag, int genreIndex, unsigned changed)
{
    TagLib::Tag &t = *target.tag;
    auto *id3v2 = dynamic_cast<TagLib::ID3v2::Tag *>(&t);
    if (changed & kTagTitle)
        t.setTitle(utf8(trimTagText(tag.title)));
    if (changed & kTagArtist)
        t.setArtist(utf8(trimTagText(tag.artist)));
    if (changed & kTagAlbum)
        t.setAlbum(utf8(trimTagText(tag.album)));
    if (changed & kTagComment) {
        if (id3v2)
            setId3v2Comment(*id3v2, utf8(trimTagText(tag.comment)));
        else
            t.setComment(utf8(trimTagText(tag.comment)));
    }
    // The genre comes from genreIndex, not from tag.genre; an index outside the table gives an
    // empty text.
    if (changed & kTagGenre)
        t.setGenre(genreText(genreIndex));
    if (!(changed & kTagYear))
        return true;
    const YearEdit year = yearEdit(tag.year);
    // Clear and Number share this path, because a cleared year has number 0.
    if (year.kind != YearEdit::Text) {
        t.setYear(year.number); // 0 removes the year
        return true;
    }
    return setTextYear(t, utf8(year.text));
}

// TagLib cannot write ID3v2.2; ID3v2.3 is what such files' readers know best.
TagLib::ID3v2::Version keptVersion(const TagLib::ID3v2::Tag *tag)
{
    // A 2.4 tag stays 2.4; 2.2, 2.3 and a null tag give 2.3.
    return tag && tag->header()->majorVersion() == 4 ? TagLib::ID3v2::v4 : TagLib::ID3v2::v3;
}

// TagLib writes the ID3v2 tag of FLAC and TTA files as ID3v2.4 whatever it
// was: the tag just written at the start is written again in its version.
void restoreVersion(TagLib::IOStream &stream, const TagLib::ID3v2::Tag &tag, TagLib::ID3v2::Version version)
{
    if (version == TagLib::ID3v2::v4)
        return;
    // The file's save has moved the stream's position, so the header is read from the start again.
    stream.seek(0);
    const TagLib::ByteVector head = stream.readBlock(TagLib::ID3v2::Header::size());
    if (!head.startsWith(TagLib::ID3v2::Header::fileIdentifier()))
        return; // an empty tag is not written
    const TagLib::ID3v2::Header header(head);
    // Replaces the whole written tag, header and padding included, by the new rendering; the
    // stream moves what follows if the two sizes differ.
    stream.insert(tag.render(version), 0, header.completeTagSize());
}

template <typename F>
void addId3v1(std::vector<Target> &targets, F &file)
{
    if (file.hasID3v1Tag())
        targets.push_back({file.ID3v1Tag(), "ID3v1"});
}

// WavPack, Monkey's Audio and Musepack: an APE tag, made where missing.
template <typename F>
void addApe(std::vector<Target> &targets, TagLib::File &file)
{
    // The cast is unchecked: F has to be the class that matches the format editAndSave was given.
    auto &typed = static_cast<F &>(file);
    targets.push_back({typed.APETag(true), "APE"});
    addId3v1(targets, typed);
}

} // namespace

// Examples: "1999" gives Number 1999, an empty or blank box gives Clear, and "1999-05" gives Text.
// "0" is Text as well, since the number 0 would remove the year, and so is "4294967296", which
// does not fit an unsigned. Only the digits 0 to 9 count, not those of other scripts.
YearEdit yearEdit(const QString &box)
{
    YearEdit year;
    year.text = trimTagText(box);
    if (year.text.isEmpty())
        return year;
    bool number = std::all_of(year.text.begin(), year.text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    year.number = number ? year.text.toUInt(&number) : 0;
    year.kind = number && year.number > 0 ? YearEdit::Number : YearEdit::Text;
    if (year.kind == YearEdit::Text)
        year.number = 0;
    return year;
}

// Unlike shownComment, which stops at the first match, this leaves every comment frame without a
// description in place. Frames TagLib did not parse as comments go too.
void keepShownCommentOnly(TagLib::ID3v2::Tag &tag)
{
    const TagLib::ID3v2::FrameList frames = tag.frameList("COMM"); // a copy: frames go from the tag's own
    for (TagLib::ID3v2::Frame *frame : frames)
        if (auto *comment = dynamic_cast<TagLib::ID3v2::CommentsFrame *>(frame);
            !comment || !comment->description().isEmpty())
            tag.removeFrame(frame);
}

EditOutcome editAndSave(TagFormat format, TagLib::File &file, TagLib::IOStream &stream, const Id3Tag &tag,
                        int genreIndex, unsigned changed)
{
    std::vector<Target> targets;
    // The formats that need no special arguments use this plain save. The lambdas hold references
    // to file and stream, so they may only run within this call.
    std::function<bool()> save = [&file] { return file.save(); };
    switch (format) {
    case TagFormat::Mpeg: {
        auto &mpeg = static_cast<TagLib::MPEG::File &>(file);
        const bool id3v2 = mpeg.hasID3v2Tag(), ape = mpeg.hasAPETag();
        if (id3v2)
            targets.push_back({mpeg.ID3v2Tag(), "ID3v2"});
        if (ape)
            targets.push_back({mpeg.APETag(), "APE"});
        // Only the tags found are named to save, and StripNone leaves the others in the file.
        // DoNotDuplicate keeps TagLib from copying fields between ID3v1 and ID3v2, which would
        // change tags that were not edited.
        const int tags = (id3v2 ? TagLib::MPEG::File::ID3v2 : 0) | (ape ? TagLib::MPEG::File::APE : 0);
        const TagLib::ID3v2::Version version = keptVersion(id3v2 ? mpeg.ID3v2Tag() : nullptr);
        save = [&mpeg, tags, version] {
            return tags != 0 && mpeg.save(tags, TagLib::File::StripNone, version, TagLib::File::DoNotDuplicate);
        };
        break;
    }
    case TagFormat::Wav: {
        auto &wav = static_cast<TagLib::RIFF::WAV::File &>(file);
        const bool id3v2 = wav.hasID3v2Tag(), info = wav.hasInfoTag();
        if (id3v2)
            targets.push_back({wav.ID3v2Tag(), "ID3v2"});
        if (info)
            targets.push_back({wav.InfoTag(), "RIFF INFO"});
        const int tags = (id3v2 ? TagLib::RIFF::WAV::File::ID3v2 : 0) | (info ? TagLib::RIFF::WAV::File::Info : 0);
        const TagLib::ID3v2::Version version = keptVersion(id3v2 ? wav.ID3v2Tag() : nullptr);
        save = [&wav, tags, version] {
            return tags != 0 &&
                   wav.save(TagLib::RIFF::WAV::File::TagTypes(tags), TagLib::File::StripNone, version);
        };
        break;
    }
    case TagFormat::Aiff: {
        auto &aiff = static_cast<TagLib::RIFF::AIFF::File &>(file);
        // TagLib provides a tag object even where the file has no ID3 chunk; such a new tag is
        // written as 2.4, while an existing one keeps its version.
        const TagLib::ID3v2::Version version = aiff.hasID3v2Tag() ? keptVersion(aiff.tag()) : TagLib::ID3v2::v4;
        targets.push_back({aiff.tag(), "ID3v2"});
        save = [&aiff, version] { return aiff.save(version); };
        break;
    }
    case TagFormat::Flac: {
        auto &flac = static_cast<TagLib::FLAC::File &>(file);
        // The Vorbis comment is made where missing; ID3v2 and ID3v1 are edited only if the file
        // has them.
        targets.push_back({flac.xiphComment(true), "Vorbis comment"});
        const bool id3v2 = flac.hasID3v2Tag();
        const TagLib::ID3v2::Version version = keptVersion(id3v2 ? flac.ID3v2Tag() : nullptr);
        if (id3v2)
            targets.push_back({flac.ID3v2Tag(), "ID3v2"});
        addId3v1(targets, flac);
        save = [&flac, &stream, id3v2, version] {
            if (!flac.save())
                return false;
            // Has to follow the save, which writes the 2.4 tag that restoreVersion replaces.
            if (id3v2)
                restoreVersion(stream, *flac.ID3v2Tag(), version);
            return true;
        };
        break;
    }
    case TagFormat::TrueAudio: {
        auto &tta = static_cast<TagLib::TrueAudio::File &>(file);
        // A tag made new counts as 2.4, for which restoreVersion has nothing to do.
        const TagLib::ID3v2::Version version = tta.hasID3v2Tag() ? keptVersion(tta.ID3v2Tag()) : TagLib::ID3v2::v4;
        targets.push_back({tta.ID3v2Tag(true), "ID3v2"});
        addId3v1(targets, tta);
        save = [&tta, &stream, version] {
            if (!tta.save())
                return false;
            restoreVersion(stream, *tta.ID3v2Tag(), version);
            return true;
        };
        break;
    }
    case TagFormat::WavPack: addApe<TagLib::WavPack::File>(targets, file); break;
    case TagFormat::MonkeyApe: addApe<TagLib::APE::File>(targets, file); break;
    case TagFormat::Musepack: addApe<TagLib::MPC::File>(targets, file); break;
    case TagFormat::Asf:
        if (file.tag())
            targets.push_back({file.tag(), "Windows Media"});
        break;
    default:
        if (file.tag())
            targets.push_back({file.tag(), nullptr});
        break;
    }
    EditOutcome outcome;
    if (targets.empty())
        return outcome;
    // setFields stands first in the condition so that it runs for each tag, even one without a
    // name. With the year "1999-05", a FLAC file carrying all three tags gets it in the Vorbis
    // comment, and the list becomes "ID3v2", "ID3v1".
    for (const Target &target : targets)
        if (!setFields(target, tag, genreIndex, changed) && target.name &&
            !outcome.yearNotWrittenTo.contains(target.name))
            outcome.yearNotWrittenTo.append(target.name);
    // Saved even when a tag refused the year, so saved can be true with yearNotWrittenTo filled.
    outcome.saved = save();
    return outcome;
}

} // namespace tarvo
