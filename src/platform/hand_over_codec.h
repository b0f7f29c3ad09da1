#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <optional>

namespace tarvo {

// What a later start sends over the single-instance socket: "TVO1", a
// little-endian uint32 byte count, then each path in its own bytes
// (nativePath) followed by a NUL byte. The instance answers one byte,
// kHandOverAccepted, once it has them.
QByteArray encodeHandOver(const QStringList &paths);
// The paths of a complete message; nullopt when the bytes are not one.
std::optional<QStringList> decodeHandOver(QByteArrayView bytes);

inline constexpr int kHandOverHeaderSize = 8;
inline constexpr quint32 kHandOverMaxBytes = 64u << 20;
inline constexpr char kHandOverAccepted = 1;

// What the first kHandOverHeaderSize bytes say: the whole message's size,
// or nullopt when they cannot begin one.
std::optional<quint64> handOverMessageSize(QByteArrayView header);

} // namespace tarvo
