/*
 * Computes a SHA-1 over an audio file's contents with its tags left out, so that a rewrite
 * touching only the tags can be told from one that changed the sound. The entry point at the end
 * picks a walker by format. Each walker parses its container through one shared reader, which
 * checks every read against the given length and also holds the running hash. What is added, and
 * in which order, defines the digest, so values that shift when a tag grows are skipped or made
 * relative. A walker that meets a malformed structure returns false, and the partly fed hash is
 * then dropped.
 */
#include "tags/audio_digest.h"

#include <QCryptographicHash>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <unistd.h>
#include <vector>

namespace tarvo {
namespace {

constexpr long kChunk = 1L << 20;

// Bounded reads of the file and the hash they feed. Any read that fails or
// falls outside the length ends the walk.
class Walk {
public:
    Walk(int fd, long length) : m_fd(fd), m_length(length), m_hash(QCryptographicHash::Sha1) {}

    long length() const { return m_length; }
    bool read(long at, void *into, long size) const
    {
        // Written as a subtraction because at + size could overflow for a position taken from a
        // damaged file.
        if (at < 0 || size < 0 || at > m_length - size)
            return false;
        auto *out = static_cast<char *>(into);
        for (long got = 0; got < size;) {
            // pread takes its own position, so the descriptor's file offset is neither used nor
            // moved. It may return fewer bytes than asked, hence the loop.
            const ssize_t n = ::pread(m_fd, out + got, size_t(size - got), at + got);
            if (n < 0 && errno == EINTR)
                continue;
            // Zero means the file ends before the length given to the constructor; that counts as
            // a failure, just like a read error.
            if (n <= 0)
                return false;
            got += n;
        }
        return true;
    }
    // Gives all size bytes or an empty array, never a part, so callers detect failure by comparing
    // the size.
    QByteArray bytes(long at, long size) const
    {
        QByteArray out(size, '\0');
        return read(at, out.data(), size) ? out : QByteArray();
    }
    bool has(long at, const char *marker) const
    {
        const long size = long(std::strlen(marker));
        return bytes(at, size) == QByteArray::fromRawData(marker, size);
    }
    quint32 le32(long at, bool &ok) const { return number(at, 4, false, ok); }
    quint32 be32(long at, bool &ok) const { return number(at, 4, true, ok); }
    // Reads an integer of at most 8 bytes, the size of the buffer. ok is only ever cleared, never
    // set, so a caller can start it at true, make several reads and test it once. The bytes 01 02
    // give 0x0102 as big-endian and 0x0201 as little-endian, whatever the host's byte order.
    quint64 number(long at, int size, bool bigEndian, bool &ok) const
    {
        unsigned char b[8] = {};
        if (!read(at, b, size)) {
            ok = false;
            return 0;
        }
        quint64 v = 0;
        for (int i = 0; i < size; ++i)
            v |= quint64(b[bigEndian ? i : size - 1 - i]) << (8 * (size - 1 - i));
        return v;
    }

    void add(const QByteArray &data) { m_hash.addData(data); }
    // Hashes the value's eight bytes as they lie in memory, so digests are comparable only between
    // hosts of the same byte order.
    void add(quint64 value) { m_hash.addData(QByteArrayView(reinterpret_cast<const char *>(&value), sizeof value)); }
    // Hashes the bytes from from up to, but not including, to, in pieces of at most 1 MiB so that
    // memory use stays small for large files. An empty range succeeds and adds nothing; a reversed
    // one fails.
    bool addRange(long from, long to)
    {
        if (from > to)
            return false;
        std::vector<char> buffer(size_t(std::min(to - from, kChunk)));
        for (long at = from; at < to;) {
            const long size = std::min(to - at, kChunk);
            if (!read(at, buffer.data(), size))
                return false;
            m_hash.addData(QByteArrayView(buffer.data(), size));
            at += size;
        }
        return true;
    }
    QByteArray result() const { return m_hash.result(); }

private:
    int m_fd;
    long m_length;
    QCryptographicHash m_hash;
};

// The end of an ID3v2 tag at the start, or 0 without one.
long afterLeadingId3v2(const Walk &w)
{
    const QByteArray h = w.bytes(0, 10);
    if (h.size() != 10 || !h.startsWith("ID3") || uchar(h[3]) < 2 || uchar(h[3]) > 4)
        return 0;
    long size = 0;
    // The size is stored with seven bits per byte, and a set top bit means this is no valid tag.
    // Bytes 00 00 02 01 give (2 << 7) | 1 = 257, so the tag ends at 10 + 257 = 267, or at 277 when
    // the flag 0x10 announces a 10-byte footer.
    for (int i = 6; i < 10; ++i) {
        if (uchar(h[i]) & 0x80)
            return 0;
        size = (size << 7) | long(uchar(h[i]));
    }
    const long end = 10 + size + ((uchar(h[5]) & 0x10) ? 10 : 0);
    return std::min(end, w.length());
}

// The start of the tags at the end: an ID3v1 tag (when possible) and an APE
// tag before it.
long beforeTrailingTags(const Walk &w, long start, bool id3v1Possible)
{
    long end = w.length();
    // Measuring from start keeps a trailing tag from reaching back into the leading one. The ID3v1
    // tag has to come off first, because the APE footer is looked for directly before it.
    if (id3v1Possible && end - start >= 128 && w.has(end - 128, "TAG"))
        end -= 128;
    bool ok = true;
    if (end - start >= 32 && w.has(end - 32, "APETAGEX")) {
        // The stored size covers the items and the 32-byte footer but not the optional header. A
        // size of 232 with the header flag set removes 264 bytes. An implausible size leaves the
        // end where it was.
        const long size = long(w.le32(end - 32 + 12, ok));
        const bool header = (w.le32(end - 32 + 20, ok) & 0x80000000u) != 0;
        const long tag = size + (header ? 32 : 0);
        if (ok && size >= 32 && tag <= end - start)
            end -= tag;
    }
    return end;
}

// For formats whose tags sit only around the audio: everything between them is hashed as it
// stands, without checking the format itself.
bool digestFramed(Walk &w, bool id3v1Possible)
{
    const long start = afterLeadingId3v2(w);
    return w.addRange(start, beforeTrailingTags(w, start, id3v1Possible));
}

bool digestFlac(Walk &w, bool id3v1Possible)
{
    long at = afterLeadingId3v2(w);
    if (!w.has(at, "fLaC"))
        return false;
    at += 4;
    for (bool last = false; !last;) {
        bool ok = true;
        // A block header packs the last-block flag, a 7-bit type and a 24-bit length. 0x84000010
        // is the last block, of type 4, with 16 bytes, so the walk moves on by 20. The flag is not
        // hashed, since adding or removing a tag block can move it to another block.
        const quint32 head = w.be32(at, ok);
        if (!ok)
            return false;
        last = (head & 0x80000000u) != 0;
        const int type = int((head >> 24) & 0x7F);
        const long size = long(head & 0xFFFFFF);
        if (size > w.length() - at - 4)
            return false;
        if (type != 1 && type != 4 && type != 6) { // padding, comments, pictures
            w.add(quint64(type));
            if (!w.addRange(at + 4, at + 4 + size))
                return false;
        }
        at += 4 + size;
    }
    return w.addRange(at, std::max(at, beforeTrailingTags(w, at, id3v1Possible)));
}

// Hashes packets rather than pages, since a longer comment packet can shift the page boundaries.
// Page sequence numbers and checksums are therefore left out.
bool digestOgg(Walk &w)
{
    struct Stream {
        quint64 packet = 0;
        bool skipping = false;
        bool atPacketStart = true;
    };
    // State is kept per stream serial because a packet may continue on a later page, with pages of
    // other streams in between.
    std::map<quint32, Stream> streams;
    bool firstSerialKnown = false, flac = false, commentFound = false;
    quint32 firstSerial = 0;
    for (long at = 0; at < w.length();) {
        const QByteArray header = w.bytes(at, 27);
        if (header.size() != 27 || !header.startsWith("OggS"))
            return false;
        bool ok = true;
        const quint64 granule = w.number(at + 6, 8, false, ok);
        const quint32 serial = w.le32(at + 14, ok);
        const int segments = uchar(header[26]);
        const QByteArray lacing = w.bytes(at + 27, segments);
        if (!ok || lacing.size() != segments)
            return false;
        if (!firstSerialKnown) {
            firstSerialKnown = true;
            firstSerial = serial;
        }
        Stream &s = streams[serial];
        long data = at + 27 + segments;
        for (int i = 0; i < segments; ++i) {
            const long size = uchar(lacing[i]);
            if (s.atPacketStart) {
                // The first stream's comment packet is the tag: the second
                // packet, or in Ogg FLAC the first comment block.
                char first = 0;
                w.read(data, &first, size ? 1 : 0);
                if (serial == firstSerial && s.packet == 0)
                    flac = size > 0 && uchar(first) == 0x7F;
                // Only one packet is ever skipped. Its decision is made at the packet's first
                // segment and holds until the packet ends, even across pages.
                s.skipping = serial == firstSerial && !commentFound && s.packet >= 1 &&
                             (flac ? size > 0 && (uchar(first) & 0x7F) == 4 : s.packet == 1);
                commentFound = commentFound || s.skipping;
                s.atPacketStart = false;
            }
            if (!s.skipping && !w.addRange(data, data + size))
                return false;
            data += size;
            // A segment shorter than 255 bytes ends the packet: 600 bytes are stored as 255, 255,
            // 90, and 510 bytes as 255, 255, 0. The skipped packet is counted too, so the numbers
            // of later packets don't depend on it.
            if (size < 255) {
                if (!s.skipping) {
                    w.add(quint64(serial));
                    w.add(s.packet);
                }
                ++s.packet;
                s.atPacketStart = true;
            }
        }
        // Skipped segments are never read, so this is what catches one that runs past the end of
        // the file.
        if (data > w.length())
            return false;
        // Header pages carry 0 and pages on which no packet ends carry all ones. The number of
        // both can change with the comment's length, so neither is hashed.
        if (granule != 0 && granule != ~quint64(0)) {
            w.add(quint64(serial));
            w.add(granule);
        }
        at = data;
    }
    return true;
}

// One MP4 atom: where its payload lies and what it is.
struct Atom {
    long start = 0; // of the header
    long payload = 0;
    long end = 0;
    QByteArray type;
};

// Splits a range into sibling atoms without descending into them. A size of 1 means a 64-bit size
// follows the type, and 0 means the atom reaches the end of the range. Sizes smaller than the
// header are refused, which also guarantees that the walk advances.
bool readAtoms(const Walk &w, long from, long to, std::vector<Atom> &atoms)
{
    for (long at = from; at < to;) {
        if (to - at < 8)
            return false;
        bool ok = true;
        long size = long(w.be32(at, ok));
        const QByteArray type = w.bytes(at + 4, 4);
        long header = 8;
        if (size == 1) {
            const quint64 large = w.number(at + 8, 8, true, ok);
            header = 16;
            // An oversized value becomes -1 before the conversion to long could overflow, and the
            // check below rejects it.
            size = large > quint64(to - at) ? -1 : long(large);
        } else if (size == 0) {
            size = to - at;
        }
        if (!ok || size < header || size > to - at)
            return false;
        atoms.push_back({at, at + header, at + size, type});
        at += size;
    }
    return true;
}

class Mp4Digest {
public:
    explicit Mp4Digest(Walk &w) : m_w(w) {}

    bool run()
    {
        std::vector<Atom> top;
        if (!readAtoms(m_w, 0, m_w.length(), top))
            return false;
        // The media atoms are collected before anything is hashed, because moov may come before
        // mdat and its chunk offsets need them.
        for (const Atom &a : top)
            if (a.type == "mdat")
                m_media.push_back(a);
        for (const Atom &a : top) {
            if (a.type == "free" || a.type == "skip")
                continue;
            m_w.add(a.type);
            if (!(a.type == "moov" ? movie(a, 0) : m_w.addRange(a.payload, a.end)))
                return false;
        }
        return true;
    }

private:
    // The movie's atoms, the tags left out, chunk offsets made relative.
    bool movie(const Atom &parent, int depth)
    {
        std::vector<Atom> children;
        // The depth limit bounds the recursion on deeply nested input.
        if (depth > 8 || !readAtoms(m_w, parent.payload, parent.end, children))
            return false;
        static const QByteArray containers[] = {"trak", "mdia", "minf", "stbl", "dinf", "edts", "mvex"};
        for (const Atom &a : children) {
            if (a.type == "udta" || a.type == "meta" || a.type == "free" || a.type == "skip")
                continue;
            // The type is hashed but not the size, since a container's size changes with the tags
            // inside it.
            m_w.add(a.type);
            bool ok;
            if (std::find(std::begin(containers), std::end(containers), a.type) != std::end(containers))
                ok = movie(a, depth + 1);
            else if (a.type == "stco" || a.type == "co64")
                ok = offsets(a, a.type == "co64" ? 8 : 4);
            else
                ok = m_w.addRange(a.payload, a.end);
            if (!ok)
                return false;
        }
        return true;
    }

    // Chunk offsets are absolute file positions, which move when a tag before the media grows.
    // Each is hashed as the index of its mdat and the distance into it: offset 5108 with a payload
    // at 5008 gives (0, 100), and still does after both move by 1000. An offset outside all media
    // is hashed unchanged, with an index of all ones.
    bool offsets(const Atom &table, int entry)
    {
        bool ok = true;
        const long count = long(m_w.be32(table.payload + 4, ok));
        // Checking the count against the room in the atom keeps a damaged count from causing a
        // huge allocation.
        if (!ok || count > (table.end - table.payload - 8) / entry)
            return false;
        m_w.add(quint64(count));
        const QByteArray data = m_w.bytes(table.payload + 8, count * entry);
        if (data.size() != count * entry)
            return false;
        for (long i = 0; i < count; ++i) {
            quint64 offset = 0;
            for (int b = 0; b < entry; ++b)
                offset = (offset << 8) | uchar(data.at(qsizetype(i) * entry + b));
            quint64 where = ~quint64(0), relative = offset;
            for (size_t k = 0; k < m_media.size(); ++k) {
                if (offset >= quint64(m_media[k].payload) && offset <= quint64(m_media[k].end)) {
                    where = k;
                    relative = offset - quint64(m_media[k].payload);
                    break;
                }
            }
            m_w.add(where);
            m_w.add(relative);
        }
        return true;
    }

    Walk &m_w;
    std::vector<Atom> m_media;
};

// Leaves out the whole header object, not just its tags, and hashes all that follows. The stored
// size includes the 24 bytes of identifier and size, hence the lower limit.
bool digestAsf(Walk &w)
{
    static const char header[] = "\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C";
    if (w.bytes(0, 16) != QByteArray(header, 16))
        return false;
    bool ok = true;
    const quint64 size = w.number(16, 8, false, ok);
    if (!ok || size < 24 || size > quint64(w.length()))
        return false;
    return w.addRange(long(size), w.length());
}

// RIFF and AIFF share this layout and differ in byte order. The overall size at offset 4 is not
// hashed, because it changes with the tags.
bool digestChunks(Walk &w, bool riff)
{
    if (w.length() < 12 || !w.has(0, riff ? "RIFF" : "FORM"))
        return false;
    const QByteArray form = w.bytes(8, 4);
    if (riff ? form != "WAVE" : form != "AIFF" && form != "AIFC")
        return false;
    w.add(form);
    for (long at = 12; at < w.length();) {
        if (w.length() - at < 8)
            return w.addRange(at, w.length());
        bool ok = true;
        const QByteArray id = w.bytes(at, 4);
        const long size = long(riff ? w.le32(at + 4, ok) : w.be32(at + 4, ok));
        if (!ok || size > w.length() - at - 8)
            return false;
        // A LIST chunk counts as a tag only when it holds INFO; other lists are hashed.
        const bool tag = id == "ID3 " || id == "id3 " || (riff && id == "LIST" && w.has(at + 8, "INFO"));
        if (!tag) {
            w.add(id);
            if (!w.addRange(at + 8, at + 8 + size))
                return false;
        }
        // Chunks are padded to an even length: one of 5 bytes takes 8 + 5 + 1 = 14. The pad byte
        // is not hashed, and the last chunk may lack it, as the loop then simply ends.
        at += 8 + size + (size & 1);
    }
    return true;
}

} // namespace

// Returns the 20 raw bytes of the hash, or nullopt for a format not handled here and for a file
// that could not be walked to its end. The descriptor stays open and remains the caller's.
std::optional<QByteArray> audioDigest(int fd, TagFormat format, long length, bool id3v1Possible)
{
    Walk w(fd, length);
    bool ok = false;
    switch (format) {
    case TagFormat::Mpeg:
    case TagFormat::WavPack:
    case TagFormat::MonkeyApe:
    case TagFormat::Musepack:
    case TagFormat::TrueAudio: ok = digestFramed(w, id3v1Possible); break;
    case TagFormat::Flac: ok = digestFlac(w, id3v1Possible); break;
    case TagFormat::Ogg: ok = digestOgg(w); break;
    case TagFormat::Mp4: ok = Mp4Digest(w).run(); break;
    case TagFormat::Asf: ok = digestAsf(w); break;
    case TagFormat::Wav: ok = digestChunks(w, true); break;
    case TagFormat::Aiff: ok = digestChunks(w, false); break;
    case TagFormat::None:
    case TagFormat::Module:
    case TagFormat::Xm:
    case TagFormat::Matroska: // never written: nothing to compare
    case TagFormat::QuickTime:
    case TagFormat::OggVideo:
    case TagFormat::Caf:
    case TagFormat::Dsf:
    case TagFormat::Dff: return std::nullopt;
    }
    if (!ok)
        return std::nullopt;
    return w.result();
}

} // namespace tarvo
