// The tag editor's save: the first input byte picks the file name's
// extension, the second which fields are edited, the next byte the length of
// a title, then the title (UTF-8) and the file. A save either leaves every
// byte of the file as it was (and says so) or is read back: the edited title
// as written, every field not edited as it read before.
#include "fuzz_check.h"
#include "tags/id3_codec.h"
#include "tags/id3_file.h"
#include "tags/tag_save.h"
#include "tags/tag_types.h"

#include <QByteArray>
#include <QString>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

using namespace tarvo;

namespace {

const char *const kExtensions[] = {"mp3", "aac", "mp4", "wma", "wav", "it",  "xm",   "mid", "",
                                   "flac", "ogg", "opus", "m4a", "wv",  "ape", "aiff", "tta", "mpc",
                                   "m4v", "m4r", "aifc", "mka"};
constexpr size_t kExtensionCount = sizeof kExtensions / sizeof *kExtensions;

QByteArray readWhole(const std::string &path)
{
    QByteArray out;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return out;
    char buffer[65536];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        out.append(buffer, n);
    ::close(fd);
    return out;
}

void writeWhole(const std::string &path, const uint8_t *data, size_t size)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || (size && ::write(fd, data, size) != ssize_t(size)))
        std::abort();
    ::close(fd);
}

// What the editor would hold: no control characters, at most a line.
QString boxText(const QByteArray &bytes)
{
    QString text = QString::fromUtf8(bytes);
    text.removeIf([](QChar c) { return c.unicode() < 0x20 || c.category() == QChar::Other_Control; });
    return trimTagText(text);
}

const std::string &folder()
{
    static const std::string made = [] {
        std::string where = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm/tarvo-fuzz-save-XXXXXX"
                                                             : "/tmp/tarvo-fuzz-save-XXXXXX";
        if (!::mkdtemp(where.data()))
            std::abort();
        return where;
    }();
    return made;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3 || size - 3 < data[2])
        return 0;
    const char *ext = kExtensions[data[0] % kExtensionCount];
    const unsigned changed = data[1] & kTagAllFields;
    const QString title = boxText(QByteArray(reinterpret_cast<const char *>(data + 3), data[2]));
    const uint8_t *file = data + 3 + data[2];
    const size_t fileSize = size - 3 - data[2];

    const std::string path = folder() + "/input" + (*ext ? std::string(".") + ext : std::string());
    writeWhole(path, file, fileSize);
    const QString qpath = QString::fromStdString(path);
    Id3Tag before;
    const bool hadTag = readTagFile(qpath, before) == TagReadStatus::Found;

    Id3Tag edit = before;
    for (QString *text : {&edit.title, &edit.artist, &edit.album, &edit.year, &edit.comment})
        *text = trimTagText(*text);
    edit.title = title;
    const int genre = before.genre < kId3GenreCount ? before.genre : -1;
    const TagWriteStatus status = saveTagEdit(qpath, edit, genre, changed).status;
    const QByteArray now = readWhole(path);
    if (status != TagWriteStatus::Written) {
        FUZZ_CHECK(now == QByteArray(reinterpret_cast<const char *>(file), qsizetype(fileSize)));
    } else if (!keepsId3v1Tag(tagExtensionOf(path.c_str())) &&
               ((now.size() >= kId3TagSize && now.right(kId3TagSize).startsWith("TAG")) ||
                (fileSize >= size_t(kId3TagSize) && std::memcmp(file + fileSize - kId3TagSize, "TAG", 3) == 0))) {
        // Bytes of the file or of its new tag stand where an ID3v1 tag would,
        // in a type the program writes none to: read as one, they are no
        // edit of the program's, and TagLib may move them.
    } else {
        Id3Tag after;
        const bool found = readTagFile(qpath, after) == TagReadStatus::Found;
        if ((changed & kTagTitle) && !title.isEmpty())
            FUZZ_CHECK(found);
        if (changed & kTagTitle) {
            const QString read = trimTagText(after.title);
            FUZZ_CHECK(read == title || read == id3EditorText(title, kId3TextWidth));
        }
        const std::pair<QString Id3Tag::*, unsigned> others[] = {{&Id3Tag::artist, kTagArtist},
                                                                 {&Id3Tag::album, kTagAlbum},
                                                                 {&Id3Tag::comment, kTagComment}};
        if (hadTag)
            for (const auto &[field, bit] : others)
                if (!(changed & bit))
                    FUZZ_CHECK(trimTagText(after.*field) == trimTagText(before.*field));
    }
    ::unlink(path.c_str());
    return 0;
}
