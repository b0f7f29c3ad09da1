#include "formats/m3u.h"

#include "platform/atomic_file.h"
#include "platform/errors.h"
#include "platform/native_file.h"
#include "platform/native_path.h"

#include <algorithm>

namespace tarvo {

QStringList decodeM3U(const QByteArray &bytes)
{
    QStringList lines;
    qsizetype end = bytes.indexOf('\0');
    if (end < 0)
        end = bytes.size();
    const char *data = bytes.constData();
    lines.reserve(bytes.count('\n') + 1);
    qsizetype pos = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (pos < end) {
        qsizetype stop = pos;
        while (stop < end && data[stop] != '\r' && data[stop] != '\n')
            ++stop;
        lines.append(pathFromNative(QByteArrayView(data + pos, stop - pos)));
        if (stop < end && data[stop] == '\r' && stop + 1 < end && data[stop + 1] == '\n')
            pos = stop + 2;
        else
            pos = stop + 1;
    }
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

QStringList readM3UFile(const QString &path)
{
    const std::optional<QByteArray> bytes = readWholeFile(path);
    if (!bytes)
        throw TarvoError(QStringLiteral("Cannot open file %1").arg(readablePath(path)));
    return decodeM3U(*bytes);
}

bool writeM3UFile(const QString &path, const QStringList &entries, QString *error)
{
    return writeFileAtomically(path, encodeM3U(entries), error);
}

} // namespace tarvo
