#include "formats/m3u.h"

#include "platform/atomic_file.h"
#include "platform/errors.h"
#include "platform/native_file.h"
#include "platform/native_path.h"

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
    QByteArray out;
    qsizetype size = 0;
    for (const QString &e : entries)
        size += e.size() + 2;
    out.reserve(size + size / 4);
    for (const QString &e : entries) {
        out += nativePath(e);
        out += "\r\n";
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

bool writeM3UFile(const QString &path, const QStringList &entries, QString *error)
{
    return writeFileAtomically(path, encodeM3U(entries), error);
}

} // namespace tarvo
