#include "playlist/ordering.h"

#include "app/app_state.h"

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

// The quicksort, over a permutation of entry numbers so that the entries
// themselves move once at the end. The two halves of a partition never touch
// each other, so sorting the smaller one first (to bound the stack) leaves
// the same order as the plain recursion.
void quicksort(std::vector<int> &order, const std::vector<std::string_view> &keys, int lo, int hi)
{
    while (lo < hi) {
        const std::string_view pivot = keys[size_t(order[size_t(lo + hi) / 2])];
        int i = lo;
        int j = hi;
        do {
            while (keys[size_t(order[size_t(i)])] < pivot)
                ++i;
            while (keys[size_t(order[size_t(j)])] > pivot)
                --j;
            if (i <= j) {
                std::swap(order[size_t(i)], order[size_t(j)]);
                ++i;
                --j;
            }
        } while (i <= j);
        if (j - lo < hi - i) {
            if (lo < j)
                quicksort(order, keys, lo, j);
            lo = i;
        } else {
            if (i < hi)
                quicksort(order, keys, i, hi);
            hi = j;
        }
    }
}

std::vector<int> sortOrder(const std::vector<std::string_view> &keys)
{
    std::vector<int> order(keys.size());
    for (size_t k = 0; k < order.size(); ++k)
        order[k] = int(k);
    if (!keys.empty())
        quicksort(order, keys, 0, int(keys.size()) - 1);
    return order;
}

} // namespace

void reorderEntries(music_list_class &list, const std::vector<int> &order)
{
    const QStringList &paths = list.paths();
    const QStringList &listNames = list.listNames();
    const QList<int> &origins = list.origins();
    QStringList newPaths, newListNames;
    QList<int> newOrigins;
    newPaths.reserve(qsizetype(order.size()));
    newListNames.reserve(qsizetype(order.size()));
    newOrigins.reserve(qsizetype(order.size()));
    for (int from : order) {
        newPaths.append(paths[from]);
        newListNames.append(listNames[from]);
        newOrigins.append(origins[from]);
    }
    list.replaceAll(std::move(newPaths), std::move(newListNames), std::move(newOrigins));
}

namespace {

// Sort keys of every entry as UTF-8 (whose byte order is the order of the
// characters), in one buffer.
struct SortKeys {
    QByteArray buffer;
    std::vector<std::string_view> views;
};

SortKeys sortKeys(const music_list_class &list)
{
    SortKeys keys;
    const QStringList &paths = list.paths();
    std::vector<std::pair<qsizetype, qsizetype>> spans;
    spans.reserve(size_t(paths.size()));
    keys.buffer.reserve(paths.size() * 48);
    for (const QString &path : paths) {
        const QByteArray key = upperKey(path, list.sortKeyFlag()).toUtf8();
        spans.emplace_back(keys.buffer.size(), key.size());
        keys.buffer.append(key);
    }
    keys.views.reserve(spans.size());
    for (const auto &[offset, length] : spans)
        keys.views.emplace_back(keys.buffer.constData() + offset, size_t(length));
    return keys;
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

QString upperKey(const QString &path, bool fileNameOnly)
{
    if (fileNameOnly)
        return QStringView(path).mid(path.lastIndexOf(u'/') + 1).toString().toUpper();
    return path.toUpper();
}

void seedRandomGenerator(uint32_t seed) { generator().seed(seed); }

uint32_t nextRandom() { return uint32_t(generator()()); }

std::vector<int> quicksortOrder(const std::vector<QByteArray> &keys)
{
    std::vector<std::string_view> views;
    views.reserve(keys.size());
    for (const QByteArray &key : keys)
        views.emplace_back(key.constData(), size_t(key.size()));
    return sortOrder(views);
}

void sortAscending(music_list_class &list)
{
    if (list.count() < 2)
        return;
    const SortKeys keys = sortKeys(list);
    reorderEntries(list, sortOrder(keys.views));
}

void sortDescending(music_list_class &list)
{
    if (list.count() < 2)
        return;
    const SortKeys keys = sortKeys(list);
    std::vector<int> order = sortOrder(keys.views);
    std::reverse(order.begin(), order.end());
    reorderEntries(list, order);
}

void shufflePass(music_list_class &list, const std::function<uint32_t()> &random)
{
    const int n = list.count();
    if (n == 0)
        return;
    // Slot 0 is never filled; slots 1 ... n take the entries. The table grows
    // with the list.
    std::vector<int> table(size_t(n) + 1, -1);
    int i = 1;
    uint32_t r = random() % uint32_t(n) + 1;
    for (;;) {
        if (table[r] < 0) {
            table[r] = i - 1;
            ++i;
        }
        if (i == n + 1)
            break;
        r = random() % uint32_t(n) + 1;
    }
    reorderEntries(list, std::vector<int>(table.begin() + 1, table.end()));
}

void sortAscendingCommand(AppState &state)
{
    if (state.playlist.rowCount() == 0)
        return;
    state.headerSortAscendingNext = false;
    sortAscending(state.playlist.list());
    finishSort(state, state.resources.ascendingIcon());
}

void sortDescendingCommand(AppState &state)
{
    if (state.playlist.rowCount() == 0)
        return;
    state.headerSortAscendingNext = true;
    sortDescending(state.playlist.list());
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
        shufflePass(state.playlist.list(), nextRandom);
    VirtualPlaylist::UpdateGuard guard(state.playlist);
    state.playlist.nameRebuild();
}

} // namespace tarvo
