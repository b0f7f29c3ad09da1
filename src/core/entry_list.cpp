/*
 * Stores a list as small fixed-size entries that refer to texts in a pool, so reordering and
 * filtering move numbers and leave the strings alone. In-place edits go through mutableEntries(),
 * which first parts the entries from any copy, while permute, take and the two clears put a new
 * vector in place and leave the old one to the copies. An entry's ids mean something only in the
 * pool that issued them, so one from another list has to pass through adopt() before it is stored
 * here.
 */
#include "core/entry_list.h"

#include "core/parallel.h"

#include <algorithm>
#include <utility>

namespace tarvo {
namespace {

// Reorderings of a million entries run on several threads: pieces of this
// many entries.
constexpr size_t kGrain = 64 * 1024;

// Positions {2, 0} of entries a, b, c give c, a. Each k writes only its own slot of a vector sized
// beforehand, so the pieces need no lock. Positions are not checked and must lie within from.
std::shared_ptr<std::vector<Entry>> gathered(const std::vector<Entry> &from, const std::vector<int> &positions)
{
    auto to = std::make_shared<std::vector<Entry>>(positions.size());
    Entry *out = to->data();
    const Entry *in = from.data();
    parallelFor(positions.size(), kGrain, [&](size_t begin, size_t end) {
        for (size_t k = begin; k < end; ++k)
            out[k] = in[positions[k]];
    });
    return to;
}

} // namespace

EntryList::EntryList()
    : m_pool(std::make_shared<PathPool>()), m_entries(std::make_shared<std::vector<Entry>>())
{
}

EntryList EntryList::of(const QStringList &paths, const QString &listName)
{
    EntryList list;
    list.reserve(int(paths.size()));
    for (const QString &path : paths)
        list.append(path, listName);
    return list;
}

// A reference kept from before the list was copied would write into entries the copy shares, so
// fetch it again after copying.
std::vector<Entry> &EntryList::mutableEntries()
{
    // Shared with a copy (the snapshot, a worker): this one gets its own.
    if (m_entries.use_count() > 1)
        m_entries = std::make_shared<std::vector<Entry>>(*m_entries);
    return *m_entries;
}

Entry EntryList::make(QStringView path, const QString &listName)
{
    const PathPool::Parts parts = m_pool->add(path);
    Entry e;
    e.folder = parts.folder;
    e.name = parts.name;
    e.listName = m_pool->listNameId(listName);
    return e;
}

// With one pool the ids hold as they stand; otherwise the texts are added to this pool, and origin
// and flags are carried over by hand because make() leaves them at their defaults.
Entry EntryList::adopt(const EntryList &other, int index)
{
    const Entry &source = other.entry(index);
    if (other.m_pool == m_pool)
        return source;
    Entry e = make(other.pathAt(index), other.listNameAt(index));
    e.origin = source.origin;
    e.flags = source.flags;
    return e;
}

bool EntryList::sameEntry(int a, const EntryList &other, int b) const
{
    const Entry &x = entry(a);
    const Entry &y = other.entry(b);
    if (other.m_pool == m_pool)
        return x.listName == y.listName && m_pool->samePath(x.parts(), y.parts());
    return listNameAt(a) == other.listNameAt(b) && pathAt(a) == other.pathAt(b);
}

void EntryList::insert(int index, const Entry &entry)
{
    std::vector<Entry> &entries = mutableEntries();
    entries.insert(entries.begin() + index, entry);
}

void EntryList::remove(int index)
{
    std::vector<Entry> &entries = mutableEntries();
    entries.erase(entries.begin() + index);
}

void EntryList::move(int from, int to)
{
    if (from == to)
        return;
    std::vector<Entry> &entries = mutableEntries();
    // to is the index the entry ends up at: in a b c d, moving 1 to 3 gives a c d b, and 3 to 1
    // gives a d b c.
    if (from < to)
        std::rotate(entries.begin() + from, entries.begin() + from + 1, entries.begin() + to + 1);
    else
        std::rotate(entries.begin() + to, entries.begin() + from, entries.begin() + from + 1);
}

void EntryList::exchange(int a, int b)
{
    std::vector<Entry> &entries = mutableEntries();
    std::swap(entries[size_t(a)], entries[size_t(b)]);
}

void EntryList::permute(const std::vector<int> &order) { m_entries = gathered(*m_entries, order); }

void EntryList::take(const std::vector<int> &positions) { m_entries = gathered(*m_entries, positions); }

void EntryList::removeWhere(const std::vector<uint8_t> &remove)
{
    std::vector<int> kept;
    kept.reserve(m_entries->size());
    // Entries past the end of remove are kept: flags {0, 1} on four entries leave 0, 2 and 3.
    for (size_t i = 0; i < m_entries->size(); ++i)
        if (i >= remove.size() || !remove[i])
            kept.push_back(int(i));
    if (kept.size() != m_entries->size())
        take(kept);
}

void EntryList::clear()
{
    m_pool = std::make_shared<PathPool>();
    m_entries = std::make_shared<std::vector<Entry>>();
}

void EntryList::clearSharing(const EntryList &other)
{
    m_pool = other.m_pool;
    m_entries = std::make_shared<std::vector<Entry>>();
}

void EntryList::setAllListNames(const QString &listName)
{
    const uint32_t id = m_pool->listNameId(listName);
    for (Entry &e : mutableEntries())
        e.listName = id;
}

void EntryList::setAllOrigins(bool toIndex)
{
    std::vector<Entry> &entries = mutableEntries();
    for (size_t i = 0; i < entries.size(); ++i)
        entries[i].origin = toIndex ? int32_t(i) : -1;
}

QStringList EntryList::paths() const
{
    QStringList out;
    out.reserve(count());
    for (int i = 0; i < count(); ++i)
        out.append(pathAt(i));
    return out;
}

QStringList EntryList::folders() const
{
    // One mark per folder id; folder 0 is never listed, so ids 3, 0, 3, 5 yield folders 3 and 5.
    std::vector<uint8_t> seen(m_pool->folderCount(), 0);
    QStringList out;
    for (const Entry &e : *m_entries)
        if (!std::exchange(seen[e.folder], uint8_t(1)) && e.folder != 0)
            out.append(m_pool->folder(e.folder));
    return out;
}

QStringList EntryList::listNames() const
{
    QStringList out;
    out.reserve(count());
    for (int i = 0; i < count(); ++i)
        out.append(listNameAt(i));
    return out;
}

} // namespace tarvo
