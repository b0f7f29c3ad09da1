#include "audio_length.h"
#include "length_bound.h"
#include "media_file.h"

#include "frame_count.h"

#include <cstring>
#include <vector>

namespace resource {
namespace {

struct Box {
    char type[4];
    int64_t data = 0; // offset of the box's contents
    int64_t end = 0;
};

// The boxes of one level, by their headers only; a box that claims more
// than its parent holds ends the walk, and so does a long run of boxes.
class BoxWalker {
public:
    BoxWalker(const media_file &file, int64_t begin, int64_t end, int maxBoxes = 1024)
        : m_file(file), m_pos(begin), m_end(end), m_maxBoxes(maxBoxes)
    {
    }

    bool next(Box &box)
    {
        unsigned char h[16];
        if (++m_count > m_maxBoxes || m_pos + 8 > m_end || m_file.readAt(m_pos, h, 8) != 8)
            return false;
        std::memcpy(box.type, h + 4, 4);
        uint64_t size = be32(h);
        box.data = m_pos + 8;
        if (size == 1) { // a 64-bit size follows the type
            if (m_file.readAt(m_pos + 8, h + 8, 8) != 8)
                return false;
            size = be64(h + 8);
            box.data += 8;
        } else if (size == 0) { // to the end of the parent
            size = uint64_t(m_end - m_pos);
        }
        if (size < uint64_t(box.data - m_pos) || size > uint64_t(m_end - m_pos))
            return false;
        box.end = m_pos + int64_t(size);
        m_pos = box.end;
        return true;
    }

private:
    const media_file &m_file;
    int64_t m_pos, m_end;
    int m_maxBoxes;
    int m_count = 0;
};

bool findBox(const media_file &file, int64_t begin, int64_t end, const char *type, Box &box)
{
    BoxWalker walker(file, begin, end);
    while (walker.next(box))
        if (std::memcmp(box.type, type, 4) == 0)
            return true;
    return false;
}

// A full box's version byte and the field at offset (after version and
// flags), 64 bits in version 1 and 32 in version 0.
uint64_t versionedField(const unsigned char *p, size_t offset0, size_t offset1)
{
    return p[0] == 1 ? be64(p + offset1) : be32(p + offset0);
}

struct Track {
    uint32_t id = 0;
    uint32_t timescale = 0;
    uint64_t duration = 0;        // the media header's, in the timescale
    uint32_t defaultDuration = 0; // of a sample, from the movie extends
    long double fragmentsEnd = 0; // where the fragments read so far end
};

Track *trackById(std::vector<Track> &tracks, uint32_t id)
{
    for (Track &t : tracks)
        if (t.id == id)
            return &t;
    return nullptr;
}

// The tracks of the movie box: their ids, time scales and media durations.
std::vector<Track> readTracks(const media_file &file, const Box &moov)
{
    std::vector<Track> tracks;
    BoxWalker walker(file, moov.data, moov.end);
    Box box, inner;
    unsigned char h[32];
    while (walker.next(box)) {
        if (std::memcmp(box.type, "trak", 4) == 0 && tracks.size() < 64) {
            Track t;
            if (findBox(file, box.data, box.end, "tkhd", inner) && file.readAt(inner.data, h, 24) == 24)
                t.id = be32(h + (h[0] == 1 ? 20 : 12));
            Box mdia;
            if (findBox(file, box.data, box.end, "mdia", mdia) && findBox(file, mdia.data, mdia.end, "mdhd", inner) &&
                file.readAt(inner.data, h, 32) == 32) {
                t.timescale = be32(h + (h[0] == 1 ? 20 : 12));
                t.duration = versionedField(h, 16, 24);
            }
            tracks.push_back(t);
        } else if (std::memcmp(box.type, "mvex", 4) == 0) {
            BoxWalker extends(file, box.data, box.end);
            while (extends.next(inner))
                if (std::memcmp(inner.type, "trex", 4) == 0 && file.readAt(inner.data, h, 16) == 16)
                    if (Track *t = trackById(tracks, be32(h + 4)))
                        t->defaultDuration = be32(h + 12);
        }
    }
    return tracks;
}

// One movie fragment: each track's decode time at its start (where said)
// and the durations of its samples. bytes counts what was read.
void readFragment(const media_file &file, const Box &moof, std::vector<Track> &tracks, int64_t &bytes)
{
    BoxWalker walker(file, moof.data, moof.end);
    Box traf;
    while (walker.next(traf)) {
        if (std::memcmp(traf.type, "traf", 4) != 0)
            continue;
        BoxWalker parts(file, traf.data, traf.end);
        Box part;
        Track *track = nullptr;
        uint32_t defaultDuration = 0;
        long double start = -1, sum = 0;
        unsigned char h[24];
        while (parts.next(part)) {
            const size_t got = file.readAt(part.data, h, sizeof h);
            if (std::memcmp(part.type, "tfhd", 4) == 0 && got >= 8) {
                track = trackById(tracks, be32(h + 4));
                if (!track)
                    break;
                defaultDuration = track->defaultDuration;
                // Optional fields in order: base offset (8), description index (4), duration.
                const uint32_t flags = be32(h) & 0xFFFFFF;
                const size_t at = 8 + ((flags & 1) ? 8 : 0) + ((flags & 2) ? 4 : 0);
                if ((flags & 8) && got >= at + 4)
                    defaultDuration = be32(h + at);
            } else if (std::memcmp(part.type, "tfdt", 4) == 0 && got >= 8) {
                start = (long double)(h[0] == 1 && got >= 12 ? be64(h + 4) : be32(h + 4));
            } else if (std::memcmp(part.type, "trun", 4) == 0 && got >= 8 && track) {
                const uint32_t flags = be32(h) & 0xFFFFFF;
                const uint32_t count = be32(h + 4);
                if (!(flags & 0x100)) {
                    sum += (long double)count * defaultDuration;
                    continue;
                }
                // Per sample: duration, size, flags, composition offset, as flagged.
                const size_t fields = 8 + ((flags & 1) ? 4 : 0) + ((flags & 4) ? 4 : 0);
                const size_t each = 4 * (1 + !!(flags & 0x200) + !!(flags & 0x400) + !!(flags & 0x800));
                const uint64_t want = std::min<uint64_t>(uint64_t(count) * each, uint64_t(part.end - part.data) - std::min<uint64_t>(fields, uint64_t(part.end - part.data)));
                std::vector<unsigned char> samples(size_t(std::min<uint64_t>(want, kCountBudgetBytes)));
                samples.resize(file.readAt(part.data + int64_t(fields), samples.data(), samples.size()));
                bytes += int64_t(samples.size());
                for (size_t i = 0; i + 4 <= samples.size(); i += each)
                    sum += be32(samples.data() + i);
            }
        }
        if (track)
            track->fragmentsEnd = start >= 0 ? std::max(track->fragmentsEnd, start + sum) : track->fragmentsEnd + sum;
    }
}

// Where the index of a fragmented file (mfra, found by the mfro box that
// ends the file) says its last fragment starts; 0 without one.
int64_t lastIndexedFragment(const media_file &file)
{
    unsigned char tail[16];
    if (file.size() < 16 || file.readAt(file.size() - 16, tail, 16) != 16 || std::memcmp(tail + 4, "mfro", 4) != 0)
        return 0;
    const int64_t at = file.size() - int64_t(be32(tail + 12));
    Box mfra, tfra;
    if (at < 0 || !findBox(file, at, file.size(), "mfra", mfra))
        return 0;
    int64_t last = 0;
    BoxWalker walker(file, mfra.data, mfra.end);
    while (walker.next(tfra)) {
        unsigned char h[12];
        if (std::memcmp(tfra.type, "tfra", 4) != 0 || file.readAt(tfra.data, h, 12) != 12)
            continue;
        const bool wide = h[0] == 1;
        const uint32_t sizes = be32(h + 8);
        const int64_t entry = (wide ? 16 : 8) + ((sizes >> 4) & 3) + 1 + ((sizes >> 2) & 3) + 1 + (sizes & 3) + 1;
        unsigned char count[4], e[16];
        if (file.readAt(tfra.data + 12, count, 4) != 4 || be32(count) == 0)
            continue;
        const int64_t lastEntry = tfra.data + 16 + int64_t(be32(count) - 1) * entry;
        if (lastEntry + entry > tfra.end || file.readAt(lastEntry, e, 16) != 16)
            continue;
        last = std::max<int64_t>(last, int64_t(wide ? be64(e + 8) : be32(e + 4)));
    }
    return last;
}

// The fragments after the movie box, from the last one the index names
// where there is an index; past the budget the rest is estimated.
long double fragmentsSeconds(const media_file &file, const Box &moov, std::vector<Track> &tracks)
{
    const int64_t indexed = lastIndexedFragment(file);
    const int64_t from = indexed > moov.end && indexed < file.size() ? indexed : moov.end;
    // A box header read costs as much as a few hundred bytes do.
    constexpr int64_t kBoxCost = 200;
    BoxWalker walker(file, from, file.size(), 1 << 30);
    Box box;
    int64_t bytes = 0, reached = from;
    bool spent = false;
    while (walker.next(box)) {
        if (bytes > kCountBudgetBytes) {
            spent = true;
            break;
        }
        if (std::memcmp(box.type, "moof", 4) == 0)
            readFragment(file, box, tracks, bytes);
        bytes += kBoxCost;
        reached = box.end;
    }
    long double seconds = 0;
    for (const Track &t : tracks)
        if (t.timescale)
            seconds = std::max(seconds, t.fragmentsEnd / t.timescale);
    if (spent && reached > from)
        seconds *= (long double)(file.size() - from) / (long double)(reached - from);
    return seconds;
}

} // namespace

int32_t mp4LengthSeconds(const media_file &file)
{
    // The movie header's duration: what the edit lists leave of the
    // longest track, in the movie's time scale. A fragmented file (what
    // recorders write) has none there: its fragments say it.
    Box moov, mvhd;
    if (!findBox(file, 0, file.size(), "moov", moov) || !findBox(file, moov.data, moov.end, "mvhd", mvhd))
        return 0;
    unsigned char h[32];
    if (mvhd.end - mvhd.data < 32 || file.readAt(mvhd.data, h, sizeof h) != sizeof h)
        return 0;
    const uint32_t timescale = be32(h + (h[0] == 1 ? 20 : 12));
    const uint64_t duration = versionedField(h, 16, 24);
    long double seconds = timescale ? (long double)duration / timescale : 0;
    if (duration == 0) {
        Box mvex, mehd;
        unsigned char e[12];
        if (findBox(file, moov.data, moov.end, "mvex", mvex) && findBox(file, mvex.data, mvex.end, "mehd", mehd) &&
            file.readAt(mehd.data, e, sizeof e) >= 8 && timescale)
            seconds = (long double)versionedField(e, 4, 4) / timescale;
        std::vector<Track> tracks = readTracks(file, moov);
        if (seconds <= 0)
            seconds = fragmentsSeconds(file, moov, tracks);
        // Neither: the longest track's own media header.
        long double longest = 0;
        for (const Track &t : tracks)
            if (t.timescale)
                longest = std::max(longest, (long double)t.duration / t.timescale);
        if (seconds <= 0)
            seconds = longest;
    }
    const int64_t whole = seconds >= (long double)INT32_MAX ? INT32_MAX : int64_t(seconds);
    return boundedSeconds(whole, file.size(), floor_bps::mp4);
}

} // namespace resource
