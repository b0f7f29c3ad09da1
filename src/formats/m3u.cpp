#include "formats/m3u.h"

#include "platform/atomic_file.h"
#include "platform/errors.h"

#include <QFile>

#include <algorithm>

namespace tarvo {
namespace {

// 0x80..0x9F of Windows-1252; 0 where the code page leaves a hole (read as
// the C1 control of the same number, as Windows does).
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool isAscii(QByteArrayView line)
{
    unsigned char any = 0;
    for (const char c : line)
        any |= static_cast<unsigned char>(c);
    return any < 0x80;
}

QString decodeLine(QByteArrayView line)
{
    if (isAscii(line))
        return QString::fromLatin1(line);
    if (line.isValidUtf8())
        return QString::fromUtf8(line);
    return decodeWindows1252(line);
}

} // namespace

QString decodeWindows1252(QByteArrayView bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *dst = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        dst[i] = (b >= 0x80 && b <= 0x9F) ? QChar(kHigh[b - 0x80]) : QChar(b);
    }
    return out;
}

QStringList decodeM3U(const QByteArray &bytes)
{
    QStringList lines;
    qsizetype end = bytes.indexOf('\0');
    if (end < 0)
        end = bytes.size();
    const char *data = bytes.constData();
    lines.reserve(bytes.count('\n') + 1);
    qsizetype pos = 0;
    while (pos < end) {
        qsizetype stop = pos;
        while (stop < end && data[stop] != '\r' && data[stop] != '\n')
            ++stop;
        lines.append(decodeLine(QByteArrayView(data + pos, stop - pos)));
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
    QByteArray out(remaining, Qt::Uninitialized);
    qsizetype at = 0;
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
            const QByteArray utf8 = e.toUtf8();
            out.resize(std::max(out.size(), at + utf8.size() + 2 + remaining));
            std::copy(utf8.cbegin(), utf8.cend(), out.data() + at);
            at += utf8.size();
        }
        out[at++] = '\r';
        out[at++] = '\n';
    }
    out.truncate(at);
    return out;
}

QStringList readM3UFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw TarvoError(QStringLiteral("Cannot open file %1").arg(path));
    return decodeM3U(file.readAll());
}

bool writeM3UFile(const QString &path, const QStringList &entries, QString *error)
{
    return writeFileAtomically(path, encodeM3U(entries), error);
}

} // namespace tarvo
