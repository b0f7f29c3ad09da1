#include "module_info.h"

#include "media_file.h"

#include <cstring>

namespace resource {
namespace {

// Opens a module, keeps its path and size and reads its first bytes; false
// when there is no file there or fewer bytes came (what came is kept).
bool readStart(media_file &file, const char *path, std::string &kept, int32_t &size,
               unsigned char *head, size_t count)
{
    if (file.open(path) == media_file::open_result::missing)
        return false;
    kept = path; // a file that cannot be opened reads as empty
    size = clampToInt32(file.size());
    return file.readAt(0, head, count) == count;
}

} // namespace

void xm_info_class::clear()
{
    path.clear();
    fileSize = 0;
    std::memset(head, 0, sizeof head);
    std::memset(header, 0, sizeof header);
}

bool xm_info_class::analyse(const char *path)
{
    clear();
    media_file file;
    if (!readStart(file, path, this->path, fileSize, head, sizeof head))
        return false;
    if (std::memcmp(head, "Extended Module:", 16) != 0 || head[37] != 0x1A)
        return false;
    head[37] = 0; // the module name ends here
    if (version() < 0x0103)
        return false;
    if (file.readAt(sizeof head, header, sizeof header) != sizeof header)
        return false;
    // What remains is a forward skip over the rest of the header (its size
    // counts from offset 60). A seek to any offset the 32-bit size can name
    // succeeds, beyond the end of the file too, so the header counts as read.
    return true;
}

uint16_t xm_info_class::version() const { return le16(head + 58); }
uint32_t xm_info_class::headerSize() const { return le32(header); }
uint16_t xm_info_class::channels() const { return le16(header + 8); }
uint16_t xm_info_class::instruments() const { return le16(header + 12); }
uint16_t xm_info_class::defaultTempo() const { return le16(header + 16); }
uint16_t xm_info_class::defaultBpm() const { return le16(header + 18); }
std::string xm_info_class::moduleName() const { return fixedText(head + 17, 20); }
std::string xm_info_class::trackerName() const { return fixedText(head + 38, 20); }

void s3m_info_class::clear()
{
    path.clear();
    fileSize = 0;
    std::memset(head, 0, sizeof head);
}

bool s3m_info_class::analyse(const char *path)
{
    clear();
    media_file file;
    if (!readStart(file, path, this->path, fileSize, head, sizeof head))
        return false;
    if ((head[28] != 0x1A && head[28] != 0) || head[29] != 16 || std::memcmp(head + 44, "SCRM", 4) != 0)
        return false;
    head[28] = 0; // the song name ends here
    return true;
}

uint16_t s3m_info_class::instruments() const { return le16(head + 34); }
std::string s3m_info_class::songName() const { return fixedText(head, 28); }
std::string s3m_info_class::typeText() const { return head[29] == 16 ? "ST3 module" : ""; }

} // namespace resource
