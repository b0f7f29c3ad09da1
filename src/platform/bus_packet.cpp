// The message bus's packets: the fixed layout every peer speaks.
#include "platform/message_bus.h"

#include <QtEndian>

namespace tarvo {

namespace {

template <typename T> void putLE(QByteArray &out, T value)
{
    char bytes[sizeof(T)];
    qToLittleEndian<T>(value, bytes);
    out.append(bytes, sizeof(T));
}

template <typename T> T getLE(const char *at) { return qFromLittleEndian<T>(at); }

} // namespace

QByteArray encodeBusPacket(const BusPacket &packet)
{
    QByteArray out;
    out.reserve(kBusHeaderSize + packet.data.size());
    putLE<uint32_t>(out, packet.kind);
    putLE<uint32_t>(out, packet.msg);
    putLE<int64_t>(out, packet.wparam);
    putLE<int64_t>(out, packet.lparam);
    putLE<uint32_t>(out, uint32_t(packet.data.size()));
    out.append(packet.data);
    return out;
}

std::optional<BusPacket> decodeBusPacket(QByteArrayView bytes)
{
    if (bytes.size() < kBusHeaderSize)
        return std::nullopt;
    const char *p = bytes.data();
    BusPacket packet;
    packet.kind = getLE<uint32_t>(p);
    packet.msg = getLE<uint32_t>(p + 4);
    packet.wparam = getLE<int64_t>(p + 8);
    packet.lparam = getLE<int64_t>(p + 16);
    const uint32_t length = getLE<uint32_t>(p + 24);
    if (packet.kind != BusPacket::Posted && packet.kind != BusPacket::Sent)
        return std::nullopt;
    if (uint64_t(bytes.size()) != uint64_t(kBusHeaderSize) + length)
        return std::nullopt;
    packet.data = QByteArray(p + kBusHeaderSize, qsizetype(length));
    return packet;
}

QByteArray encodeBusReply(int64_t result)
{
    QByteArray out;
    putLE<int64_t>(out, result);
    return out;
}

std::optional<int64_t> decodeBusReply(QByteArrayView bytes)
{
    if (bytes.size() != 8)
        return std::nullopt;
    return getLE<int64_t>(bytes.data());
}

} // namespace tarvo
