// Standard MIDI files (and the same inside a RIFF RMID form): the last
// event of every track, timed through the tempo map.
#include "audio_length.h"
#include "frame_count.h"
#include "length_bound.h"
#include "media_file.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace resource {
namespace {

struct Tempo {
    uint64_t tick;
    uint32_t microsPerQuarter;
};

struct Track {
    uint64_t endTick = 0;
    std::vector<Tempo> tempos;
};

// A variable-length quantity: seven bits a byte, at most four bytes.
bool quantity(const unsigned char *&p, const unsigned char *end, uint32_t &value)
{
    value = 0;
    for (int i = 0; i < 4; ++i) {
        if (p >= end)
            return false;
        const unsigned char b = *p++;
        value = value << 7 | (b & 0x7F);
        if (!(b & 0x80))
            return true;
    }
    return false;
}

// The events of one track: where it ends, and its tempo changes. A track
// cut short ends at its last whole event.
Track readTrack(const unsigned char *p, const unsigned char *end)
{
    constexpr size_t kMostTempos = 1 << 16;
    Track track;
    uint64_t tick = 0;
    unsigned char status = 0;
    while (p < end) {
        uint32_t delta = 0;
        if (!quantity(p, end, delta) || p >= end)
            break;
        tick += delta;
        unsigned char byte = *p;
        if (byte & 0x80) {
            ++p;
            if (byte < 0xF0)
                status = byte; // running status applies to channel messages only
        } else if (!status) {
            break;
        } else {
            byte = status;
        }
        if (byte == 0xFF) {
            if (p >= end)
                break;
            const unsigned char type = *p++;
            uint32_t length = 0;
            if (!quantity(p, end, length) || length > uint32_t(end - p))
                break;
            if (type == 0x51 && length == 3 && track.tempos.size() < kMostTempos)
                track.tempos.push_back({tick, uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]});
            p += length;
            track.endTick = tick;
            if (type == 0x2F)
                break; // end of track
            continue;
        }
        if (byte == 0xF0 || byte == 0xF7) {
            uint32_t length = 0;
            if (!quantity(p, end, length) || length > uint32_t(end - p))
                break;
            p += length;
        } else {
            const unsigned kind = byte & 0xF0;
            const size_t data = kind == 0xC0 || kind == 0xD0 ? 1 : 2;
            if (byte >= 0xF0 || size_t(end - p) < data)
                break;
            p += data;
        }
        track.endTick = tick;
    }
    return track;
}

// Seconds to a tick through the tempo changes (sorted), from 120 BPM.
long double secondsAt(uint64_t tick, const std::vector<Tempo> &tempos, uint32_t ticksPerQuarter)
{
    long double seconds = 0;
    uint64_t from = 0;
    uint32_t tempo = 500000;
    for (const Tempo &t : tempos) {
        if (t.tick >= tick)
            break;
        seconds += (long double)(t.tick - from) * tempo / 1e6L / ticksPerQuarter;
        from = t.tick;
        tempo = t.microsPerQuarter;
    }
    return seconds + (long double)(tick - from) * tempo / 1e6L / ticksPerQuarter;
}

} // namespace

int32_t midiLengthSeconds(const media_file &file)
{
    // MIDI files are small; the tracks within the budget are timed.
    std::vector<unsigned char> bytes(size_t(std::min<int64_t>(file.size(), kCountBudgetBytes)));
    bytes.resize(file.readAt(0, bytes.data(), bytes.size()));
    size_t at = 0;
    if (bytes.size() >= 20 && std::memcmp(bytes.data(), "RIFF", 4) == 0 && std::memcmp(bytes.data() + 8, "RMID", 4) == 0)
        at = 20; // the "data" chunk's header after the form's
    if (bytes.size() < at + 14 || std::memcmp(bytes.data() + at, "MThd", 4) != 0 || be32(bytes.data() + at + 4) < 6)
        return 0;
    const unsigned format = be16(bytes.data() + at + 8);
    const unsigned tracks = be16(bytes.data() + at + 10);
    const uint16_t division = be16(bytes.data() + at + 12);
    at += 8 + be32(bytes.data() + at + 4);

    std::vector<Track> read;
    for (unsigned n = 0; n < tracks && at + 8 <= bytes.size(); ++n) {
        const size_t length = std::min<size_t>(be32(bytes.data() + at + 4), bytes.size() - at - 8);
        if (std::memcmp(bytes.data() + at, "MTrk", 4) == 0)
            read.push_back(readTrack(bytes.data() + at + 8, bytes.data() + at + 8 + length));
        else
            --n; // a chunk of another kind: skipped
        at += 8 + length;
    }
    long double seconds = 0;
    if (division & 0x8000) {
        // SMPTE time: frames a second times ticks a frame; no tempo applies.
        const int fps = -int(int8_t(division >> 8));
        const unsigned perFrame = division & 0xFF;
        if (fps <= 0 || perFrame == 0)
            return 0;
        for (const Track &t : read)
            seconds = format == 2 ? seconds + (long double)t.endTick / (fps * perFrame)
                                  : std::max(seconds, (long double)t.endTick / (fps * perFrame));
    } else if (division != 0) {
        if (format == 2) {
            // Independent patterns played one after the other, each with its tempos.
            for (Track &t : read) {
                std::stable_sort(t.tempos.begin(), t.tempos.end(), [](const Tempo &a, const Tempo &b) { return a.tick < b.tick; });
                seconds += secondsAt(t.endTick, t.tempos, division);
            }
        } else {
            // One tempo map for all tracks, wherever its changes are written.
            std::vector<Tempo> tempos;
            uint64_t end = 0;
            for (const Track &t : read) {
                tempos.insert(tempos.end(), t.tempos.begin(), t.tempos.end());
                end = std::max(end, t.endTick);
            }
            std::stable_sort(tempos.begin(), tempos.end(), [](const Tempo &a, const Tempo &b) { return a.tick < b.tick; });
            seconds = secondsAt(end, tempos, division);
        }
    }
    // As for modules: a song that comes out longer than the cap is no music.
    if (!(seconds > 0) || seconds >= kLongestModuleSeconds)
        return 0;
    return int32_t(seconds);
}

} // namespace resource
