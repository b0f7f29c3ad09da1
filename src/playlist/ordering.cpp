#include "playlist/ordering.h"

#include "core/app_state.h"
#include "platform/native_path.h"
#include "playlist/sort_order.h"

#include <algorithm>
#include <array>
#include <utility>

namespace tarvo {
namespace {

// The Mersenne Twister of std::mt19937, number for number, that also hands
// out the rest of its current block of 624 numbers at once: a shuffle of
// a million entries draws some fourteen million.
class Twister {
public:
    Twister() { seed(5489u); }

    void seed(uint32_t s)
    {
        m_state[0] = s;
        for (uint32_t i = 1; i < kN; ++i)
            m_state[i] = 1812433253u * (m_state[i - 1] ^ (m_state[i - 1] >> 30)) + i;
        m_next = kN;
    }

    uint32_t operator()()
    {
        if (m_next >= kN)
            refill();
        return m_out[m_next++];
    }

    // The numbers left in the current block; taking k of them is taken(k).
    const uint32_t *block(uint32_t &count)
    {
        if (m_next >= kN)
            refill();
        count = kN - m_next;
        return m_out.data() + m_next;
    }
    void taken(uint32_t count) { m_next += count; }

private:
    static constexpr uint32_t kN = 624;
    static constexpr uint32_t kM = 397;

    static uint32_t twisted(uint32_t a, uint32_t b, uint32_t c)
    {
        const uint32_t y = (a & 0x80000000u) | (b & 0x7fffffffu);
        return c ^ (y >> 1) ^ ((y & 1u) ? 0x9908b0dfu : 0u);
    }

    void refill()
    {
        uint32_t *mt = m_state.data();
        // Written as three loops that the compiler can run several numbers
        // at a time: each reads only numbers made before it.
        for (uint32_t i = 0; i < kN - kM; ++i)
            mt[i] = twisted(mt[i], mt[i + 1], mt[i + kM]);
        for (uint32_t i = kN - kM; i < kN - 1; ++i)
            mt[i] = twisted(mt[i], mt[i + 1], mt[i + kM - kN]);
        mt[kN - 1] = twisted(mt[kN - 1], mt[0], mt[kM - 1]);
        for (uint32_t i = 0; i < kN; ++i) {
            uint32_t y = mt[i];
            y ^= y >> 11;
            y ^= (y << 7) & 0x9d2c5680u;
            y ^= (y << 15) & 0xefc60000u;
            y ^= y >> 18;
            m_out[i] = y;
        }
        m_next = 0;
    }

    std::array<uint32_t, kN> m_state;
    std::array<uint32_t, kN> m_out;
    uint32_t m_next = kN;
};

Twister &generator()
{
    static Twister g;
    return g;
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
// slots 1 ... n take the entries. Most of the draws come late and hit
// filled slots: those are told by a bit per slot, which stays in the cache
// where the table would not.
class Slots {
public:
    explicit Slots(int n) : m_n(n), m_table(size_t(n) + 1, -1), m_filled(size_t(n) / 64 + 1, 0), m_remainder(uint32_t(n)) {}

    // Tries one draw; true once every entry has its slot.
    bool draw(uint32_t number)
    {
        const uint32_t r = m_remainder.of(number) + 1;
        uint64_t &word = m_filled[r / 64];
        const uint64_t bit = uint64_t(1) << (r % 64);
        if (!(word & bit)) {
            word |= bit;
            m_table[r] = m_placed++;
        }
        return m_placed == m_n;
    }
    std::vector<int> order() const { return std::vector<int>(m_table.begin() + 1, m_table.end()); }

private:
    int m_n;
    int m_placed = 0;
    std::vector<int> m_table;
    std::vector<uint64_t> m_filled;
    Remainder m_remainder;
};

std::vector<int> shuffleWithGenerator(int n)
{
    if (n == 0)
        return {};
    Slots table(n);
    Twister &g = generator();
    for (;;) {
        uint32_t count;
        const uint32_t *numbers = g.block(count);
        for (uint32_t k = 0; k < count; ++k) {
            if (table.draw(numbers[k])) {
                g.taken(k + 1);
                return table.order();
            }
        }
        g.taken(count);
    }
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

uint32_t nextRandom() { return generator()(); }

std::vector<int> quicksortOrder(const std::vector<QByteArray> &keys)
{
    // Ranks of the keys, then the quicksort over them.
    std::vector<int> byKey(keys.size());
    for (size_t k = 0; k < keys.size(); ++k)
        byKey[k] = int(k);
    std::sort(byKey.begin(), byKey.end(), [&](int a, int b) { return keys[size_t(a)] < keys[size_t(b)]; });
    std::vector<uint32_t> ranks(keys.size());
    for (size_t k = 0; k < byKey.size(); ++k)
        ranks[size_t(byKey[k])] =
            k > 0 && keys[size_t(byKey[k])] == keys[size_t(byKey[k - 1])] ? ranks[size_t(byKey[k - 1])] : uint32_t(k);
    return quicksortOrderOfRanks(ranks);
}

std::vector<int> ascendingOrder(music_list_class &list)
{
    const bool fileNameOnly = list.sortKeyFlag();
    if (const std::vector<uint32_t> *known = list.sortRanks(fileNameOnly)) {
        std::vector<int> order = orderOfDistinctRanks(*known);
        return order.empty() && !known->empty() ? quicksortOrderOfRanks(*known) : order;
    }
    SortRanks ranks = rankSortKeys(list.entryList(), fileNameOnly);
    std::vector<int> order = ranks.distinct ? std::move(ranks.ascending) : quicksortOrderOfRanks(ranks.ranks);
    list.setSortRanks(fileNameOnly, std::move(ranks.ranks));
    return order;
}

std::vector<int> descendingOrder(music_list_class &list)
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
    if (n == 0)
        return {};
    Slots table(n);
    while (!table.draw(random())) {
    }
    return table.order();
}

void sortAscendingCommand(AppState &state)
{
    if (state.playlist.rowCount() == 0)
        return;
    state.headerSortAscendingNext = false;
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
            state.playlist.permuteEntries(shuffleWithGenerator(n));
    VirtualPlaylist::UpdateGuard guard(state.playlist);
    state.playlist.nameRebuild();
}

} // namespace tarvo
