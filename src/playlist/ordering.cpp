#include "playlist/ordering.h"

#include "core/app_state.h"
#include "platform/native_path.h"

#include <algorithm>
#include <random>
#include <string_view>
#include <utility>

namespace tarvo {
namespace {

std::mt19937 &generator()
{
    static std::mt19937 g;
    return g;
}

// A key during the sort: its first eight bytes after the part that all keys
// share, as one number that orders like the bytes, and the entry it belongs
// to. Most comparisons end at the number; equal numbers compare the keys.
struct SortItem {
    uint64_t head;
    int entry;
};

// Keys of every entry, one after another in one buffer: key k is
// buffer[ends[k - 1] .. ends[k]). Small and read in order while the sort
// items are made; only equal heads look into it again.
struct SortKeys {
    QByteArray buffer;
    std::vector<qsizetype> ends;

    size_t size() const { return ends.size(); }
    std::string_view key(size_t k) const
    {
        const qsizetype begin = k == 0 ? 0 : ends[k - 1];
        return {buffer.constData() + begin, size_t(ends[k] - begin)};
    }
};

class KeyOrder {
public:
    KeyOrder(const SortKeys &keys) : m_keys(keys)
    {
        if (keys.size() == 0)
            return;
        const std::string_view first = keys.key(0);
        size_t shared = first.size();
        for (size_t k = 1; k < keys.size() && shared > 0; ++k) {
            const std::string_view key = keys.key(k);
            size_t i = 0;
            const size_t limit = std::min(shared, key.size());
            while (i < limit && key[i] == first[i])
                ++i;
            shared = i;
        }
        m_shared = shared;
    }

    SortItem item(int entry) const
    {
        const std::string_view key = m_keys.key(size_t(entry));
        uint64_t head = 0;
        for (size_t k = 0; k < 8; ++k) {
            const size_t at = m_shared + k;
            head = head << 8 | (at < key.size() ? uint8_t(key[at]) : 0);
        }
        return {head, entry};
    }

    bool less(const SortItem &a, const SortItem &b) const
    {
        if (a.head != b.head)
            return a.head < b.head;
        return m_keys.key(size_t(a.entry)).substr(m_shared) < m_keys.key(size_t(b.entry)).substr(m_shared);
    }

private:
    const SortKeys &m_keys;
    size_t m_shared = 0;
};

// The quicksort. The two halves of a partition never touch each other, so
// sorting the smaller one first (to bound the stack) leaves the same order as
// the plain recursion.
void quicksort(std::vector<SortItem> &items, const KeyOrder &order, int lo, int hi)
{
    while (lo < hi) {
        const SortItem pivot = items[size_t(lo + hi) / 2];
        int i = lo;
        int j = hi;
        do {
            while (order.less(items[size_t(i)], pivot))
                ++i;
            while (order.less(pivot, items[size_t(j)]))
                --j;
            if (i <= j) {
                std::swap(items[size_t(i)], items[size_t(j)]);
                ++i;
                --j;
            }
        } while (i <= j);
        if (j - lo < hi - i) {
            if (lo < j)
                quicksort(items, order, lo, j);
            lo = i;
        } else {
            if (i < hi)
                quicksort(items, order, i, hi);
            hi = j;
        }
    }
}

std::vector<int> sortOrder(const SortKeys &keys)
{
    const KeyOrder order(keys);
    std::vector<SortItem> items;
    items.reserve(keys.size());
    for (size_t k = 0; k < keys.size(); ++k)
        items.push_back(order.item(int(k)));
    if (!items.empty())
        quicksort(items, order, 0, int(items.size()) - 1);
    std::vector<int> entries;
    entries.reserve(items.size());
    for (const SortItem &item : items)
        entries.push_back(item.entry);
    return entries;
}

// Sort keys of every entry as UTF-8 (whose byte order is the order of the
// characters).
SortKeys sortKeys(const music_list_class &list)
{
    SortKeys keys;
    const QStringList &paths = list.paths();
    const bool fileNameOnly = list.sortKeyFlag();
    keys.ends.reserve(size_t(paths.size()));
    keys.buffer.reserve(paths.size() * (fileNameOnly ? 32 : 80));
    QString key;
    const qsizetype n = paths.size();
    for (qsizetype i = 0; i < n; ++i) {
        // The paths' characters lie all over the heap (a shuffled list the
        // more so): ask for those of a later path while this one is done.
        constexpr qsizetype kAhead = 12;
        if (i + kAhead < n) {
            const QString &later = paths[i + kAhead];
            __builtin_prefetch(later.constData());
            __builtin_prefetch(later.constData() + later.size());
        }
        upperKeyInto(paths[i], fileNameOnly, key);
        const qsizetype offset = keys.buffer.size();
        // Plain ASCII keys are their own UTF-8.
        bool ascii = true;
        for (const QChar c : std::as_const(key))
            ascii = ascii && c.unicode() < 0x80;
        if (ascii) {
            keys.buffer.resize(offset + key.size());
            char *out = keys.buffer.data() + offset;
            for (const QChar c : std::as_const(key))
                *out++ = char(c.unicode());
        } else {
            keys.buffer.append(key.toUtf8());
        }
        keys.ends.push_back(keys.buffer.size());
    }
    return keys;
}

// A remainder by a divisor fixed for many numbers, without the division
// (Lemire, Kaser and Kurz, "Faster remainder by direct computation").
class Remainder {
public:
    explicit Remainder(uint32_t divisor) : m_divisor(divisor), m_m(~uint64_t(0) / divisor + 1) {}
    uint32_t of(uint32_t x) const
    {
        const uint64_t low = m_m * x;
        return uint32_t((static_cast<unsigned __int128>(low) * m_divisor) >> 64);
    }

private:
    uint32_t m_divisor;
    uint64_t m_m;
};

// The shuffle: entries 0, 1, 2 ... go in turn to a slot drawn at random,
// a draw that hits a filled slot being drawn again. Slot 0 is never filled;
// slots 1 ... n take the entries. A million entries take some fourteen
// million draws, most of them late and on filled slots: those are told by
// a bit per slot, which stays in the cache where the table would not.
template <typename Random>
std::vector<int> shuffleOrderWith(int n, Random &&random)
{
    if (n == 0)
        return {};
    std::vector<int> table(size_t(n) + 1, -1);
    std::vector<uint64_t> filled(size_t(n) / 64 + 1, 0);
    const Remainder remainder{uint32_t(n)};
    int i = 1;
    uint32_t r = remainder.of(random()) + 1;
    for (;;) {
        uint64_t &word = filled[r / 64];
        const uint64_t bit = uint64_t(1) << (r % 64);
        if (!(word & bit)) {
            word |= bit;
            table[r] = i - 1;
            ++i;
        }
        if (i == n + 1)
            break;
        r = remainder.of(random()) + 1;
    }
    return std::vector<int>(table.begin() + 1, table.end());
}

void finishSort(AppState &state, int headerIcon)
{
    {
        VirtualPlaylist::UpdateGuard guard(state.playlist);
        state.playlist.nameRebuild();
    }
    state.playlist.setHeaderImage(headerIcon);
}

} // namespace

void upperKeyInto(const QString &path, bool fileNameOnly, QString &key)
{
    const QStringView part =
        fileNameOnly ? QStringView(path).mid(path.lastIndexOf(u'/') + 1) : QStringView(path);
    key.resize(part.size());
    QChar *out = key.data();
    for (const QChar c : part) {
        const char16_t u = c.unicode();
        if (u >= 0x80) {
            // Beyond ASCII the full Unicode upper-casing (accented letters);
            // a name that is not UTF-8 is compared as it is shown.
            const QString text = part.toString();
            key = (holdsRawBytes(text) ? readablePath(text) : text).toUpper();
            return;
        }
        *out++ = QChar(u >= u'a' && u <= u'z' ? char16_t(u - 32) : u);
    }
}

QString upperKey(const QString &path, bool fileNameOnly)
{
    QString key;
    upperKeyInto(path, fileNameOnly, key);
    return key;
}

void seedRandomGenerator(uint32_t seed) { generator().seed(seed); }

uint32_t nextRandom() { return uint32_t(generator()()); }

std::vector<int> quicksortOrder(const std::vector<QByteArray> &keys)
{
    SortKeys joined;
    joined.ends.reserve(keys.size());
    for (const QByteArray &key : keys) {
        joined.buffer += key;
        joined.ends.push_back(joined.buffer.size());
    }
    return sortOrder(joined);
}

std::vector<int> ascendingOrder(const music_list_class &list)
{
    return sortOrder(sortKeys(list));
}

std::vector<int> descendingOrder(const music_list_class &list)
{
    std::vector<int> order = ascendingOrder(list);
    std::reverse(order.begin(), order.end());
    return order;
}

void sortAscending(music_list_class &list)
{
    if (list.count() >= 2)
        list.permute(ascendingOrder(list));
}

void sortDescending(music_list_class &list)
{
    if (list.count() >= 2)
        list.permute(descendingOrder(list));
}

void shufflePass(music_list_class &list, const std::function<uint32_t()> &random)
{
    if (list.count() > 0)
        list.permute(shuffleOrder(list.count(), random));
}

std::vector<int> shuffleOrder(int n, const std::function<uint32_t()> &random)
{
    return shuffleOrderWith(n, random);
}

void sortAscendingCommand(AppState &state)
{
    if (state.playlist.rowCount() == 0)
        return;
    state.headerSortAscendingNext = false;
    // The display names go along with their entries: the name rebuild then
    // finds each one already made from its path.
    if (state.playlist.count() >= 2)
        state.playlist.permuteEntries(ascendingOrder(state.playlist.list()));
    finishSort(state, state.resources.ascendingIcon());
}

void sortDescendingCommand(AppState &state)
{
    if (state.playlist.rowCount() == 0)
        return;
    state.headerSortAscendingNext = true;
    if (state.playlist.count() >= 2)
        state.playlist.permuteEntries(descendingOrder(state.playlist.list()));
    finishSort(state, state.resources.descendingIcon());
}

void columnClickCommand(AppState &state, int column)
{
    if (column != 0)
        return;
    if (state.headerSortAscendingNext)
        sortAscendingCommand(state);
    else
        sortDescendingCommand(state);
}

void randomizeCommand(AppState &state)
{
    for (int pass = 0; pass < state.settings.randomizeTimes; ++pass)
        if (const int n = state.playlist.count(); n > 0)
            state.playlist.permuteEntries(shuffleOrderWith(n, [] { return uint32_t(generator()()); }));
    VirtualPlaylist::UpdateGuard guard(state.playlist);
    state.playlist.nameRebuild();
}

} // namespace tarvo
