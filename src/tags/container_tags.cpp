/*
 * Finds the text tags of several media containers by walking their own structure, and sorts them
 * into one ContainerTexts. Matroska, CAF, QuickTime and DSDIFF are read to the end of that path,
 * each reader handing key and value pairs to put. For DSF, DSDIFF and Ogg, other functions return
 * just the offset of an ID3v2 tag or the raw comment packet, and leave the parsing to their
 * caller. File bytes come through TagBytes, whose budget is shared by every read on the same
 * object. Sizes taken from the file are checked against the space left before a walk steps over
 * them, and a walk that meets a bad one stops, keeping what it has gathered.
 */
#include "tags/container_tags.h"

#include "tarvo/ebml.h"

#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace tarvo {
namespace {

// Tags are small; a cover lies elsewhere in every one of these containers.
constexpr int64_t kByteBudget = 4 << 20;
// Two uses with different outcomes: readBlock cuts a longer block to this size and its caller
// parses the part it got, while oggCommentPacket gives up with an empty result.
constexpr size_t kLargestTag = 1 << 20;

uint16_t be16(const unsigned char *p) { return uint16_t(p[0] << 8 | p[1]); }
uint32_t be32(const unsigned char *p)
{
    // The first byte is widened before the shift: as a plain int, a value of 0x80 or more moved up
    // 24 bits would not fit.
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
uint64_t be64(const unsigned char *p) { return uint64_t(be32(p)) << 32 | be32(p + 4); }
uint64_t le64(const unsigned char *p)
{
    uint64_t v = 0;
    // Runs from the last byte down, so p[0] ends up lowest: 1C 00 00 00 00 00 00 00 gives 28.
    for (int i = 7; i >= 0; --i)
        v = v << 8 | p[i];
    return v;
}

// The text ends at its first NUL or after n bytes, whichever comes first, so fields padded with
// zeros come out without the padding.
QString utf8(const unsigned char *p, size_t n)
{
    const void *nul = std::memchr(p, 0, n);
    const size_t length = nul ? size_t(static_cast<const unsigned char *>(nul) - p) : n;
    return QString::fromUtf8(reinterpret_cast<const char *>(p), qsizetype(length)).trimmed();
}

// A text of a 3GPP asset box: UTF-8, or UTF-16 after its byte order mark.
QString assetText(const unsigned char *p, size_t n)
{
    if (n >= 2 && ((p[0] == 0xFE && p[1] == 0xFF) || (p[0] == 0xFF && p[1] == 0xFE))) {
        QStringDecoder decode(p[0] == 0xFE ? QStringConverter::Utf16BE : QStringConverter::Utf16LE);
        // Masking the low bit drops an odd last byte, which cannot form a UTF-16 unit: with n = 7,
        // five bytes follow the mark and four are decoded.
        QString text = decode(QByteArrayView(reinterpret_cast<const char *>(p + 2), qsizetype((n - 2) & ~size_t(1))));
        // The NUL is looked for after decoding, because in UTF-16 plain Latin letters already
        // contain a zero byte.
        const qsizetype nul = text.indexOf(QChar(0));
        return (nul >= 0 ? text.left(nul) : text).trimmed();
    }
    return utf8(p, n);
}

// Puts a text where the key names it (keys in any case, as each container
// spells them); the first text of a field wins.
void put(ContainerTexts &texts, const QString &key, const QString &value)
{
    if (value.isEmpty())
        return;
    const QString k = key.toUpper();
    // Stays null for a key that no field answers to, and the value is then dropped.
    QString *field = nullptr;
    if (k == "TITLE" || k == "©NAM" || k == "TITL")
        field = &texts.title;
    else if (k == "ARTIST" || k == "©ART" || k == "PERF" || k == "AUTH" || k == "LEAD_PERFORMER")
        field = &texts.artist;
    else if (k == "ALBUM" || k == "©ALB" || k == "ALBM")
        field = &texts.album;
    else if (k == "DATE_RELEASED" || k == "DATE" || k == "YEAR" || k == "DATE_RECORDED" || k == "RECORDED DATE" ||
             k == "©DAY" || k == "YRRC")
        field = &texts.date;
    else if (k == "COMMENT" || k == "COMMENTS" || k == "©CMT" || k == "DSCP" || k == "DESCRIPTION")
        field = &texts.comment;
    else if (k == "GENRE" || k == "©GEN" || k == "GNRE")
        field = &texts.genre;
    // With DATE and then YEAR in one tag, both name the date field and the YEAR is ignored.
    // Callers therefore decide precedence by the order of their calls.
    if (field && field->isEmpty())
        *field = value;
}

// The result may be shorter than size, through the cap, the end of the file or a spent budget, and
// is empty when nothing could be read. Parsers must bound themselves by the vector's size, not by
// the size the element declared.
std::vector<unsigned char> readBlock(TagBytes &file, int64_t at, uint64_t size)
{
    std::vector<unsigned char> bytes(size_t(std::min<uint64_t>(size, kLargestTag)));
    bytes.resize(file.readAt(at, bytes.data(), bytes.size()));
    return bytes;
}

namespace ebml = tarvo::ebml;

ebml::Header headerAt(TagBytes &file, int64_t at)
{
    // Room for the longest header, an id of four bytes and a size of eight. Near the end of the
    // file fewer bytes arrive, and parseHeader is told how many.
    unsigned char bytes[12];
    return ebml::parseHeader(bytes, file.readAt(at, bytes, sizeof bytes));
}

// The simple tags of one tag element (level 50, the album's, unless its
// targets say otherwise); false when the tag is one track's or chapter's.
void readMatroskaTag(const unsigned char *p, size_t n, ContainerTexts &whole, ContainerTexts &track)
{
    uint64_t level = 50;
    // Set by a non-zero value under any of the four target ids below. Zero names no particular
    // part, so such a tag still counts for the whole file.
    bool ofOnePart = false;
    // The pairs are held back until the whole element is read, since the targets that decide where
    // they go may come after them.
    std::vector<std::pair<QString, QString>> simple;
    for (size_t at = 0; at < n;) {
        const ebml::Header h = ebml::parseHeader(p + at, n - at);
        // The size is compared with what is left by subtraction, so a huge declared size cannot
        // wrap round as it could in a sum. The nested loops use the same test.
        if (!h.length || h.unknownSize || h.size > n - at - h.length)
            break;
        const unsigned char *data = p + at + h.length;
        const size_t size = size_t(h.size);
        if (h.id == ebml::kTargets) {
            for (size_t t = 0; t < size;) {
                const ebml::Header g = ebml::parseHeader(data + t, size - t);
                if (!g.length || g.unknownSize || g.size > size - t - g.length)
                    break;
                // A value wider than eight bytes does not fit the result and is passed over,
                // leaving the level as it was.
                if (g.id == ebml::kTargetTypeValue && g.size <= 8)
                    level = ebml::unsignedValue(data + t + g.length, size_t(g.size));
                else if (g.id == ebml::kTagTrackUid || g.id == 0x63C4 || g.id == 0x63C6 || g.id == 0x63C9)
                    ofOnePart = ofOnePart || ebml::unsignedValue(data + t + g.length, size_t(g.size)) != 0;
                t += g.length + size_t(g.size);
            }
        } else if (h.id == ebml::kSimpleTag) {
            QString name, value;
            for (size_t t = 0; t < size;) {
                const ebml::Header g = ebml::parseHeader(data + t, size - t);
                if (!g.length || g.unknownSize || g.size > size - t - g.length)
                    break;
                if (g.id == ebml::kTagName)
                    name = utf8(data + t + g.length, size_t(g.size));
                else if (g.id == ebml::kTagString)
                    value = utf8(data + t + g.length, size_t(g.size));
                t += g.length + size_t(g.size);
            }
            simple.emplace_back(name, value);
        }
        at += h.length + size;
    }
    // These pairs go to neither whole nor track, so one chapter's title cannot become the file's.
    if (ofOnePart)
        return;
    for (const auto &[name, value] : simple) {
        // Set on whole for low-level tags as well, because whole is what the caller returns and a
        // flag on track would be lost. A name that put does not know sets it too.
        whole.carried = true;
        // A track's title at level 30 is the title; the album's at 50 its album.
        if (level <= 30)
            put(track, name, value);
        else
            put(whole, name, value);
    }
}

// The top-level chunks of a DSDIFF file (big-endian 64-bit sizes, padded
// to an even size) until visit, given each one's id, data and size, says
// it is done.
template <typename Visit>
void forEachDffChunk(TagBytes &file, Visit visit)
{
    // The form id, its 64-bit size and the form type take 4 + 8 + 4 bytes, so the first chunk
    // starts at 16.
    unsigned char head[16];
    if (!file.readExactly(0, head, 16) || std::memcmp(head, "FRM8", 4) != 0 || std::memcmp(head + 12, "DSD ", 4) != 0)
        return;
    int64_t at = 16;
    for (int n = 0; n < 256 && at + 12 <= file.size(); ++n) {
        unsigned char chunk[12];
        if (!file.readExactly(at, chunk, 12))
            return;
        const uint64_t size = be64(chunk + 4);
        // The size is tested before visit runs, so a visitor may rely on the chunk's data lying
        // inside the file.
        if (size > uint64_t(file.size() - at - 12) || visit(chunk, at + 12, size))
            return;
        // The pad byte is not part of the stored size: a chunk of 5 bytes takes 12 + 5 + 1 = 18.
        at += 12 + int64_t(size) + int64_t(size & 1);
    }
}

} // namespace

// Returns how many bytes were read, which may be fewer than asked for. Once the budget is spent it
// returns 0, which looks to a reader like the end of the file, so walks end by their ordinary
// checks.
size_t TagBytes::readAt(int64_t offset, void *buffer, size_t count)
{
    if (offset < 0 || offset >= m_size || m_spent >= kByteBudget)
        return 0;
    count = size_t(std::min<int64_t>(int64_t(count), m_size - offset));
    auto *out = static_cast<unsigned char *>(buffer);
    size_t done = 0;
    while (done < count) {
        // pread leaves the descriptor's own file position alone. An interrupted call is repeated
        // from the same place, and an end of file or another error keeps the bytes already read.
        const ssize_t n = ::pread(m_fd, out + done, count - done, off_t(offset) + off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += size_t(n);
    }
    // The flat 64 makes tiny reads cost something: a walk over many small headers ends after at
    // most 65536 calls. The budget is tested on entry only, so the read that crosses it is still
    // completed.
    m_spent += int64_t(done) + 64;
    return done;
}

// Gathers places where a Tags element may lie, reads the first that really holds one, then merges
// the album-level and track-level texts.
ContainerTexts readMatroskaTexts(TagBytes &file)
{
    ContainerTexts whole, track;
    const ebml::Header head = headerAt(file, 0);
    if (head.id != ebml::kHeader || head.unknownSize || head.size > kLargestTag)
        return whole;
    const int64_t segmentAt = int64_t(head.length + head.size);
    const ebml::Header segment = headerAt(file, segmentAt);
    // A segment of unknown size is accepted, since the walk below is bounded by the file size and
    // not by the segment's.
    if (segment.id != ebml::kSegment)
        return whole;
    // Seek positions count from here, the first byte of the segment's data, not from the start of
    // the file.
    const int64_t start = segmentAt + int64_t(segment.length);
    // The tags where the seek head says, else among the top-level
    // elements (clusters stepped over by their sizes).
    std::vector<int64_t> places;
    QString segmentTitle; // the segment information's title, where ffmpeg puts the title
    int64_t at = start;
    // The cap limits how far a file without a seek entry for its tags is searched: each cluster
    // stepped over uses up one turn.
    for (int n = 0; n < 4096 && at < file.size(); ++n) {
        const ebml::Header h = headerAt(file, at);
        if (!h.length || h.unknownSize || h.size > uint64_t(file.size() - at))
            break;
        const int64_t data = at + int64_t(h.length);
        if (h.id == ebml::kTags) {
            // Stores the offset of the element's header, as a seek entry does, so the loop over
            // places treats both alike.
            places.push_back(at);
            break;
        }
        if (h.id == ebml::kInfo) {
            const std::vector<unsigned char> info = readBlock(file, data, h.size);
            for (size_t p = 0; p < info.size();) {
                const ebml::Header g = ebml::parseHeader(info.data() + p, info.size() - p);
                if (!g.length || g.unknownSize || g.size > info.size() - p - g.length)
                    break;
                if (g.id == ebml::kTitle)
                    segmentTitle = utf8(info.data() + p + g.length, size_t(g.size));
                p += g.length + size_t(g.size);
            }
        }
        if (h.id == ebml::kSeekHead) {
            const std::vector<unsigned char> seeks = readBlock(file, data, h.size);
            for (size_t s = 0; s < seeks.size();) {
                const ebml::Header seek = ebml::parseHeader(seeks.data() + s, seeks.size() - s);
                if (!seek.length || seek.unknownSize || seek.size > seeks.size() - s - seek.length)
                    break;
                uint32_t id = 0;
                // Stays -1 when an entry carries no position, and the entry is then ignored. The
                // mask below keeps a stored value from turning negative.
                int64_t position = -1;
                const unsigned char *e = seeks.data() + s + seek.length;
                for (size_t t = 0; t < size_t(seek.size);) {
                    const ebml::Header g = ebml::parseHeader(e + t, size_t(seek.size) - t);
                    if (!g.length || g.unknownSize || g.size > seek.size - t - g.length)
                        break;
                    if (g.id == ebml::kSeekId && g.size <= 4)
                        id = uint32_t(ebml::unsignedValue(e + t + g.length, size_t(g.size)));
                    else if (g.id == ebml::kSeekPosition && g.size <= 8)
                        position = int64_t(ebml::unsignedValue(e + t + g.length, size_t(g.size)) & 0x7FFFFFFFFFFFull);
                    t += g.length + size_t(g.size);
                }
                // Tested after the entry's loop because its id and position may come in either
                // order.
                if (id == ebml::kTags && position >= 0)
                    places.push_back(start + position);
                s += seek.length + size_t(seek.size);
            }
        }
        // With no place known yet, the walk goes on past the clusters to look for tags behind
        // them.
        if (h.id == ebml::kCluster && !places.empty())
            break; // the segment information comes before the clusters
        at = data + int64_t(h.size);
    }
    for (const int64_t place : places) {
        const ebml::Header tags = headerAt(file, place);
        // A seek entry that points at something else is skipped, and the next place gets its turn.
        if (tags.id != ebml::kTags || tags.unknownSize)
            continue;
        const std::vector<unsigned char> bytes = readBlock(file, place + int64_t(tags.length), tags.size);
        for (size_t p = 0; p < bytes.size();) {
            const ebml::Header h = ebml::parseHeader(bytes.data() + p, bytes.size() - p);
            if (!h.length || h.unknownSize || h.size > bytes.size() - p - h.length)
                break;
            if (h.id == ebml::kTag)
                readMatroskaTag(bytes.data() + p + h.length, size_t(h.size), whole, track);
            p += h.length + size_t(h.size);
        }
        break;
    }
    // Where a track-level tag names the title, the whole file's names the album.
    if (!track.title.isEmpty()) {
        // A level 50 TITLE "Blue" with a level 30 TITLE "Rain" ends as album "Blue", title "Rain".
        // An ALBUM given by name is kept, and this copy must come before the title is overwritten.
        if (whole.album.isEmpty())
            whole.album = whole.title;
        whole.title = track.title;
    }
    // Last resort, after the tags have had their say: a title from either level wins over the
    // segment's.
    if (whole.title.isEmpty() && !segmentTitle.isEmpty()) {
        whole.title = segmentTitle;
        whole.carried = true;
    }
    // Track texts only fill gaps here. The title is left out because there the track's text takes
    // precedence, as handled above.
    for (QString ContainerTexts::*field : {&ContainerTexts::artist, &ContainerTexts::album, &ContainerTexts::date,
                                           &ContainerTexts::comment, &ContainerTexts::genre})
        if ((whole.*field).isEmpty())
            whole.*field = track.*field;
    return whole;
}

ContainerTexts readCafTexts(TagBytes &file)
{
    ContainerTexts texts;
    unsigned char head[8];
    if (!file.readExactly(0, head, 8) || std::memcmp(head, "caff", 4) != 0)
        return texts;
    int64_t at = 8;
    for (int n = 0; n < 256 && at + 12 <= file.size(); ++n) {
        unsigned char chunk[12];
        if (!file.readExactly(at, chunk, 12))
            break;
        const int64_t size = int64_t(be64(chunk + 4));
        // CAF allows a size of -1 for audio data that runs to the end of the file. Nothing can be
        // found behind such a chunk, so a negative size ends the walk.
        if (size < 0 || size > file.size() - at - 12)
            break;
        if (std::memcmp(chunk, "info", 4) == 0) {
            const std::vector<unsigned char> info = readBlock(file, at + 12, uint64_t(size));
            // A count, then keys and values, each ending with a NUL.
            std::vector<QString> strings;
            // Skips the four-byte count without using it; the strings are found by their NULs
            // alone.
            for (size_t p = 4; p < info.size();) {
                const void *nul = std::memchr(info.data() + p, 0, info.size() - p);
                // A last string without a NUL, as when the block was cut short, runs to the end of
                // the bytes.
                const size_t end = nul ? size_t(static_cast<const unsigned char *>(nul) - info.data()) : info.size();
                strings.push_back(QString::fromUtf8(reinterpret_cast<const char *>(info.data() + p), qsizetype(end - p)));
                // Empty strings are kept in the list: dropping one would shift every later key
                // onto the wrong value.
                p = end + 1;
            }
            texts.carried = true;
            // The bound leaves out a final key that has no value.
            for (size_t i = 0; i + 1 < strings.size(); i += 2)
                put(texts, strings[i], strings[i + 1].trimmed());
            break;
        }
        at += 12 + size;
    }
    return texts;
}

ContainerTexts readQuickTimeTexts(TagBytes &file)
{
    ContainerTexts texts;
    // moov, then its udta: atoms by their sizes.
    auto find = [&](int64_t from, int64_t to, const char *type, int64_t &data, int64_t &end) {
        // Looks only at siblings between from and to, so a search never descends by itself; the
        // caller passes the bounds of the parent atom.
        for (int n = 0; n < 1024 && from + 8 <= to; ++n) {
            unsigned char h[16];
            if (!file.readExactly(from, h, 8))
                return false;
            uint64_t size = be32(h);
            int64_t body = from + 8;
            // A size of 1 means the real size follows as 64 bits, moving the body from 8 to 16
            // bytes after the start. A size of 0 means the atom fills the rest of its parent.
            if (size == 1) {
                if (!file.readExactly(from + 8, h + 8, 8))
                    return false;
                size = be64(h + 8);
                body += 8;
            } else if (size == 0) {
                size = uint64_t(to - from);
            }
            // The size includes the atom's own header, so a smaller one is malformed, and stepping
            // by it could land inside that header.
            if (size < uint64_t(body - from) || size > uint64_t(to - from))
                return false;
            if (std::memcmp(h + 4, type, 4) == 0) {
                data = body;
                end = from + int64_t(size);
                return true;
            }
            from += int64_t(size);
        }
        return false;
    };
    int64_t moov = 0, moovEnd = 0, udta = 0, udtaEnd = 0;
    if (!find(0, file.size(), "moov", moov, moovEnd) || !find(moov, moovEnd, "udta", udta, udtaEnd))
        return texts;
    const std::vector<unsigned char> data = readBlock(file, udta, uint64_t(udtaEnd - udta));
    for (size_t p = 0; p + 8 <= data.size();) {
        const uint32_t size = be32(data.data() + p);
        // Also ends the loop at a closing zero, whose size is below 8.
        if (size < 8 || size > data.size() - p)
            break;
        const unsigned char *type = data.data() + p + 4;
        const unsigned char *body = type + 4;
        const size_t length = size - 8;
        const QString key = QString::fromLatin1(reinterpret_cast<const char *>(type), 4);
        if (type[0] == 0xA9 && length >= 4) {
            // QuickTime user data text: its length, a language, the text.
            const size_t text = std::min<size_t>(be16(body), length - 4);
            // The stored length is held to the entry: one of 20 bytes has 12 after its header and
            // 8 after the length and language, so a claimed 50 is read as 8. Only the first text
            // of an entry is taken.
            put(texts, QStringLiteral("©") + key.mid(1), utf8(body + 4, text));
            texts.carried = true;
        } else if (length >= 6 && (key == "titl" || key == "perf" || key == "auth" || key == "albm" ||
                                   key == "gnre" || key == "dscp")) {
            // 3GPP asset: version and flags, a language, the text.
            put(texts, key, assetText(body + 6, length - 6));
            texts.carried = true;
        } else if (key == "yrrc" && length >= 6) {
            // The year is a 16-bit number after version and flags: 07 CF gives "1999".
            put(texts, key, QString::number(be16(body + 4)));
            texts.carried = true;
        }
        p += size;
    }
    return texts;
}

ContainerTexts readDffTexts(TagBytes &file)
{
    ContainerTexts texts;
    forEachDffChunk(file, [&](const unsigned char *id, int64_t at, uint64_t size) {
        if (std::memcmp(id, "DIIN", 4) != 0)
            return false;
        const std::vector<unsigned char> info = readBlock(file, at, size);
        // The parts inside this chunk are laid out like the top-level chunks, with a 12-byte
        // header and padding to an even size.
        for (size_t p = 0; p + 12 <= info.size();) {
            const uint64_t part = be64(info.data() + p + 4);
            if (part > info.size() - p - 12)
                break;
            const unsigned char *body = info.data() + p + 12;
            // A count of bytes, then the text.
            if (part >= 4 && std::memcmp(info.data() + p, "DITI", 4) == 0)
                put(texts, "TITLE", utf8(body + 4, std::min<size_t>(be32(body), size_t(part) - 4)));
            else if (part >= 4 && std::memcmp(info.data() + p, "DIAR", 4) == 0)
                put(texts, "ARTIST", utf8(body + 4, std::min<size_t>(be32(body), size_t(part) - 4)));
            // The pad may carry p one past the end of the block; the loop's condition then fails
            // before anything is read.
            p += 12 + size_t(part) + size_t(part & 1);
        }
        // Set once the chunk exists, even when it holds no title or artist. Returning true stops
        // at the first such chunk.
        texts.carried = true;
        return true;
    });
    return texts;
}

int64_t dsfId3Offset(TagBytes &file)
{
    unsigned char head[28];
    if (!file.readExactly(0, head, sizeof head) || std::memcmp(head, "DSD ", 4) != 0)
        return -1;
    const uint64_t at = le64(head + 20);
    // The lower bound rejects 0, which DSF uses for no metadata, and offsets into this header. The
    // upper one leaves room for the 10 bytes of an ID3v2 header, and the size test before it keeps
    // that subtraction from going below zero. Whether a tag really starts there is not checked.
    return at >= 28 && file.size() >= 10 && at <= uint64_t(file.size() - 10) ? int64_t(at) : -1;
}

int64_t dffId3Offset(TagBytes &file)
{
    int64_t found = -1;
    forEachDffChunk(file, [&](const unsigned char *id, int64_t at, uint64_t size) {
        if (std::memcmp(id, "ID3 ", 4) != 0 || size < 10) // no room for an ID3v2 header
            return false;
        // The offset is that of the chunk's data, past its 12-byte header, where the tag itself
        // begins.
        found = at;
        return true;
    });
    return found;
}

// Returns the packet without its leading signature, or an empty array when no comment header turns
// up within the page limit or the pages break off.
QByteArray oggCommentPacket(TagBytes &file)
{
    // The pages at the start, by their headers: the packets of each stream
    // put together until one is a comment header.
    constexpr int kPages = 256;
    struct Stream {
        uint32_t serial;
        QByteArray packet;
        int packets = 0;
    };
    std::vector<Stream> streams;
    int64_t at = 0;
    for (int n = 0; n < kPages && at + 27 <= file.size(); ++n) {
        // The segment count is a single byte, so its table never needs more than 255 bytes after
        // the fixed 27.
        unsigned char header[27 + 255];
        if (!file.readExactly(at, header, 27) || std::memcmp(header, "OggS", 4) != 0)
            break;
        const size_t segments = header[26];
        if (!file.readExactly(at + 27, header + 27, segments))
            break;
        const uint32_t serial = uint32_t(header[14]) | uint32_t(header[15]) << 8 | uint32_t(header[16]) << 16 |
                                uint32_t(header[17]) << 24;
        size_t body = 0;
        for (size_t s = 0; s < segments; ++s)
            body += header[27 + s];
        std::vector<unsigned char> bytes(body);
        if (!file.readExactly(at + 27 + int64_t(segments), bytes.data(), body))
            break;
        // Pages of several streams may be interleaved, so partial packets are kept per serial
        // number. The iterator is good for this page only, as a later insertion may move the
        // vector's elements.
        auto stream = std::find_if(streams.begin(), streams.end(), [&](const Stream &s) { return s.serial == serial; });
        if (stream == streams.end())
            stream = streams.insert(streams.end(), Stream{serial, {}});
        size_t offset = 0;
        for (size_t s = 0; s < segments; ++s) {
            const size_t lace = header[27 + s];
            if (stream->packet.size() + qsizetype(lace) > qsizetype(kLargestTag))
                return {};
            stream->packet.append(reinterpret_cast<const char *>(bytes.data() + offset), qsizetype(lace));
            offset += lace;
            // A segment of 255 means the packet goes on, possibly on the stream's next page; a
            // shorter one ends it. A packet of 600 bytes is stored as 255, 255, 90, and one of 510
            // as 255, 255, 0.
            if (lace == 255)
                continue;
            // A whole packet: the second of a stream is its comment header.
            const QByteArray packet = std::exchange(stream->packet, QByteArray());
            // Counts completed packets, so the position holds however the packets are spread over
            // pages. Taking the packet out above leaves an empty one for the next to grow in.
            if (++stream->packets != 2)
                continue;
            // A second packet with none of these signatures belongs to some other kind of stream,
            // and the search goes on with the remaining streams.
            for (const QByteArray &magic : {QByteArray("\x03vorbis"), QByteArray("\x81theora"), QByteArray("OpusTags")})
                if (packet.startsWith(magic))
                    return packet.mid(magic.size());
        }
        at += 27 + int64_t(segments) + int64_t(body);
    }
    return {};
}

} // namespace tarvo
