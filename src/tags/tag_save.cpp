#include "tags/tag_save.h"

#include "platform/native_path.h"
#include "tags/audio_digest.h"
#include "tags/other_tags.h"
#include "tags/scratch_copies.h"
#include "tags/tag_fd.h"
#include "tags/tag_fields.h"
#include "tags/tag_stream.h"
#include "tags/tag_types.h"
#include "tags/taglib_files.h"

#include <mp4atom.h>
#include <tfile.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace tarvo {
namespace {

using Failure = TagSaveResult::Failure;

std::mutex g_hookMutex;
std::function<void(const QByteArray &)> g_hook;

void runHook(const QByteArray &copyPath)
{
    std::function<void(const QByteArray &)> hook;
    {
        const std::lock_guard lock(g_hookMutex);
        hook = g_hook;
    }
    if (hook)
        hook(copyPath);
}

bool sameFile(const struct stat &a, const struct stat &b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The copy, in the folder opened once. Removed unless it was renamed over
// the file, and only while its name still names it: a link someone put in
// its place is not the program's to remove.
class Scratch {
public:
    Scratch(int dirfd, const QByteArray &fileName) : m_dirfd(dirfd)
    {
        m_fd = createScratchCopy(dirfd, fileName, m_name);
        if (m_fd < 0)
            return;
        m_made = ::fstat(m_fd, &m_identity) == 0;
        // The lock stays with this descriptor while the other is closed
        // (its close reports a network file system's late write errors).
        m_lock = ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
    }
    ~Scratch()
    {
        if (m_made && !m_kept && stillNamed())
            ::unlinkat(m_dirfd, m_name.constData(), 0);
        if (m_made)
            scratchCopyEnded(m_lock >= 0 ? m_lock : m_fd);
        if (m_fd >= 0)
            ::close(m_fd);
        if (m_lock >= 0)
            ::close(m_lock);
    }
    Scratch(const Scratch &) = delete;
    Scratch &operator=(const Scratch &) = delete;

    bool made() const { return m_made && m_lock >= 0; }
    int fd() const { return m_fd; }
    const QByteArray &name() const { return m_name; }
    bool stillNamed() const
    {
        struct stat now;
        return ::fstatat(m_dirfd, m_name.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(now, m_identity);
    }
    // Closes the descriptor written through; false when the close failed.
    bool close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }
    void keep() { m_kept = true; }

private:
    int m_dirfd;
    QByteArray m_name;
    int m_fd = -1;
    int m_lock = -1;
    struct stat m_identity {};
    bool m_made = false;
    bool m_kept = false;
};

// Copies size bytes; 0, or the errno of the failure (EIO for a file that
// became shorter).
int copyAll(int from, int to, off_t size)
{
    off_t in = 0, out = 0;
    while (in < size) {
        const ssize_t n = ::copy_file_range(from, &in, to, &out, size_t(size - in), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n > 0)
            continue;
        if (n == 0)
            return EIO;
        if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP)
            return errno;
        // Where the kernel cannot copy between these files, by hand.
        char buffer[1 << 16];
        while (in < size) {
            const ssize_t got = ::pread(from, buffer, sizeof buffer, in);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return got < 0 ? errno : EIO;
            for (ssize_t done = 0; done < got;) {
                const ssize_t put = ::pwrite(to, buffer + done, size_t(got - done), out);
                if (put < 0 && errno == EINTR)
                    continue;
                if (put <= 0)
                    return put < 0 ? errno : EIO;
                done += put;
                out += put;
            }
            in += got;
        }
    }
    return 0;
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

bool writeAll(int fd, const QByteArray &bytes, off_t at)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), at + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

off_t sizeOf(int fd)
{
    struct stat st;
    return ::fstat(fd, &st) == 0 ? st.st_size : off_t(-1);
}

// TagLib reports success on some damaged files whose edit it cannot read
// back, or reads another of their tags afterwards: the copy must hold what
// was set, and every field not set as it was, before it replaces the file.
// A year that is not a number may stand where the tag takes text, or be
// left where it takes none.
bool readsBack(int fd, const char *name, const Id3Tag &tag, unsigned changed, const Id3Tag &before)
{
    const OtherTag written = readOtherTags(fd, name);
    const YearEdit year = yearEdit(tag.year);
    const Id3Tag expected{tag.title, tag.artist, tag.album,
                          year.kind == YearEdit::Number ? QString::number(year.number) : year.text, tag.comment,
                          kId3GenreNone};
    const std::pair<QString Id3Tag::*, unsigned> texts[] = {{&Id3Tag::title, kTagTitle},
                                                            {&Id3Tag::artist, kTagArtist},
                                                            {&Id3Tag::album, kTagAlbum},
                                                            {&Id3Tag::year, kTagYear},
                                                            {&Id3Tag::comment, kTagComment}};
    for (const auto &[field, bit] : texts) {
        const QString read = trimTagText(written.tag.*field);
        const QString &wanted = (changed & bit) ? expected.*field : before.*field;
        const bool keptYear = field == &Id3Tag::year && year.kind == YearEdit::Text &&
                              read == trimTagText(before.year);
        if (read != trimTagText(wanted) && !keptYear)
            return false;
    }
    return (changed & kTagGenre) || written.tag.genre == before.genre;
}

TagSaveResult failed(Failure failure, int error = 0)
{
    TagSaveResult result;
    result.status = failure == Failure::CannotOpen ? TagWriteStatus::CannotOpen : TagWriteStatus::Failed;
    result.failure = failure;
    result.error = error;
    return result;
}

} // namespace

TagSaveHookForTesting::TagSaveHookForTesting(std::function<void(const QByteArray &)> hook)
{
    const std::lock_guard lock(g_hookMutex);
    g_hook = std::move(hook);
}

TagSaveHookForTesting::~TagSaveHookForTesting()
{
    const std::lock_guard lock(g_hookMutex);
    g_hook = nullptr;
}

TagSaveResult saveTagEdit(const QString &path, const Id3Tag &tag, int genreIndex, unsigned changed)
{
    const QByteArray native = nativePath(path);
    if (native.isEmpty())
        return failed(Failure::CannotOpen);
    // A link keeps pointing at the file; the file behind it is replaced.
    char resolved[PATH_MAX];
    const QByteArray target = ::realpath(native.constData(), resolved) ? QByteArray(resolved) : native;
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : target.left(slash);
    const QByteArray fileName = target.mid(slash + 1);

    // From here on every name is looked up in this folder, never by path.
    TagFd dir(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.valid())
        return failed(Failure::CannotOpen, errno);
    TagFd original(::openat(dir.get(), fileName.constData(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
    struct stat st;
    if (original.get() < 0 || ::fstat(original.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return failed(Failure::CannotOpen, errno);

    const QByteArray ext = tagExtensionOf(target.constData());
    const TagFormat format = tagFormatOf(ext);
    const bool keepsId3v1 = keepsId3v1Tag(ext);
    const bool writable = writesOwnTag(format);
    const OtherTag other = readOtherTags(original.get(), target.constData());
    const bool ownTag = writable && (!keepsId3v1 || other.carried);

    // The ID3v1 tag is the program's own; its ID3v1.1 track number stays.
    char tail[kId3TagSize];
    const bool hadId3v1 = st.st_size >= kId3TagSize &&
                          ::pread(original.get(), tail, sizeof tail, st.st_size - kId3TagSize) == kId3TagSize &&
                          QByteArray(tail, 3) == "TAG";
    const QByteArray id3v1 = encodeId3v1(tag, genreIndex, hadId3v1 ? id3v1Track(tail) : 0);
    if (!ownTag) {
        if (!keepsId3v1)
            return failed(Failure::NoTag);
        const TagWriteStatus status = writeTagFd(original.get(), id3v1);
        if (status != TagWriteStatus::Written || !original.close())
            return failed(Failure::WriteFailed, errno);
        TagSaveResult result;
        result.status = TagWriteStatus::Written;
        return result;
    }

    removeLeftScratchCopies(dir.get());
    Scratch copy(dir.get(), fileName);
    if (!copy.made())
        return failed(Failure::WriteFailed, errno);
    if (const int error = copyAll(original.get(), copy.fd(), st.st_size))
        return failed(Failure::WriteFailed, error);
    // TagLib edits the copy without the program's ID3v1 tag, which it would
    // take for its own: what then ends the copy is audio or the file's own
    // tag, even where it begins with "TAG", and the new tag goes after it.
    const off_t audioEnd = keepsId3v1 && hadId3v1 ? st.st_size - kId3TagSize : st.st_size;
    if (audioEnd != st.st_size && ::ftruncate(copy.fd(), audioEnd) != 0)
        return failed(Failure::WriteFailed, errno);
    const std::optional<QByteArray> audio = audioDigest(original.get(), format, long(audioEnd), !keepsId3v1);
    runHook(folder + '/' + copy.name());

    TagSaveResult result;
    {
        CheckedFdStream stream(copy.fd(), copy.name().constData());
        const std::unique_ptr<TagLib::File> file = openTagLibFile(format, &stream);
        if (!file || !file->isValid() || (format == TagFormat::Mp4 && !mp4IsSound(*file)))
            return failed(stream.error() ? Failure::WriteFailed : Failure::Refused, stream.error());
        const EditOutcome edit = editAndSave(format, *file, stream, tag, genreIndex, changed);
        if (stream.error())
            return failed(Failure::WriteFailed, stream.error());
        if (!edit.saved)
            return failed(Failure::Refused);
        result.yearNotWrittenTo = edit.yearNotWrittenTo;
    }
    if (audio && audioDigest(copy.fd(), format, long(sizeOf(copy.fd())), !keepsId3v1) != audio)
        return failed(Failure::AudioChanged);
    if (!readsBack(copy.fd(), copy.name().constData(), tag, changed, other.tag))
        return failed(Failure::Refused);
    if (keepsId3v1 && !writeAll(copy.fd(), id3v1, sizeOf(copy.fd())))
        return failed(Failure::WriteFailed, errno);
    // The owner first: changing it clears the set-user and set-group bits.
    if ((st.st_uid != ::geteuid() || st.st_gid != ::getegid()) && ::fchown(copy.fd(), st.st_uid, st.st_gid) != 0)
        return failed(Failure::WriteFailed, errno);
    copyAttributes(original.get(), copy.fd());
    if (::fchmod(copy.fd(), st.st_mode & 07777) != 0 || ::fsync(copy.fd()) != 0 || !copy.close())
        return failed(Failure::WriteFailed, errno);
    if (!copy.stillNamed())
        return failed(Failure::CopyReplaced);
    if (::renameat(dir.get(), copy.name().constData(), dir.get(), fileName.constData()) != 0)
        return failed(Failure::WriteFailed, errno);
    copy.keep();
    ::fsync(dir.get());
    result.status = TagWriteStatus::Written;
    return result;
}

} // namespace tarvo
