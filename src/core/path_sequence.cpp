/*
 * Reads paths by position from plain lines, a whole list, or chosen items that mix list entries
 * and lines. A Data is filled once and then shared as const, so copies of a sequence use the same
 * one. The readers pick the source by whether list is set, then by allEntries.
 */
#include "core/path_sequence.h"

#include "platform/native_path.h"

namespace tarvo {

PathSequence::PathSequence(QStringList paths)
{
    auto data = std::make_shared<Data>();
    data->lines = std::move(paths);
    m_data = std::move(data);
}

PathSequence PathSequence::of(const EntryList &list)
{
    auto data = std::make_shared<Data>();
    data->list = list;
    data->allEntries = true;
    PathSequence s;
    s.m_data = std::move(data);
    return s;
}

PathSequence PathSequence::of(const EntryList &list, std::vector<int> items, QStringList lines)
{
    auto data = std::make_shared<Data>();
    data->list = list;
    data->items = std::move(items);
    data->lines = std::move(lines);
    PathSequence s;
    s.m_data = std::move(data);
    return s;
}

qsizetype PathSequence::size() const
{
    // A default-made sequence has no data and counts as empty; at and appendNative need data and
    // an i below this size.
    if (!m_data)
        return 0;
    if (!m_data->list)
        return m_data->lines.size();
    return m_data->allEntries ? m_data->list->count() : qsizetype(m_data->items.size());
}

QString PathSequence::at(qsizetype i) const
{
    const Data &d = *m_data;
    if (!d.list)
        return d.lines.at(i);
    if (d.allEntries)
        return d.list->pathAt(int(i));
    const int item = d.items[size_t(i)];
    // Item -1 is lines[0] and item -3 is lines[2], as -1 - (-3) = 2.
    return item >= 0 ? d.list->pathAt(item) : d.lines.at(-1 - item);
}

void PathSequence::appendNative(qsizetype i, QByteArray &out) const
{
    const Data &d = *m_data;
    if (!d.list) {
        out += nativePath(d.lines.at(i));
        return;
    }
    const int item = d.allEntries ? int(i) : d.items[size_t(i)];
    if (item >= 0)
        d.list->appendNativePathAt(item, out);
    else
        out += nativePath(d.lines.at(-1 - item));
}

QStringList PathSequence::toStringList() const
{
    if (m_data && !m_data->list)
        return m_data->lines;
    QStringList out;
    const qsizetype n = size();
    out.reserve(n);
    for (qsizetype i = 0; i < n; ++i)
        out.append(at(i));
    return out;
}

} // namespace tarvo
