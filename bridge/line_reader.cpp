/*
 * Collects bytes in m_partial across calls until a '\n' completes the line, so feeding "ab" and
 * then "c\nd" returns "abc" and keeps "d".
 */
#include "line_reader.h"

namespace tarvo::bridge {

QList<QByteArray> LineReader::feed(QByteArrayView bytes)
{
    QList<QByteArray> lines;
    while (!bytes.isEmpty()) {
        const qsizetype end = bytes.indexOf('\n');
        const QByteArrayView part = end < 0 ? bytes : bytes.first(end);
        if (!m_dropping) {
            // A line of exactly m_longest bytes is still kept; one byte more discards what was
            // gathered.
            if (m_partial.size() + part.size() > m_longest) {
                m_partial.clear();
                m_dropping = true;
            } else {
                m_partial.append(part);
            }
        }
        if (end < 0)
            break;
        if (!m_dropping)
            lines.append(std::exchange(m_partial, QByteArray()));
        m_dropping = false;
        bytes = bytes.sliced(end + 1);
    }
    return lines;
}

} // namespace tarvo::bridge
