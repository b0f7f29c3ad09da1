// The tags the program reads by hand, where TagLib has no reader: the first
// input byte picks the container, the rest is the file. Every reader ends
// within its budget, gives the same texts twice, and a found offset lies
// inside the file.
#include "fuzz_file.h"
#include "tags/container_tags.h"

#include <fcntl.h>
#include <unistd.h>

using namespace tarvo;

namespace {

bool sameTexts(const ContainerTexts &a, const ContainerTexts &b)
{
    return a.carried == b.carried && a.title == b.title && a.artist == b.artist && a.album == b.album &&
           a.date == b.date && a.comment == b.comment && a.genre == b.genre;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static FuzzFile file;
    if (size < 1)
        return 0;
    const int which = data[0] % 7;
    const int fd = ::open(file.hold(data + 1, size - 1), O_RDONLY | O_CLOEXEC);
    FUZZ_CHECK(fd >= 0);
    const int64_t length = int64_t(size - 1);
    auto once = [&](ContainerTexts &texts, int64_t &offset, QByteArray &packet) {
        TagBytes bytes(fd, length);
        switch (which) {
        case 0: texts = readMatroskaTexts(bytes); break;
        case 1: texts = readCafTexts(bytes); break;
        case 2: texts = readQuickTimeTexts(bytes); break;
        case 3: texts = readDffTexts(bytes); break;
        case 4: offset = dsfId3Offset(bytes); break;
        case 5: offset = dffId3Offset(bytes); break;
        default: packet = oggCommentPacket(bytes); break;
        }
    };
    ContainerTexts first, second;
    int64_t firstOffset = -1, secondOffset = -1;
    QByteArray firstPacket, secondPacket;
    once(first, firstOffset, firstPacket);
    once(second, secondOffset, secondPacket);
    ::close(fd);
    FUZZ_CHECK(sameTexts(first, second) && firstOffset == secondOffset && firstPacket == secondPacket);
    FUZZ_CHECK(firstOffset == -1 || (firstOffset >= 0 && firstOffset < length));
    FUZZ_CHECK(firstPacket.size() <= length);
    return 0;
}
