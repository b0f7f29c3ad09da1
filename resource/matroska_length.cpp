// Matroska and WebM: the segment information's duration; where a writer
// that could not go back left none (a live recording, a download written
// to a pipe), the end of the last cluster.
#include "audio_length.h"
#include "length_bound.h"
#include "media_file.h"

#include "tarvo/ebml.h"

#include <cmath>
#include <vector>

namespace resource {
namespace {

namespace ebml = tarvo::ebml;

ebml::Header headerAt(const media_file &file, int64_t at)
{
    unsigned char bytes[12];
    return ebml::parseHeader(bytes, file.readAt(at, bytes, sizeof bytes));
}

struct SegmentInfo {
    uint64_t scale = 1000000; // nanoseconds per timecode
    double duration = -1;     // in timecodes; negative when not given
};

// The children of the segment information (a few hundred bytes).
void readInfo(const media_file &file, int64_t at, uint64_t size, SegmentInfo &info)
{
    std::vector<unsigned char> data(size_t(std::min<uint64_t>(size, 64 << 10)));
    data.resize(file.readAt(at, data.data(), data.size()));
    size_t p = 0;
    while (p < data.size()) {
        const ebml::Header h = ebml::parseHeader(data.data() + p, data.size() - p);
        if (!h.length || h.unknownSize || h.size > data.size() - p - h.length)
            break;
        const unsigned char *value = data.data() + p + h.length;
        if (h.id == ebml::kTimecodeScale && h.size >= 1 && h.size <= 8) {
            const uint64_t scale = ebml::unsignedValue(value, size_t(h.size));
            if (scale)
                info.scale = scale;
        } else if (h.id == ebml::kDuration) {
            info.duration = ebml::floatValue(value, size_t(h.size));
        }
        p += h.length + size_t(h.size);
    }
}

// The end of the cluster at p in the bytes, in timecodes: its timecode and
// the latest of its blocks (their durations where said). -1 when the bytes
// there are not a whole cluster's start.
int64_t clusterEnd(const unsigned char *data, size_t length, size_t p)
{
    const ebml::Header cluster = ebml::parseHeader(data + p, length - p);
    if (!cluster.length || cluster.id != ebml::kCluster)
        return -1;
    const size_t end = cluster.unknownSize ? length : size_t(std::min<uint64_t>(length, p + cluster.length + cluster.size));
    int64_t timecode = -1;
    int64_t latest = 0;
    size_t q = p + cluster.length;
    int children = 0;
    auto blockTime = [&](const unsigned char *block, size_t n) -> int64_t {
        const size_t track = ebml::vintLength(block, n);
        if (!track || n < track + 2)
            return -1;
        return int16_t(block[track] << 8 | block[track + 1]);
    };
    while (q < end) {
        const ebml::Header h = ebml::parseHeader(data + q, end - q);
        if (!h.length || h.unknownSize)
            break;
        const unsigned char *value = data + q + h.length;
        const size_t available = std::min<size_t>(size_t(std::min<uint64_t>(h.size, end - q - h.length)), end - q - h.length);
        ++children;
        if (h.id == ebml::kTimecode && h.size <= 8 && available == h.size) {
            timecode = int64_t(ebml::unsignedValue(value, size_t(h.size)) & 0x7FFFFFFFFFFFFFFFull);
        } else if (h.id == ebml::kSimpleBlock) {
            latest = std::max(latest, blockTime(value, available));
        } else if (h.id == ebml::kBlockGroup) {
            int64_t at = -1, duration = 0;
            size_t r = 0;
            while (r < available) {
                const ebml::Header g = ebml::parseHeader(value + r, available - r);
                if (!g.length || g.unknownSize || g.size > available - r - g.length)
                    break;
                if (g.id == ebml::kBlock)
                    at = blockTime(value + r + g.length, size_t(g.size));
                else if (g.id == ebml::kBlockDuration && g.size <= 8)
                    duration = int64_t(ebml::unsignedValue(value + r + g.length, size_t(g.size)) & 0xFFFFFFFF);
                r += g.length + size_t(g.size);
            }
            if (at >= 0)
                latest = std::max(latest, at + duration);
        } else if (h.id != 0xBF && h.id != 0xAB && h.id != 0xA7 && h.id != 0xEC) {
            return -1; // not a cluster's child: the marker was in the middle of other bytes
        }
        if (h.size > end - q - h.length)
            break; // the last block runs past the bytes read
        q += h.length + size_t(h.size);
    }
    if (timecode < 0 || children == 0)
        return -1;
    // A lying cluster time must not overflow; the byte bound caps the answer later.
    return latest > INT64_MAX - timecode ? INT64_MAX : timecode + latest;
}

// The end of the last cluster, looked for from the end of the file.
int64_t lastClusterEnd(const media_file &file, int64_t segmentStart)
{
    std::vector<unsigned char> tail;
    for (const int64_t window : {int64_t(64) << 10, int64_t(1) << 20, int64_t(4) << 20}) {
        const int64_t from = std::max(segmentStart, file.size() - window);
        tail.resize(size_t(file.size() - from));
        tail.resize(file.readAt(from, tail.data(), tail.size()));
        for (size_t i = tail.size() >= 4 ? tail.size() - 4 + 1 : 0; i-- > 0;) {
            if (tail[i] != 0x1F || tail[i + 1] != 0x43 || tail[i + 2] != 0xB6 || tail[i + 3] != 0x75)
                continue;
            const int64_t end = clusterEnd(tail.data(), tail.size(), i);
            if (end >= 0)
                return end;
        }
        if (from == segmentStart)
            break;
    }
    return -1;
}

} // namespace

int32_t matroskaLengthSeconds(const media_file &file)
{
    const ebml::Header head = headerAt(file, 0);
    if (head.id != ebml::kHeader || head.unknownSize)
        return 0;
    const int64_t segmentAt = int64_t(head.length) + int64_t(std::min<uint64_t>(head.size, 1 << 20));
    const ebml::Header segment = headerAt(file, segmentAt);
    if (segment.id != ebml::kSegment)
        return 0;
    const int64_t start = segmentAt + int64_t(segment.length);
    const int64_t end = segment.unknownSize ? file.size()
                                            : std::min<int64_t>(file.size(), start + int64_t(std::min<uint64_t>(segment.size, INT64_MAX / 2)));
    // The top-level elements before the first cluster, by their headers.
    SegmentInfo info;
    int64_t at = start;
    for (int n = 0; n < 256 && at < end; ++n) {
        const ebml::Header h = headerAt(file, at);
        if (!h.length || h.id == ebml::kCluster || h.unknownSize || h.size > uint64_t(end - at))
            break;
        if (h.id == ebml::kInfo) {
            readInfo(file, at + int64_t(h.length), h.size, info);
            break;
        }
        at += int64_t(h.length) + int64_t(h.size);
    }
    const auto seconds = [&](long double timecodes) -> int32_t {
        const long double s = timecodes * (long double)info.scale / 1e9L;
        if (!std::isfinite(double(s)) || s <= 0)
            return 0;
        return boundedSeconds(s >= (long double)INT32_MAX ? INT32_MAX : int64_t(s), file.size(), floor_bps::matroska);
    };
    if (info.duration > 0 && std::isfinite(info.duration))
        return seconds(info.duration);
    const int64_t last = lastClusterEnd(file, start);
    return last > 0 ? seconds((long double)last) : 0;
}

} // namespace resource
