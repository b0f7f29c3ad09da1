#include "tags/tag_save.h"

#include "platform/native_path.h"
#include "tags/other_tags.h"
#include "tags/tag_fd.h"
#include "tags/tag_types.h"
#include "tags/taglib_files.h"

#include <aifffile.h>
#include <apefile.h>
#include <apetag.h>
#include <id3v1genres.h>
#include <id3v2header.h>
#include <id3v2tag.h>
#include <infotag.h>
#include <mp4atom.h>
#include <mpcfile.h>
#include <mpegfile.h>
#include <tfilestream.h>
#include <trueaudiofile.h>
#include <wavfile.h>
#include <wavpackfile.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace tarvo {
namespace {

// The copy is removed unless it was renamed over the file.
class Scratch {
public:
    explicit Scratch(QByteArray name) : m_name(std::move(name)) {}
    ~Scratch()
    {
        if (!m_kept)
            ::unlink(m_name.constData());
    }
    const QByteArray &name() const { return m_name; }
    void keep() { m_kept = true; }

private:
    QByteArray m_name;
    bool m_kept = false;
};

bool copyAll(int from, int to, off_t size)
{
    off_t in = 0, out = 0;
    while (in < size) {
        const ssize_t n = ::copy_file_range(from, &in, to, &out, size_t(size - in), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n > 0)
            continue;
        if (n == 0)
            return false; // the file became shorter
        if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP)
            return false;
        // Where the kernel cannot copy between these files, by hand.
        char buffer[1 << 16];
        while (in < size) {
            const ssize_t got = ::pread(from, buffer, sizeof buffer, in);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return false;
            for (ssize_t done = 0; done < got;) {
                const ssize_t put = ::pwrite(to, buffer + done, size_t(got - done), out);
                if (put < 0 && errno == EINTR)
                    continue;
                if (put <= 0)
                    return false;
                done += put;
                out += put;
            }
            in += got;
        }
    }
    return true;
}

TagLib::String utf8(const QString &text)
{
    return TagLib::String(text.toStdString(), TagLib::String::UTF8);
}

// The genre as other players spell it: TagLib's names are the usual ones.
TagLib::String genreText(int index)
{
    if (index < 0 || index >= kId3GenreCount)
        return TagLib::String();
    const TagLib::String standard = TagLib::ID3v1::genre(index);
    return standard.isEmpty() ? utf8(id3GenreName(index)) : standard;
}

void setFields(TagLib::Tag &target, const Id3Tag &tag, int genreIndex, unsigned changed)
{
    if (changed & kTagTitle)
        target.setTitle(utf8(trimTagText(tag.title)));
    if (changed & kTagArtist)
        target.setArtist(utf8(trimTagText(tag.artist)));
    if (changed & kTagAlbum)
        target.setAlbum(utf8(trimTagText(tag.album)));
    if (changed & kTagYear)
        target.setYear(trimTagText(tag.year).toUInt()); // 0 (not a number) removes the year
    if (changed & kTagComment)
        target.setComment(utf8(trimTagText(tag.comment)));
    if (changed & kTagGenre)
        target.setGenre(genreText(genreIndex));
}

// TagLib cannot write ID3v2.2; ID3v2.3 is what such files' readers know best.
TagLib::ID3v2::Version keptVersion(const TagLib::ID3v2::Tag *tag)
{
    return tag && tag->header()->majorVersion() == 4 ? TagLib::ID3v2::v4 : TagLib::ID3v2::v3;
}

// Sets the fields in the tags the file carries and saves them, and only
// them: no tag is added beside them, none is stripped.
bool editAndSave(TagFormat format, TagLib::File &file, const Id3Tag &tag, int genreIndex, unsigned changed)
{
    std::vector<TagLib::Tag *> targets;
    switch (format) {
    case TagFormat::Mpeg: {
        auto &mpeg = static_cast<TagLib::MPEG::File &>(file);
        const bool id3v2 = mpeg.hasID3v2Tag(), ape = mpeg.hasAPETag();
        const TagLib::ID3v2::Version version = keptVersion(id3v2 ? mpeg.ID3v2Tag() : nullptr);
        if (id3v2)
            setFields(*mpeg.ID3v2Tag(), tag, genreIndex, changed);
        if (ape)
            setFields(*mpeg.APETag(), tag, genreIndex, changed);
        const int tags = (id3v2 ? TagLib::MPEG::File::ID3v2 : 0) | (ape ? TagLib::MPEG::File::APE : 0);
        return tags != 0 && mpeg.save(tags, TagLib::File::StripNone, version, TagLib::File::DoNotDuplicate);
    }
    case TagFormat::Wav: {
        auto &wav = static_cast<TagLib::RIFF::WAV::File &>(file);
        const bool id3v2 = wav.hasID3v2Tag(), info = wav.hasInfoTag();
        if (id3v2)
            setFields(*wav.ID3v2Tag(), tag, genreIndex, changed);
        if (info)
            setFields(*wav.InfoTag(), tag, genreIndex, changed);
        const int tags = (id3v2 ? TagLib::RIFF::WAV::File::ID3v2 : 0) | (info ? TagLib::RIFF::WAV::File::Info : 0);
        return tags != 0 && wav.save(TagLib::RIFF::WAV::File::TagTypes(tags), TagLib::File::StripNone,
                                     keptVersion(id3v2 ? wav.ID3v2Tag() : nullptr));
    }
    case TagFormat::Aiff: {
        auto &aiff = static_cast<TagLib::RIFF::AIFF::File &>(file);
        const TagLib::ID3v2::Version version =
            aiff.hasID3v2Tag() ? keptVersion(aiff.tag()) : TagLib::ID3v2::v4;
        setFields(*aiff.tag(), tag, genreIndex, changed);
        return aiff.save(version);
    }
    case TagFormat::WavPack: static_cast<TagLib::WavPack::File &>(file).APETag(true); break;
    case TagFormat::MonkeyApe: static_cast<TagLib::APE::File &>(file).APETag(true); break;
    case TagFormat::Musepack: static_cast<TagLib::MPC::File &>(file).APETag(true); break;
    case TagFormat::TrueAudio: static_cast<TagLib::TrueAudio::File &>(file).ID3v2Tag(true); break;
    default: break;
    }
    if (!file.tag())
        return false;
    setFields(*file.tag(), tag, genreIndex, changed);
    return file.save();
}

// TagLib trusts an MP4 file's atom sizes when it saves: it pads with as many
// bytes as a free atom says (gigabytes, in a damaged file) and moves the
// chunk offsets one table entry at a time, as many as the table's count says
// (hours). A file whose atoms do not fit in it, or whose tables claim more
// entries than they hold, is not saved.
bool atomsFit(const TagLib::MP4::AtomList &atoms, long fileLength)
{
    for (const TagLib::MP4::Atom *atom : atoms)
        if (atom->offset < 0 || atom->length < 8 || atom->length > fileLength - atom->offset ||
            !atomsFit(atom->children, fileLength))
            return false;
    return true;
}

bool mp4IsSound(TagLib::File &file)
{
    TagLib::MP4::Atoms atoms(&file);
    if (!atomsFit(atoms.atoms, file.length()))
        return false;
    TagLib::MP4::Atom *moov = atoms.find("moov");
    if (!moov)
        return true;
    for (const auto &[name, entry] : {std::pair{"stco", 4L}, std::pair{"co64", 8L}}) {
        for (TagLib::MP4::Atom *table : moov->findall(name, true)) {
            file.seek(table->offset + 12);
            const long count = long(file.readBlock(4).toUInt());
            if (table->length < 16 || count > (table->length - 16) / entry)
                return false;
        }
    }
    return true;
}

// The file's extended attributes (access lists, labels, user attributes)
// go with it to the copy, where the copy's file system takes them.
void copyAttributes(int from, int to)
{
    const ssize_t size = ::flistxattr(from, nullptr, 0);
    if (size <= 0)
        return;
    QByteArray names(size, '\0');
    const ssize_t got = ::flistxattr(from, names.data(), size_t(names.size()));
    if (got <= 0)
        return;
    for (const QByteArray &name : names.left(got).split('\0')) {
        if (name.isEmpty())
            continue;
        const ssize_t length = ::fgetxattr(from, name.constData(), nullptr, 0);
        if (length < 0)
            continue;
        QByteArray value(length, '\0');
        const ssize_t read = ::fgetxattr(from, name.constData(), value.data(), size_t(value.size()));
        if (read >= 0)
            ::fsetxattr(to, name.constData(), value.constData(), size_t(read), 0);
    }
}

bool syncFolderOf(const QByteArray &file)
{
    const int slash = file.lastIndexOf('/');
    const QByteArray folder = slash <= 0 ? QByteArray(slash == 0 ? "/" : ".") : file.left(slash);
    TagFd dir(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return dir.get() >= 0 && ::fsync(dir.get()) == 0;
}

// The copy's ID3v1 tag was cut off before TagLib's edit, which writes none:
// what now ends it is audio or the file's own tag, even where it begins
// with "TAG", and the new tag goes after it.
bool appendId3v1(int fd, const QByteArray &bytes)
{
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return false;
    return ::pwrite(fd, bytes.constData(), size_t(bytes.size()), st.st_size) == bytes.size();
}

// TagLib reports success on some damaged files whose edit it cannot read
// back, or reads another of their tags afterwards: the copy must hold what
// was set, and every field not set as it was, before it replaces the file.
bool readsBack(int fd, const char *name, const Id3Tag &tag, unsigned changed, const Id3Tag &before)
{
    const OtherTag written = readOtherTags(fd, name);
    const unsigned year = trimTagText(tag.year).toUInt();
    const Id3Tag expected{tag.title, tag.artist, tag.album, year ? QString::number(year) : QString(), tag.comment,
                          kId3GenreNone};
    const std::pair<QString Id3Tag::*, unsigned> texts[] = {{&Id3Tag::title, kTagTitle},
                                                            {&Id3Tag::artist, kTagArtist},
                                                            {&Id3Tag::album, kTagAlbum},
                                                            {&Id3Tag::year, kTagYear},
                                                            {&Id3Tag::comment, kTagComment}};
    for (const auto &[field, bit] : texts) {
        const QString &wanted = (changed & bit) ? expected.*field : before.*field;
        if (trimTagText(written.tag.*field) != trimTagText(wanted))
            return false;
    }
    return (changed & kTagGenre) || written.tag.genre == before.genre;
}

} // namespace

TagWriteStatus saveTagEdit(const QString &path, const Id3Tag &tag, int genreIndex, unsigned changed)
{
    const QByteArray native = nativePath(path);
    if (native.isEmpty())
        return TagWriteStatus::CannotOpen;
    // A link keeps pointing at the file; the file behind it is replaced.
    char resolved[PATH_MAX];
    const QByteArray target = ::realpath(native.constData(), resolved) ? QByteArray(resolved) : native;

    TagFd original(::open(target.constData(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct stat st;
    if (original.get() < 0 || ::fstat(original.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return TagWriteStatus::CannotOpen;

    const QByteArray ext = tagExtensionOf(target.constData());
    const TagFormat format = tagFormatOf(ext);
    const bool keepsId3v1 = keepsId3v1Tag(ext);
    const bool writable = writesOwnTag(format);
    const OtherTag other = readOtherTags(original.get(), target.constData());
    const bool ownTag = writable && (!keepsId3v1 || other.carried);
    const QByteArray id3v1 = encodeId3v1(tag, genreIndex);
    if (!ownTag) {
        if (!keepsId3v1)
            return TagWriteStatus::Failed; // nothing in the file could hold the edit
        original.close();
        return writeTagFile(path, id3v1);
    }

    // The copy keeps the extension: the readers pick the format by it. Its
    // name must fit where the file's does, so a long name is cut (between
    // characters: some file systems take only whole UTF-8 names).
    const int slash = target.lastIndexOf('/');
    const QByteArray suffix = ext.isEmpty() ? QByteArray() : '.' + target.mid(target.size() - ext.size());
    const QByteArray mark = ".tarvo-XXXXXX" + suffix;
    QByteArray base = target.mid(slash + 1);
    qsizetype room = std::max<qsizetype>(NAME_MAX - 1 - mark.size(), 0);
    if (base.size() > room) {
        while (room > 0 && (base.at(room) & 0xC0) == 0x80)
            --room;
        base.truncate(room);
    }
    QByteArray scratchName = target.left(slash + 1) + '.' + base + mark;
    TagFd copy(::mkostemps(scratchName.data(), int(suffix.size()), O_CLOEXEC));
    if (copy.get() < 0)
        return TagWriteStatus::Failed;
    Scratch scratch(scratchName);

    if (!copyAll(original.get(), copy.get(), st.st_size))
        return TagWriteStatus::Failed;
    // The ID3v1 tag is the program's own: TagLib edits the file without it.
    char marker[3];
    const bool hadId3v1 = st.st_size >= kId3TagSize &&
                          ::pread(original.get(), marker, 3, st.st_size - kId3TagSize) == 3 &&
                          QByteArray(marker, 3) == "TAG";
    if (keepsId3v1 && hadId3v1 && ::ftruncate(copy.get(), st.st_size - kId3TagSize) != 0)
        return TagWriteStatus::Failed;
    {
        TagLib::FileStream stream(scratchName.constData());
        if (stream.readOnly())
            return TagWriteStatus::Failed;
        const std::unique_ptr<TagLib::File> file = openTagLibFile(format, &stream);
        if (!file || !file->isValid() || (format == TagFormat::Mp4 && !mp4IsSound(*file)) ||
            !editAndSave(format, *file, tag, genreIndex, changed))
            return TagWriteStatus::Failed;
    }
    if (!readsBack(copy.get(), scratchName.constData(), tag, changed, other.tag))
        return TagWriteStatus::Failed;
    if (keepsId3v1 && !appendId3v1(copy.get(), id3v1))
        return TagWriteStatus::Failed;
    // The owner first: changing it clears the set-user and set-group bits.
    if ((st.st_uid != ::geteuid() || st.st_gid != ::getegid()) &&
        ::fchown(copy.get(), st.st_uid, st.st_gid) != 0)
        return TagWriteStatus::Failed;
    copyAttributes(original.get(), copy.get());
    if (::fchmod(copy.get(), st.st_mode & 07777) != 0 || ::fsync(copy.get()) != 0 || !copy.close())
        return TagWriteStatus::Failed;
    if (::rename(scratchName.constData(), target.constData()) != 0)
        return TagWriteStatus::Failed;
    scratch.keep();
    syncFolderOf(target);
    return TagWriteStatus::Written;
}

} // namespace tarvo
