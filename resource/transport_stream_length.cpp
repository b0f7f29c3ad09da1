// MPEG transport streams (188-byte packets; M2TS puts a 4-byte time code
// before each): from the first presentation time of a stream near the start
// to its last near the end, on the 90 kHz clock.
#include "audio_length.h"
#include "length_bound.h"
#include "media_file.h"

#include <vector>

namespace resource {
namespace {

constexpr int64_t kClockWrap = int64_t(1) << 33;

struct Layout {
    size_t packet = 0; // 188 or 192
    size_t lead = 0;   // bytes before the sync byte
};

Layout layoutOf(const unsigned char *p, size_t n)
{
    for (const Layout l : {Layout{188, 0}, Layout{192, 4}}) {
        bool all = n >= l.packet * 3 + l.lead;
        for (size_t k = 0; all && k < 3; ++k)
            all = p[k * l.packet + l.lead] == 0x47;
        if (all)
            return l;
    }
    return {};
}

// The presentation time a packet opens a PES packet with, or -1; pid says
// whose it is.
int64_t ptsOf(const unsigned char *ts, unsigned &pid)
{
    if (ts[0] != 0x47 || !(ts[1] & 0x40)) // no payload unit starts here
        return -1;
    pid = unsigned(ts[1] & 0x1F) << 8 | ts[2];
    const unsigned control = (ts[3] >> 4) & 3;
    if (!(control & 1))
        return -1;
    size_t at = 4;
    if (control & 2)
        at += 1 + size_t(ts[4]);
    if (at + 14 > 188)
        return -1;
    const unsigned char *pes = ts + at;
    if (pes[0] != 0 || pes[1] != 0 || pes[2] != 1 || (pes[6] & 0xC0) != 0x80 || !(pes[7] & 0x80))
        return -1;
    const unsigned char *t = pes + 9;
    return int64_t(t[0] & 0x0E) << 29 | int64_t(t[1]) << 22 | int64_t(t[2] & 0xFE) << 14 | int64_t(t[3]) << 7 |
           t[4] >> 1;
}

} // namespace

int32_t transportStreamLengthSeconds(const media_file &file)
{
    constexpr size_t kHead = 1 << 20;
    std::vector<unsigned char> bytes(size_t(std::min<int64_t>(kHead, file.size())));
    bytes.resize(file.readAt(0, bytes.data(), bytes.size()));
    const Layout layout = layoutOf(bytes.data(), bytes.size());
    if (!layout.packet)
        return 0;
    // The first stream to say a time, and its earliest time near the start
    // (video presents out of order, a little before the first it says).
    unsigned stream = 0x2000;
    int64_t first = -1;
    int seen = 0;
    for (size_t at = layout.lead; at + 188 <= bytes.size() && seen < 64; at += layout.packet) {
        unsigned pid = 0;
        const int64_t pts = ptsOf(bytes.data() + at, pid);
        if (pts < 0 || (stream != 0x2000 && pid != stream))
            continue;
        stream = pid;
        if (first < 0 || (pts < first && first - pts < 90000))
            first = pts;
        ++seen;
    }
    if (first < 0)
        return 0;
    // Its latest time near the end, packets aligned from the end of the file.
    const int64_t whole = file.size() / int64_t(layout.packet) * int64_t(layout.packet);
    int64_t last = -1, before = -1; // the latest two times: the last packet lasts as long as the one before
    for (const int64_t window : {int64_t(256) << 10, int64_t(4) << 20}) {
        const int64_t from = std::max<int64_t>(0, whole - window / int64_t(layout.packet) * int64_t(layout.packet));
        bytes.resize(size_t(whole - from));
        bytes.resize(file.readAt(from, bytes.data(), bytes.size()));
        for (size_t at = layout.lead; at + 188 <= bytes.size(); at += layout.packet) {
            unsigned pid = 0;
            int64_t pts = ptsOf(bytes.data() + at, pid);
            if (pts < 0 || pid != stream)
                continue;
            if (pts < first && first - pts > kClockWrap / 2)
                pts += kClockWrap; // the clock went round once
            if (pts > last) {
                before = last;
                last = pts;
            } else if (pts < last && pts > before) {
                before = pts;
            }
        }
        if (last >= 0 || from == 0)
            break;
    }
    if (last <= first)
        return 0;
    const int64_t lastLasts = before >= 0 && last - before < 2 * 90000 ? last - before : 0;
    return boundedSeconds((last + lastLasts - first) / 90000, file.size(), floor_bps::generic);
}

} // namespace resource
