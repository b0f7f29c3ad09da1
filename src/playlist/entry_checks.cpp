/*
 * Runs the type, playlist-file and existence tests on entries, working on bytes as far as it can.
 * TypeTest packs the enabled extensions into sorted numbers once and compares names with them;
 * where bytes cannot decide, the private tests return nullopt and the public ones fall back to the
 * functions that take text. existingEntries splits positions over threads by folder number, with
 * one listing cache per share that the caller keeps between calls.
 */
#include "playlist/entry_checks.h"

#include "core/entry_list.h"
#include "core/parallel.h"
#include "platform/file_existence.h"
#include "platform/native_path.h"
#include "playlist/adding.h"
#include "playlist/playlist_expansion.h"

#include <algorithm>

namespace tarvo {
namespace {

// The high bit survives the OR if one byte has it, so a single test at the end is enough; empty
// input counts as ASCII.
bool asciiBytes(std::string_view bytes)
{
    unsigned char any = 0;
    for (const char c : bytes)
        any |= static_cast<unsigned char>(c);
    return any < 0x80;
}

// Only a is folded, so upper must already be in capitals: "mp3" matches "MP3" but not "mp3".
bool equalsIgnoringCase(std::string_view a, std::string_view upper)
{
    if (a.size() != upper.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const char c = a[i] >= 'a' && a[i] <= 'z' ? char(a[i] - 32) : a[i];
        if (c != upper[i])
            return false;
    }
    return true;
}

// The extension of a file name: after its last ".", or nothing.
std::string_view extensionOf(std::string_view name, bool &found)
{
    // "a.tar.gz" gives "gz". "name." gives an empty extension with found set, which is why callers
    // look at both. The result points into name and lives no longer than it.
    const size_t dot = name.rfind('.');
    found = dot != std::string_view::npos;
    return found ? name.substr(dot + 1) : std::string_view();
}

} // namespace

// Up to eight bytes upper-cased into one number (a name holds no zero byte).
static uint64_t packedUpper(std::string_view text)
{
    // The first letter lands in the lowest byte: "mp3" becomes 0x33504D. Callers must keep text to
    // eight bytes, as a ninth would shift by 64 bits, which is undefined.
    uint64_t packed = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i] >= 'a' && text[i] <= 'z' ? char(text[i] - 32) : text[i];
        packed |= uint64_t(uint8_t(c)) << (8 * i);
    }
    return packed;
}

TypeTest::TypeTest(const QStringList &enabledTypes) : m_types(enabledTypes)
{
    for (const QString &type : enabledTypes) {
        bool ascii = true;
        for (const QChar c : type)
            ascii = ascii && c.unicode() < 0x80;
        // One type outside ASCII turns the byte test off for good: passesName then answers nullopt
        // and the text decides.
        m_allAscii = m_allAscii && ascii;
        const QByteArray upper = type.toUpper().toLatin1();
        if (upper.size() <= 8)
            m_packedTypes.push_back(packedUpper(std::string_view(upper.constData(), size_t(upper.size()))));
        else
            m_longTypes.push_back(upper);
    }
    // passesName looks these up by binary search, which needs them sorted.
    std::sort(m_packedTypes.begin(), m_packedTypes.end());
}

std::optional<bool> TypeTest::passesName(std::string_view name) const
{
    if (!m_allAscii)
        return std::nullopt;
    bool dot;
    const std::string_view extension = extensionOf(name, dot);
    if (!asciiBytes(extension))
        return std::nullopt;
    if (!dot || extension.empty())
        return false;
    // The limit is the one the constructor split the types by, so just one of the two lists has to
    // be searched.
    if (extension.size() <= 8)
        return std::binary_search(m_packedTypes.begin(), m_packedTypes.end(), packedUpper(extension));
    for (const QByteArray &type : m_longTypes)
        if (equalsIgnoringCase(extension, std::string_view(type.constData(), size_t(type.size()))))
            return true;
    return false;
}

std::optional<bool> TypeTest::isPlaylistName(std::string_view name)
{
    bool dot;
    const std::string_view extension = extensionOf(name, dot);
    if (!asciiBytes(extension))
        return std::nullopt;
    return dot && (equalsIgnoringCase(extension, "M3U") || equalsIgnoringCase(extension, "PLS"));
}

namespace {

std::string_view fileNameOf(std::string_view path)
{
    // Cutting the folders off keeps their dots out of the test: "/my.music/song" has no extension,
    // though the whole path has a dot.
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

QString textOf(std::string_view bytes)
{
    return pathFromNative(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

} // namespace

bool TypeTest::passes(const EntryList &list, int index) const
{
    const StringPool::Text name = list.pool().nameText(list.entry(index).name);
    // An irregular name goes straight to the text of the whole path, as does one whose bytes gave
    // no answer.
    if (!name.irregular())
        if (const std::optional<bool> known = passesName(name.masked() ? name.key : name.stored))
            return *known;
    return passesTypeTest(m_types, list.pathAt(index));
}

bool TypeTest::isPlaylistFile(const EntryList &list, int index) const
{
    const StringPool::Text name = list.pool().nameText(list.entry(index).name);
    if (!name.irregular())
        if (const std::optional<bool> known = isPlaylistName(name.masked() ? name.key : name.stored))
            return *known;
    return tarvo::isPlaylistFile(list.pathAt(index));
}

bool TypeTest::passes(std::string_view path) const
{
    if (const std::optional<bool> known = passesName(fileNameOf(path)))
        return *known;
    return passesTypeTest(m_types, textOf(path));
}

bool TypeTest::isPlaylistFile(std::string_view path) const
{
    if (const std::optional<bool> known = isPlaylistName(fileNameOf(path)))
        return *known;
    return tarvo::isPlaylistFile(textOf(path));
}

std::vector<int> byFolder(const EntryList &list, std::vector<int> positions)
{
    // A counting sort by folder number: stable, and one pass each way.
    std::vector<uint32_t> starts(size_t(list.pool().folderCount()) + 1, 0);
    // Counts are stored one place up, so the running sum turns starts[f] into the first slot of
    // folder f. Positions a, b, c in folders 1, 0, 1 give starts 0, 1, 3 and the order b, a, c.
    for (const int p : positions)
        ++starts[list.entry(p).folder + 1];
    for (size_t f = 1; f < starts.size(); ++f)
        starts[f] += starts[f - 1];
    std::vector<int> sorted(positions.size());
    for (const int p : positions)
        sorted[starts[list.entry(p).folder]++] = p;
    return sorted;
}

// Entries not reached before a cancel keep the answer 0, the same as a missing file, so the caller
// must look at cancelled before using the result.
std::vector<uint8_t> existingEntries(const EntryList &list, const std::vector<int> &positions,
                                     FolderListingShards &listings, const std::atomic<bool> &cancelled,
                                     std::atomic<int> &done)
{
    std::vector<uint8_t> answers(positions.size(), 0);
    if (positions.empty())
        return answers;
    const size_t shards = size_t(parallelWidth());
    // The share of a folder depends on the number of shards, so caches made for another number are
    // dropped.
    if (listings.caches.size() != shards) {
        listings.caches.clear();
        for (size_t s = 0; s < shards; ++s)
            listings.caches.push_back(std::make_unique<FolderListingCache>());
    }
    // A folder always falls to the same share, whose cache knows it.
    std::vector<std::vector<int>> share(shards);
    // Shares hold indexes into positions, not the positions themselves, so that an answer can be
    // written back to its own place.
    for (size_t k = 0; k < positions.size(); ++k)
        share[list.entry(positions[k]).folder % shards].push_back(int(k));
    // A share's paths are asked a few thousand at a time, folder by folder:
    // the cache keeps what a folder held from one batch to the next.
    constexpr size_t kBatch = 4096;
    parallelFor(shards, 1, [&](size_t first, size_t last) {
        for (size_t s = first; s < last; ++s) {
            std::vector<int> mine = share[s];
            // The modulo mixes folders within a share: with 8 shards, folders 3 and 11 both fall
            // to share 3. Sorting puts each folder's entries side by side again.
            std::stable_sort(mine.begin(), mine.end(), [&](int a, int b) {
                return list.entry(positions[size_t(a)]).folder < list.entry(positions[size_t(b)]).folder;
            });
            std::vector<QByteArray> paths;
            for (size_t from = 0; from < mine.size() && !cancelled; from += kBatch) {
                const size_t to = std::min(mine.size(), from + kBatch);
                paths.clear();
                for (size_t j = from; j < to; ++j)
                    paths.push_back(list.nativePathAt(positions[size_t(mine[j])]));
                FileExistenceBatch batch(paths, listings.caches[s].get(), nullptr, &cancelled, &done);
                // An index belongs to one share only, so the threads write different bytes of
                // answers and need no lock.
                for (size_t j = from; j < to; ++j)
                    answers[size_t(mine[j])] = batch.existsAt(qsizetype(j - from));
            }
        }
    });
    return answers;
}

} // namespace tarvo
