/*
 * Packs texts into append-only blocks as variable-length records and hands out 32-bit handles made
 * of a block number and an offset. addNative and add choose a record's form, store and storeMasked
 * write it into room from reserve, and at reads it back as views into the block, from which text,
 * appendNative and the Text methods rebuild strings or bytes. The writers and at share one record
 * layout and must change together. A handle may go to another thread only after the add call has
 * returned, because the bytes are written after the handle is made.
 */
#include "core/string_pool.h"

#include "platform/errors.h"
#include "platform/native_path.h"

#include <cstdlib>
#include <cstring>
#include <sys/mman.h>

namespace tarvo {
namespace {

// Blocks from this size on are mapped, so that their memory goes back to
// the system as soon as the pool goes (the allocator would keep it).
constexpr size_t kMappedFrom = 256 * 1024;
constexpr size_t kFirstBlock = 4096;

// Throws std::bad_alloc on failure by either route. Capacities double from 4 KiB, and 4096 << 6 is
// 256 KiB, so by doubling alone the seventh block is the first one mapped.
char *allocateBlock(size_t size)
{
    if (size < kMappedFrom) {
        void *p = std::malloc(size);
        if (!p)
            throw std::bad_alloc();
        return static_cast<char *>(p);
    }
    void *p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    return static_cast<char *>(p);
}

// size must be the capacity that was given to allocateBlock: it alone tells a malloc block from a
// mapped one.
void freeBlock(char *data, size_t size)
{
    if (size < kMappedFrom)
        std::free(data);
    else
        ::munmap(data, size);
}

size_t varintSize(uint64_t v)
{
    size_t n = 1;
    while (v >= 0x80) {
        v >>= 7;
        ++n;
    }
    return n;
}

// Writes seven bits per byte, lowest first, with the top bit set on each byte but the last: 300
// becomes AC 02. varintSize must agree with this loop, since store reserves exactly that many
// bytes.
char *putVarint(char *out, uint64_t v)
{
    while (v >= 0x80) {
        *out++ = char(uint8_t(v) | 0x80);
        v >>= 7;
    }
    *out++ = char(v);
    return out;
}

// Stops only at a byte without the top bit and knows no end of input, so in must point at a number
// putVarint wrote. Returns the position after it.
const char *getVarint(const char *in, uint64_t &v)
{
    v = 0;
    int shift = 0;
    for (;;) {
        const uint8_t b = uint8_t(*in++);
        v |= uint64_t(b & 0x7F) << shift;
        if (!(b & 0x80))
            return in;
        shift += 7;
    }
}

// ORs the units together, so a bit from 0x80 up in any of them survives and one comparison decides
// for the whole part. An empty part counts as ASCII.
bool isAscii(QStringView part)
{
    char16_t any = 0;
    for (const QChar c : part)
        any |= c.unicode();
    return any < 0x80;
}

bool isAscii(std::string_view bytes)
{
    unsigned char any = 0;
    for (const char c : bytes)
        any |= static_cast<unsigned char>(c);
    return any < 0x80;
}

bool hasSurrogate(QStringView part)
{
    for (const QChar c : part)
        if (c.isSurrogate())
            return true;
    return false;
}

// Unlike hasSurrogate, lets a high surrogate followed by a low one pass, since such a pair is an
// ordinary character with a UTF-8 form.
bool hasLoneSurrogate(QStringView text)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate())
            return true;
    }
    return false;
}

} // namespace

QString upperKeyOfPart(QStringView part)
{
    if (isAscii(part)) {
        QString key(part.size(), Qt::Uninitialized);
        QChar *out = key.data();
        for (const QChar c : part) {
            const char16_t u = c.unicode();
            *out++ = QChar(u >= u'a' && u <= u'z' ? char16_t(u - 32) : u);
        }
        return key;
    }
    // Beyond ASCII the full Unicode upper-casing (accented letters); a part
    // that is not UTF-8 is compared as it is shown.
    const QString text = part.toString();
    return (holdsRawBytes(text) ? readablePath(text) : text).toUpper();
}

StringPool::~StringPool()
{
    for (int b = 0; b < m_count; ++b)
        if (m_blocks[size_t(b)].data)
            freeBlock(m_blocks[size_t(b)].data, m_blocks[size_t(b)].capacity);
}

// Sets handle to block number << 22 | offset and returns the room, still unwritten. Only the
// current block is tried; what is left at the end of earlier blocks stays unused.
char *StringPool::reserve(size_t size, Handle &handle)
{
    if (m_current >= 0 && m_used + size <= m_blocks[size_t(m_current)].capacity) {
        handle = Handle(uint32_t(m_current) << kOffsetBits | uint32_t(m_used));
        char *at = m_blocks[size_t(m_current)].data + m_used;
        m_used += size;
        return at;
    }
    // The offset takes 22 of the handle's 32 bits, which leaves ten for the block number: 1,024
    // blocks at most.
    if (m_count == kBlocks)
        throw TarvoError(QStringLiteral("The list is too long: its names take more than 4 GB."));
    // Each block twice the one before, up to 4 MiB; a longer text gets a
    // block of its own.
    size_t capacity = std::min<size_t>(kFirstBlock << std::min(m_count, 10), kLargestBlock);
    // One text fills such a block (m_used equals its capacity), so the next text opens a new block
    // and no offset outgrows its 22 bits.
    if (size > capacity)
        capacity = size;
    Block &block = m_blocks[size_t(m_count)];
    block.data = allocateBlock(capacity);
    block.capacity = capacity;
    // The counters move only after allocateBlock has succeeded, so a throw leaves the pool as it
    // was.
    m_allocated += capacity;
    m_current = m_count++;
    m_used = size;
    handle = Handle(uint32_t(m_current) << kOffsetBits);
    return block.data;
}

// A text's record: a head (its length and flags), then
// - its bytes, which are its key too;
// - or, with OwnKey, the key's length, the bytes, the key;
// - or, with Masked, the key and a bit per byte, set for the small letters.
constexpr int kFlagBits = 5;

// key is written only with OwnKey; without it the caller vouches that key equals bytes. "ABC" with
// no flags has the head 3 << 5 = 96, which fits one byte, and takes 4 bytes in all; from four
// bytes of text on, the head needs a second byte.
StringPool::Handle StringPool::store(std::string_view bytes, std::string_view key, uint8_t flags)
{
    const uint64_t head = uint64_t(bytes.size()) << kFlagBits | flags;
    const bool ownKey = flags & OwnKey;
    const size_t size =
        varintSize(head) + (ownKey ? varintSize(key.size()) : 0) + bytes.size() + (ownKey ? key.size() : 0);
    Handle handle;
    char *out = reserve(size, handle);
    out = putVarint(out, head);
    if (ownKey)
        out = putVarint(out, key.size());
    if (!bytes.empty())
        std::memcpy(out, bytes.data(), bytes.size());
    out += bytes.size();
    if (ownKey && !key.empty())
        std::memcpy(out, key.data(), key.size());
    return handle;
}

// For ASCII only, where a small letter and its capital differ by 32. "aB1" is kept as "AB1" and
// the mask byte 0x01, as only byte 0 was small.
StringPool::Handle StringPool::storeMasked(std::string_view bytes)
{
    const uint64_t head = uint64_t(bytes.size()) << kFlagBits | Masked;
    const size_t maskSize = (bytes.size() + 7) / 8;
    Handle handle;
    char *out = putVarint(reserve(varintSize(head) + bytes.size() + maskSize, handle), head);
    uint8_t *mask = reinterpret_cast<uint8_t *>(out + bytes.size());
    // The loop ORs its bits in, so the mask has to start from zero.
    std::memset(mask, 0, maskSize);
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        const bool lower = c >= 'a' && c <= 'z';
        out[i] = lower ? char(c - 32) : c;
        mask[i / 8] |= uint8_t(lower) << (i % 8);
    }
    return handle;
}

// "Music" takes 8 bytes when Masked (head 2, key 5, mask 1) and 13 with asis (head 2, key length
// 1, text 5, key 5). A text without small letters is its own key, whatever asis says.
StringPool::Handle StringPool::addNative(std::string_view bytes, bool asis)
{
    unsigned char any = 0;
    bool lower = false;
    for (const char c : bytes) {
        any |= static_cast<unsigned char>(c);
        lower = lower || (c >= 'a' && c <= 'z');
    }
    if (any < 0x80) {
        // Plain ASCII, the common case.
        if (!lower)
            return store(bytes, bytes, 0);
        if (!asis)
            return storeMasked(bytes);
        std::string key(bytes);
        for (char &c : key)
            c = c >= 'a' && c <= 'z' ? char(c - 32) : c;
        return store(bytes, key, OwnKey);
    }
    // asis need not be passed on: beyond ASCII, add never makes a Masked record.
    return add(pathFromNative(QByteArrayView(bytes.data(), qsizetype(bytes.size()))));
}

StringPool::Handle StringPool::add(QStringView part, bool asis)
{
    if (isAscii(part)) {
        const QByteArray latin = part.toLatin1();
        return addNative(std::string_view(latin.constData(), size_t(latin.size())), asis);
    }
    uint8_t flags = 0;
    QByteArray bytes;
    bool regular = true;
    // Only surrogates can fail to survive the way to bytes and back; any other text has an exact
    // UTF-8 form.
    if (hasSurrogate(part)) {
        bytes = nativePath(part);
        regular = pathFromNative(bytes) == part;
    } else {
        bytes = part.toUtf8();
    }
    // The UTF-16 units are kept instead, so that text gives back exactly what came in; length then
    // counts two bytes per unit.
    if (!regular) {
        flags |= Irregular;
        bytes = QByteArray(reinterpret_cast<const char *>(part.utf16()), part.size() * qsizetype(sizeof(char16_t)));
    }
    const QString key = upperKeyOfPart(part);
    const QByteArray key8 = key.toUtf8();
    if (hasLoneSurrogate(key))
        flags |= SlowContains;
    // "ß.mp3" has 5 units but its key "SS.MP3" has 6, so a position in the key no longer matches
    // one in the text.
    if (holdsRawBytes(part) || hasLoneSurrogate(part) || key.size() != part.size())
        flags |= SlowBeginning;
    // An accented name already in capitals equals its key and is stored once.
    if (!regular || key8 != bytes)
        flags |= OwnKey;
    return store(std::string_view(bytes.constData(), size_t(bytes.size())),
                 std::string_view(key8.constData(), size_t(key8.size())), flags);
}

// The handle must come from this pool; it is not checked. The views point into the block, hold as
// long as the pool lives, and have no terminating zero.
StringPool::Text StringPool::at(Handle handle) const
{
    const Block &block = m_blocks[handle >> kOffsetBits];
    const char *p = block.data + (handle & (kLargestBlock - 1));
    uint64_t head;
    p = getVarint(p, head);
    Text t;
    t.flags = uint8_t(head & ((1u << kFlagBits) - 1));
    t.length = size_t(head >> kFlagBits);
    // No key length is stored here, as the key is as long as the text. stored takes in the mask
    // too, so texts that differ only in case differ in it.
    if (t.flags & Masked) {
        t.key = std::string_view(p, t.length);
        t.stored = std::string_view(p, t.length + (t.length + 7) / 8);
    } else if (t.flags & OwnKey) {
        uint64_t keyLength;
        p = getVarint(p, keyLength);
        t.stored = std::string_view(p, t.length);
        t.key = std::string_view(p + t.length, size_t(keyLength));
    } else {
        t.stored = std::string_view(p, t.length);
        t.key = t.stored;
    }
    return t;
}

void StringPool::Text::appendBytes(QByteArray &out) const
{
    if (!masked()) {
        out.append(stored.data(), qsizetype(stored.size()));
        return;
    }
    const qsizetype at = out.size();
    // Resizing may move the data, so the write pointer is taken afterwards.
    out.resize(at + qsizetype(length));
    char *o = out.data() + at;
    const uint8_t *mask = reinterpret_cast<const uint8_t *>(stored.data() + length);
    // A set bit adds 1 << 5 = 32, turning 'A' (65) back into 'a' (97).
    for (size_t i = 0; i < length; ++i)
        o[i] = char(key[i] + ((mask[i / 8] >> (i % 8) & 1) << 5));
}

// The result points either into the pool or into buffer, so buffer must outlive it unchanged.
std::string_view StringPool::Text::bytes(std::string &buffer) const
{
    if (!masked())
        return stored;
    buffer.resize(length);
    const uint8_t *mask = reinterpret_cast<const uint8_t *>(stored.data() + length);
    for (size_t i = 0; i < length; ++i)
        buffer[i] = char(key[i] + ((mask[i / 8] >> (i % 8) & 1) << 5));
    return buffer;
}

QString StringPool::text(Handle handle) const
{
    const Text t = at(handle);
    if (t.irregular()) {
        QString units(qsizetype(t.length / sizeof(char16_t)), Qt::Uninitialized);
        // The units follow the varints at any offset, even an odd one, so they are copied as bytes
        // rather than read in place.
        std::memcpy(units.data(), t.stored.data(), size_t(units.size()) * sizeof(char16_t));
        return units;
    }
    std::string buffer;
    const std::string_view bytes = t.bytes(buffer);
    if (isAscii(bytes))
        return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
    return pathFromNative(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

// An Irregular record holds UTF-16 units, not a name's bytes, so it goes through text and
// nativePath.
void StringPool::appendNative(Handle handle, QByteArray &out) const
{
    const Text t = at(handle);
    if (t.irregular())
        out += nativePath(text(handle));
    else
        t.appendBytes(out);
}

} // namespace tarvo
