// Ogg: each link's length from the granule position of the last page of
// its timed stream (audio where there is some, else Theora video), summed
// over the links of a chained file (stream recorders write one link per
// song). The links' boundaries are found by bisection, on the budget of a
// count.
#include "audio_length.h"
#include "flac_stream_info.h"
#include "frame_count.h"
#include "length_bound.h"
#include "media_file.h"

#include <cstring>
#include <vector>

namespace resource {
namespace {

constexpr size_t kPageHeader = 27;

// The codec of a stream's first packet: what one unit of granule position
// is worth, and how many of them open the stream without being heard.
struct OggCodec {
    uint32_t serial = 0;
    bool audio = false;
    long double unitsPerSecond = 0;
    uint64_t preSkip = 0;
    uint64_t samples = 0; // the stream says its own length (FLAC), or 0
    unsigned granuleShift = 0; // Theora: the key frame's number above these bits
};

bool identify(const unsigned char *packet, size_t length, OggCodec &codec)
{
    codec.audio = true;
    if (length >= 16 && std::memcmp(packet, "\x01vorbis", 7) == 0) {
        codec.unitsPerSecond = le32(packet + 12);
    } else if (length >= 19 && std::memcmp(packet, "OpusHead", 8) == 0) {
        // Opus positions count at 48 kHz whatever the input rate was.
        codec.unitsPerSecond = 48000;
        codec.preSkip = le16(packet + 10);
    } else if (length >= 40 && std::memcmp(packet, "Speex   ", 8) == 0) {
        codec.unitsPerSecond = le32(packet + 36);
    } else if (length >= 17 + kFlacStreamInfoBytes && std::memcmp(packet, "\x7F" "FLAC", 5) == 0 &&
               std::memcmp(packet + 9, "fLaC", 4) == 0) {
        const unsigned char *info = packet + 17;
        codec.unitsPerSecond = uint32_t(info[10]) << 12 | uint32_t(info[11]) << 4 | info[12] >> 4;
        codec.samples = uint64_t(info[13] & 0x0F) << 32 | be32(info + 14);
    } else if (length >= 42 && std::memcmp(packet, "\x80theora", 7) == 0) {
        // Frames a second as a fraction; granules count frames.
        codec.audio = false;
        const uint32_t numerator = be32(packet + 22), denominator = be32(packet + 26);
        codec.unitsPerSecond = denominator ? (long double)numerator / denominator : 0;
        codec.granuleShift = (be16(packet + 40) >> 5) & 0x1F;
    } else {
        return false;
    }
    return codec.unitsPerSecond > 0;
}

struct Page {
    int64_t at = -1;
    int64_t end = 0;
    uint32_t serial = 0;
    uint64_t granule = 0;
    bool first = false; // begins a stream
};

// The page whose header starts at p inside the bytes (at in the file).
bool pageAt(const unsigned char *data, size_t length, size_t p, int64_t at, Page &page)
{
    if (p + kPageHeader > length || std::memcmp(data + p, "OggS", 4) != 0 || data[p + 4] != 0)
        return false;
    const size_t segments = data[p + 26];
    if (p + kPageHeader + segments > length)
        return false;
    size_t body = 0;
    for (size_t s = 0; s < segments; ++s)
        body += data[p + kPageHeader + s];
    page.at = at;
    page.end = at + int64_t(kPageHeader + segments + body);
    page.serial = le32(data + p + 14);
    page.granule = le64(data + p + 6);
    page.first = data[p + 5] & 0x02;
    return true;
}

class OggReader {
public:
    explicit OggReader(const media_file &file) : m_file(file) {}

    int64_t spent() const { return m_spent; }

    // The first page at or after from that ends by limit.
    Page nextPage(int64_t from, int64_t limit)
    {
        constexpr size_t kOverlap = kPageHeader + 255; // a header and its segment table
        std::vector<unsigned char> &buffer = m_buffer;
        for (int64_t at = from; at < limit;) {
            const size_t count = size_t(std::min<int64_t>(limit - at, 16384 + kOverlap));
            buffer.resize(count);
            buffer.resize(read(at, buffer.data(), count));
            for (size_t i = 0; i + kPageHeader <= buffer.size(); ++i) {
                Page page;
                if (buffer[i] == 'O' && pageAt(buffer.data(), buffer.size(), i, at + int64_t(i), page) &&
                    page.end <= limit)
                    return page;
            }
            if (buffer.size() < count || buffer.size() <= kOverlap)
                break;
            at += int64_t(buffer.size() - kOverlap); // a page whose table was cut is met again
        }
        return {};
    }

    // The last finished page before end, of serial (any stream's when
    // serial is null) and with a granule position; looked for backwards.
    Page lastPage(int64_t begin, int64_t end, const uint32_t *serial)
    {
        std::vector<unsigned char> &tail = m_buffer;
        for (const int64_t window : {int64_t(8192), int64_t(65536 + 512), int64_t(1) << 20}) {
            const int64_t from = std::max(begin, end - window);
            tail.resize(size_t(end - from));
            tail.resize(read(from, tail.data(), tail.size()));
            for (size_t i = tail.size() >= kPageHeader ? tail.size() - kPageHeader + 1 : 0; i-- > 0;) {
                Page page;
                if (tail[i] == 'O' && pageAt(tail.data(), tail.size(), i, from + int64_t(i), page) &&
                    page.end <= end && (!serial || (page.serial == *serial && page.granule != ~uint64_t(0))))
                    return page;
            }
            if (from == begin)
                break;
        }
        return {};
    }

    // The streams a link opens with: its pages that begin a stream, each
    // with its first packet.
    std::vector<OggCodec> linkStreams(int64_t at)
    {
        std::vector<OggCodec> streams;
        unsigned char page[kPageHeader + 255 + 512];
        for (int n = 0; n < 16; ++n) {
            const size_t got = read(at, page, sizeof page);
            Page p;
            if (!pageAt(page, got, 0, at, p) || !p.first)
                break;
            const size_t segments = page[26];
            size_t packetLength = 0;
            for (size_t s = 0; s < segments; ++s) {
                packetLength += page[kPageHeader + s];
                if (page[kPageHeader + s] < 255)
                    break;
            }
            const size_t packetAt = kPageHeader + segments;
            OggCodec codec;
            codec.serial = p.serial;
            if (packetAt < got && identify(page + packetAt, std::min(packetLength, got - packetAt), codec))
                streams.push_back(codec);
            else
                streams.push_back(OggCodec{p.serial});
            at = p.end;
        }
        return streams;
    }

private:
    // Reads through a window of the file, so that a walk over many small
    // pages reads each byte once.
    size_t read(int64_t at, unsigned char *into, size_t count)
    {
        constexpr size_t kWindow = 24 << 10;
        const int64_t cachedEnd = m_cacheAt + int64_t(m_cache.size());
        if (count <= kWindow && (at < m_cacheAt || at + int64_t(count) > cachedEnd) &&
            !(m_cache.size() < kWindow && at >= m_cacheAt && cachedEnd == m_file.size())) {
            m_cache.resize(kWindow);
            m_cache.resize(m_file.readAt(at, m_cache.data(), kWindow));
            m_cacheAt = at;
            m_spent += int64_t(m_cache.size());
        }
        if (count > kWindow) {
            m_spent += int64_t(count);
            return m_file.readAt(at, into, count);
        }
        const int64_t offset = at - m_cacheAt;
        if (offset < 0 || offset > int64_t(m_cache.size()))
            return 0;
        const size_t got = std::min(count, m_cache.size() - size_t(offset));
        std::memcpy(into, m_cache.data() + offset, got);
        return got;
    }

    const media_file &m_file;
    std::vector<unsigned char> m_cache;
    int64_t m_cacheAt = 0;
    std::vector<unsigned char> m_buffer;
    int64_t m_spent = 0;
};

bool holds(const std::vector<OggCodec> &streams, uint32_t serial)
{
    for (const OggCodec &s : streams)
        if (s.serial == serial)
            return true;
    return false;
}

// The stream a link is timed by: its first audio stream, else its first
// video stream.
const OggCodec *timedStream(const std::vector<OggCodec> &streams)
{
    const OggCodec *video = nullptr;
    for (const OggCodec &s : streams) {
        if (s.unitsPerSecond > 0 && s.audio)
            return &s;
        if (s.unitsPerSecond > 0 && !video)
            video = &s;
    }
    return video;
}

long double granuleSeconds(const OggCodec &codec, uint64_t granule)
{
    if (!codec.audio) {
        const uint64_t key = codec.granuleShift < 63 ? granule >> codec.granuleShift : 0;
        const uint64_t since = codec.granuleShift < 63 ? granule & ((uint64_t(1) << codec.granuleShift) - 1) : granule;
        return (long double)(key + since) / codec.unitsPerSecond;
    }
    return granule > codec.preSkip ? (long double)(granule - codec.preSkip) / codec.unitsPerSecond : 0;
}

} // namespace

int32_t oggLengthSeconds(const media_file &file)
{
    constexpr int kMostLinks = 256;
    OggReader ogg(file);
    const int64_t size = file.size();
    long double seconds = 0;
    int64_t at = 0;
    for (int link = 0; link < kMostLinks && at < size; ++link) {
        const std::vector<OggCodec> streams = ogg.linkStreams(at);
        const OggCodec *timed = timedStream(streams);
        if (!timed)
            break;
        // Where the link ends: the file's end when its last page is one of
        // the link's, else the first page of another stream, by bisection.
        int64_t end = size;
        const Page last = ogg.lastPage(at, size, nullptr);
        if (last.at >= 0 && !holds(streams, last.serial)) {
            int64_t lo = at, hi = size;
            while (hi - lo > 65536 && ogg.spent() < kCountBudgetBytes) {
                const int64_t mid = lo + (hi - lo) / 2;
                const Page p = ogg.nextPage(mid, hi);
                if (p.at < 0 || !holds(streams, p.serial))
                    hi = p.at < 0 ? mid : p.at;
                else
                    lo = p.end;
            }
            // The pages from lo on, one by one, to the first of another stream.
            for (Page p = ogg.nextPage(lo, size); p.at >= 0; p = ogg.nextPage(p.end, size)) {
                if (!holds(streams, p.serial)) {
                    end = p.at;
                    break;
                }
                if (ogg.spent() >= kCountBudgetBytes)
                    break;
            }
        }
        if (link == 0 && end == size && timed->samples)
            return boundedSeconds(secondsOf(timed->samples, uint64_t(timed->unitsPerSecond)), size, floor_bps::ogg);
        const Page final = ogg.lastPage(at, end, &timed->serial);
        if (final.at >= 0)
            seconds += granuleSeconds(*timed, final.granule & 0x7FFFFFFFFFFFFFFFull);
        if (end >= size)
            break;
        if (ogg.spent() >= kCountBudgetBytes) {
            // Out of budget: the links not reached are taken to be like those that were.
            seconds = seconds * (long double)size / (long double)end;
            break;
        }
        at = end;
    }
    const int64_t whole = seconds >= (long double)INT32_MAX ? INT32_MAX : int64_t(seconds);
    return boundedSeconds(whole, size, floor_bps::ogg);
}

} // namespace resource
