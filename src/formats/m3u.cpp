#include "formats/m3u.h"

#include "platform/atomic_file.h"
#include "platform/errors.h"
#include "platform/native_file.h"
#include "platform/native_path.h"

#include <algorithm>

namespace tarvo {

bool M3ULineSplitter::feed(QByteArrayView bytes, const Line &line)
{
    if (m_ended)
        return false;
    QByteArray joined;
    qsizetype pos = 0;
    if (!m_started) {
        // The mark may arrive split over pieces: wait for three bytes.
        if (m_partial.size() + bytes.size() < 3) {
            m_partial.append(bytes.data(), bytes.size());
            return true;
        }
        m_started = true;
        if (!m_partial.isEmpty()) {
            joined = std::move(m_partial) + QByteArray(bytes.data(), bytes.size());
            m_partial.clear();
            bytes = joined;
        }
        if (bytes.startsWith("\xEF\xBB\xBF"))
            pos = 3;
    }
    qsizetype end = bytes.indexOf('\0', pos);
    if (end >= 0)
        m_ended = true;
    else
        end = bytes.size();
    const char *data = bytes.data();
    if (m_afterCr && pos < end) {
        if (data[pos] == '\n')
            ++pos; // the LF of a CR LF split over two pieces
        m_afterCr = false;
    }
    while (pos < end) {
        qsizetype stop = pos;
        while (stop < end && data[stop] != '\r' && data[stop] != '\n')
            ++stop;
        if (stop == end) {
            m_partial.append(data + pos, end - pos);
            break;
        }
        if (m_partial.isEmpty()) {
            line(QByteArrayView(data + pos, stop - pos));
        } else {
            m_partial.append(data + pos, stop - pos);
            line(m_partial);
            m_partial.clear();
        }
        if (data[stop] == '\r' && stop + 1 < end && data[stop + 1] == '\n') {
            pos = stop + 2;
        } else {
            pos = stop + 1;
            m_afterCr = data[stop] == '\r' && pos == end && !m_ended;
        }
    }
    return !m_ended;
}

void M3ULineSplitter::finish(const Line &line)
{
    if (!m_started) {
        // A file of fewer than three bytes: no mark.
        m_started = true;
        const QByteArray bytes = std::move(m_partial);
        m_partial.clear();
        feed(bytes, line);
    }
    if (!m_partial.isEmpty()) {
        line(m_partial);
        m_partial.clear();
    }
}

QStringList decodeM3U(const QByteArray &bytes)
{
    QStringList lines;
    lines.reserve(bytes.count('\n') + 1);
    M3ULineSplitter splitter;
    const auto add = [&](QByteArrayView line) { lines.append(pathFromNative(line)); };
    splitter.feed(bytes, add);
    splitter.finish(add);
    return lines;
}

QByteArray encodeM3U(const QStringList &entries)
{
    // Room for every line as if each character took one byte; a line
    // beyond ASCII makes more room as it goes.
    qsizetype remaining = 0;
    for (const QString &e : entries)
        remaining += e.size() + 2;
    // A first entry whose name itself begins with a byte order mark gets a
    // mark of the file before it: reading drops only the file's own.
    const bool mark = !entries.isEmpty() && entries.first().startsWith(QChar(0xFEFF));
    if (mark)
        remaining += 3;
    QByteArray out(remaining, Qt::Uninitialized);
    qsizetype at = 0;
    if (mark) {
        out.replace(0, 3, "\xEF\xBB\xBF");
        at = 3;
        remaining -= 3;
    }
    for (const QString &e : entries) {
        const QChar *in = e.constData();
        const qsizetype n = e.size();
        remaining -= n + 2;
        bool ascii = true;
        for (qsizetype i = 0; i < n && ascii; ++i)
            ascii = in[i].unicode() < 0x80;
        if (ascii) {
            // Plain ASCII is its own UTF-8.
            char *dst = out.data() + at;
            for (qsizetype i = 0; i < n; ++i)
                dst[i] = char(in[i].unicode());
            at += n;
        } else {
            const QByteArray bytes = nativePath(e);
            out.resize(std::max(out.size(), at + bytes.size() + 2 + remaining));
            std::copy(bytes.cbegin(), bytes.cend(), out.data() + at);
            at += bytes.size();
        }
        out[at++] = '\r';
        out[at++] = '\n';
    }
    out.truncate(at);
    return out;
}

QByteArray encodeM3USequence(const PathSequence &entries)
{
    QByteArray out;
    const qsizetype n = entries.size();
    out.reserve(n * 64);
    for (qsizetype i = 0; i < n; ++i) {
        entries.appendNative(i, out);
        // A name that itself begins with a byte order mark gets a mark of
        // the file before it: reading drops only the file's own.
        if (i == 0 && out.startsWith("\xEF\xBB\xBF"))
            out.prepend("\xEF\xBB\xBF");
        out.append("\r\n", 2);
    }
    return out;
}

QStringList readM3UFile(const QString &path)
{
    const std::optional<QByteArray> bytes = readWholeFile(path);
    if (!bytes)
        throw TarvoError(QStringLiteral("Cannot open file %1").arg(readablePath(path)));
    return decodeM3U(*bytes);
}

bool writeM3UFile(const QString &path, const PathSequence &entries, QString *error)
{
    return writeFileAtomically(path, encodeM3USequence(entries), error);
}


} // namespace tarvo
