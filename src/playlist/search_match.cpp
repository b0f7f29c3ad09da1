/*
 * Tests playlist entries against a search text and scans whole lists for matches on several
 * threads. A SearchQuery is prepared once and then only read, while firstMatch and allContaining
 * put entries through keyBegins or keyContains. Those two compare the stored UTF-8 key bytes where
 * the query and the entry's flags allow it, and otherwise rebuild the path and compare it as a
 * QString. The workers read the list without a lock, so it must not change during a scan.
 */
#include "playlist/search_match.h"

#include "core/entry_list.h"
#include "core/parallel.h"
#include "playlist/ordering.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace tarvo {
namespace {

constexpr size_t kGrain = 16 * 1024;

// A lone surrogate has no UTF-8 form, so the converted bytes would no longer stand for the text.
bool hasLoneSurrogate(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate())
            return true;
    }
    return false;
}

bool contains(std::string_view haystack, std::string_view needle)
{
    if (needle.size() > haystack.size())
        return false;
    if (needle.size() == 1)
        return std::memchr(haystack.data(), needle[0], haystack.size()) != nullptr;
    return haystack.find(needle) != std::string_view::npos;
}

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && std::memcmp(text.data(), prefix.data(), prefix.size()) == 0;
}

// The key of folder and name together contains the needle: in one of them,
// or across the "/" that ends the folder.
bool pairContains(std::string_view folder, std::string_view name, std::string_view needle)
{
    if (contains(folder, needle) || contains(name, needle))
        return true;
    // With folder "A/B/", name "C.MP3" and needle "B/C", the slash at 1 gives "B/", which ends the
    // folder, and "C", which begins the name. A slash that ends the needle leaves nothing for the
    // name, and the folder test above covers it.
    for (size_t slash = needle.find('/'); slash != std::string_view::npos && slash + 1 < needle.size();
         slash = needle.find('/', slash + 1)) {
        const std::string_view inFolder = needle.substr(0, slash + 1);
        if (folder.size() >= inFolder.size() && folder.substr(folder.size() - inFolder.size()) == inFolder &&
            startsWith(name, needle.substr(slash + 1)))
            return true;
    }
    return false;
}

} // namespace

// upper8 and the two flags are worked out from upper, so upper must stay declared before them. "ß"
// upper-cases to "SS", which makes sameLength false.
SearchQuery::SearchQuery(const QString &t, bool f)
    : text(t), upper(t.toUpper()), upper8(upper.toUtf8()), fileNameOnly(f),
      bytesComparable(!hasLoneSurrogate(t) && !hasLoneSurrogate(upper)), sameLength(upper.size() == t.size())
{
}

bool keyContains(const EntryList &list, int index, const SearchQuery &query)
{
    const Entry &e = list.entry(index);
    const PathPool &pool = list.pool();
    const StringPool::Text name = pool.nameText(e.name);
    const std::string_view needle(query.upper8.constData(), size_t(query.upper8.size()));
    if (query.fileNameOnly) {
        if (query.bytesComparable && !(name.flags & StringPool::SlowContains))
            return contains(name.key, needle);
        return upperKey(list.pathAt(index), true).contains(query.upper);
    }
    const StringPool::Text folder = pool.folderText(e.folder);
    if (query.bytesComparable && !((name.flags | folder.flags) & StringPool::SlowContains))
        return pairContains(folder.key, name.key, needle);
    return upperKey(list.pathAt(index), false).contains(query.upper);
}

bool keyBegins(const EntryList &list, int index, const SearchQuery &query)
{
    const Entry &e = list.entry(index);
    const PathPool &pool = list.pool();
    const StringPool::Text name = pool.nameText(e.name);
    const std::string_view prefix(query.upper8.constData(), size_t(query.upper8.size()));
    // The key is cut before it is upper-cased, so the typed length counts: "ß" matches a name
    // starting with "ß" (cut to "ß", then "SS") but not one starting with "ss" (cut to "s", then
    // "S").
    const auto slowly = [&] {
        const QString path = list.pathAt(index);
        QStringView key(path);
        if (query.fileNameOnly)
            key = key.mid(path.lastIndexOf(u'/') + 1);
        return key.left(query.text.size()).toString().toUpper() == query.upper;
    };
    if (query.fileNameOnly) {
        if (!query.bytesComparable || (name.flags & StringPool::SlowBeginning))
            return slowly();
        return query.sameLength && startsWith(name.key, prefix);
    }
    const StringPool::Text folder = pool.folderText(e.folder);
    if (!query.bytesComparable || ((name.flags | folder.flags) & StringPool::SlowBeginning))
        return slowly();
    if (!query.sameLength)
        return false;
    if (prefix.size() <= folder.key.size())
        return startsWith(folder.key, prefix);
    // The prefix runs past the folder: for folder "A/B/" and prefix "A/B/C", the folder must match
    // whole and the name must begin with "C".
    return startsWith(prefix, folder.key) && startsWith(name.key, prefix.substr(folder.key.size()));
}

int firstMatch(const EntryList &list, int rows, const SearchQuery &query, bool beginning,
               const std::atomic<bool> &cancelled)
{
    rows = std::min(rows, list.count());
    if (rows <= 0)
        return -1;
    // The value rows stands for no match, since real indexes are below it.
    std::atomic<int> found{rows};
    parallelFor(size_t(rows), kGrain, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) {
            // A match before this piece makes the rest of it pointless.
            if ((i & 1023) == 0 && (int(i) > found.load(std::memory_order_relaxed) || cancelled))
                return;
            if (beginning ? keyBegins(list, int(i), query) : keyContains(list, int(i), query)) {
                int seen = found.load();
                // A failed exchange reloads seen, so the loop ends once this index is stored or a
                // lower one is there. With 500 stored, 300 replaces it and 700 does not.
                while (int(i) < seen && !found.compare_exchange_weak(seen, int(i))) {
                }
                return;
            }
        }
    });
    // Cancelled pieces may have skipped earlier rows, so a hit need not be the first.
    if (cancelled)
        return -1;
    const int first = found.load();
    return first < rows ? first : -1;
}

std::vector<int> allContaining(const EntryList &list, const SearchQuery &query, const std::atomic<bool> &cancelled)
{
    const size_t n = size_t(list.count());
    const size_t pieces = (n + kGrain - 1) / kGrain;
    std::vector<std::vector<int>> found(pieces);
    parallelFor(n, kGrain, [&](size_t begin, size_t end) {
        // Each piece fills its own vector, so no lock is needed. This relies on pieces starting at
        // multiples of kGrain: 40000 entries make 3 pieces, and the one starting at 32768 uses
        // slot 2.
        std::vector<int> &mine = found[begin / kGrain];
        for (size_t i = begin; i < end; ++i) {
            // Cancelling leaves the result incomplete, so the caller has to check the flag before
            // using it.
            if ((i & 4095) == 0 && cancelled)
                return;
            if (keyContains(list, int(i), query))
                mine.push_back(int(i));
        }
    });
    std::vector<int> all;
    size_t total = 0;
    for (const std::vector<int> &piece : found)
        total += piece.size();
    all.reserve(total);
    // Joining the pieces by slot keeps the indexes ascending, whichever worker finished first.
    for (const std::vector<int> &piece : found)
        all.insert(all.end(), piece.begin(), piece.end());
    return all;
}

} // namespace tarvo
