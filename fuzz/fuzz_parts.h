#pragma once

// The codec fuzzers' inputs are a few parts in a row: single option bytes,
// fields (a two-byte little-endian length, then that many bytes, fewer when
// the input ends) and the rest of the input. FuzzParts reads them;
// FuzzPartsWriter lays seeds out the same way (fuzz/codec_seeds.cpp).
#include <QByteArray>

#include <cstddef>
#include <cstdint>

class FuzzParts {
public:
    FuzzParts(const uint8_t *data, size_t size) : m_data(data), m_size(size) {}

    // The next byte; 0 once the input is used up.
    uint8_t byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }

    QByteArray field()
    {
        size_t length = byte();
        length |= size_t(byte()) << 8;
        return take(length);
    }

    QByteArray rest() { return take(m_size - m_pos); }

private:
    QByteArray take(size_t length)
    {
        if (length > m_size - m_pos)
            length = m_size - m_pos;
        const QByteArray out(reinterpret_cast<const char *>(m_data + m_pos), qsizetype(length));
        m_pos += length;
        return out;
    }

    const uint8_t *m_data;
    size_t m_size;
    size_t m_pos = 0;
};

class FuzzPartsWriter {
public:
    FuzzPartsWriter &byte(uint8_t b)
    {
        m_bytes.append(char(b));
        return *this;
    }
    FuzzPartsWriter &field(const QByteArray &bytes)
    {
        byte(uint8_t(bytes.size() & 0xFF));
        byte(uint8_t(bytes.size() >> 8));
        m_bytes.append(bytes);
        return *this;
    }
    FuzzPartsWriter &rest(const QByteArray &bytes)
    {
        m_bytes.append(bytes);
        return *this;
    }
    const QByteArray &bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};
