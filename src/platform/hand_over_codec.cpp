/*
 * Packs paths into one length-prefixed message and unpacks it. The header check works on the first
 * bytes alone and is also the decoder's first step, so both apply the same limit.
 */
#include "platform/hand_over_codec.h"

#include "platform/native_path.h"

#include <QtEndian>

#include <cstring>

namespace tarvo {

namespace {

const char kMagic[4] = {'T', 'V', 'O', '1'};

} // namespace

QByteArray encodeHandOver(const QStringList &paths)
{
    QByteArray payload;
    for (const QString &path : paths) {
        if (path.isEmpty())
            continue;
        payload += nativePath(path);
        payload += '\0';
    }
    QByteArray out(kMagic, sizeof kMagic);
    char size[4];
    // "/a" and "/b" make a payload of 6 bytes and a message of 14.
    qToLittleEndian<quint32>(quint32(payload.size()), size);
    out.append(size, sizeof size);
    out += payload;
    return out;
}

std::optional<quint64> handOverMessageSize(QByteArrayView header)
{
    if (header.size() < kHandOverHeaderSize || std::memcmp(header.data(), kMagic, sizeof kMagic) != 0)
        return std::nullopt;
    const quint32 size = qFromLittleEndian<quint32>(header.data() + 4);
    if (size > kHandOverMaxBytes)
        return std::nullopt;
    return quint64(kHandOverHeaderSize) + size;
}

std::optional<QStringList> decodeHandOver(QByteArrayView bytes)
{
    const std::optional<quint64> size = handOverMessageSize(bytes);
    // Both a short message and one with bytes left over are refused.
    if (!size || quint64(bytes.size()) != *size)
        return std::nullopt;
    const QByteArrayView payload = bytes.sliced(kHandOverHeaderSize);
    // The loop takes a path only at its NUL, so an unterminated last path would otherwise be
    // dropped silently.
    if (!payload.isEmpty() && payload.back() != '\0')
        return std::nullopt;
    QStringList paths;
    qsizetype start = 0;
    for (qsizetype i = 0; i < payload.size(); ++i) {
        if (payload[i] != '\0')
            continue;
        if (i > start)
            paths.append(pathFromNative(payload.sliced(start, i - start)));
        start = i + 1;
    }
    return paths;
}

} // namespace tarvo
