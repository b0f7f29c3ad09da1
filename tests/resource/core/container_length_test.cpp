// The length readers of downloads, video and today's other media, each by
// a table of files built byte by byte.
#include "container_fixtures.h"
#include "dispatch.h"
#include "length_cases.h"
#include "media_fixtures.h"
#include "tables.h"

#include <gtest/gtest.h>

using namespace resource;
using namespace resource::fixtures;

namespace {

TEST(MatroskaLength, ComesFromTheSegmentInformationElseTheLastCluster)
{
    const std::vector<MatroskaCluster> clusters = {{0, {0, 20, 40}}, {95000, {0, 500, 980}}};
    expectLengths({
        {"a.mka", matroskaFile(61234.5, 1000000, clusters), 61},
        {"b.webm", matroskaFile(61234.5, 1000000, clusters, false, {}, "webm"), 61},
        {"c.mkv", matroskaFile(2500, 100000000, clusters), 250}, // timecodes of 0.1 s
        {"d.mka", matroskaFile(-1, 1000000, clusters, true), 95},  // live: no duration, sizes unknown
        {"e.webm", matroskaFile(-1, 1000000, clusters, false, matroskaTags({{"TITLE", "x"}})), 95},
        {"f.mka", matroskaFile(-1, 1000000, {}), 0},
        {"g.mka", matroskaFile(61234.5, 1000000, clusters).left(30), 0},
        {"h.mkv", QByteArray(5000, '\0'), 0},
    });
}

TEST(CafLength, ComesFromThePacketTableElseTheData)
{
    expectLengths({
        {"a.caf", cafFile(44100, 4, 1, 44100 * 4 * 3), 3},
        {"b.caf", cafFile(44100, 0, 1024, 4000, 44100ll * 7 + 5), 7},
        {"c.caf", cafFile(48000, 4, 1, 48000 * 4 * 2, -1, {}, true), 2}, // data to the end of the file
        {"d.caf", cafFile(0, 4, 1, 44100 * 4), 0},
        {"e.caf", cafFile(44100, 0, 1024, 4000), 0}, // packets of no fixed size and no table
        {"f.caf", QByteArray("caff\0\1\0\0", 8), 0},
    });
}

TEST(FrameStreamLengths, CountTheirFrames)
{
    expectLengths({
        {"a.ac3", ac3Frames(1000), 32}, // 1536 samples at 48 kHz a frame
        {"b.ac3", eac3Frames(1000), 32},
        {"c.ac3", ac3Frames(1000) + QByteArray(3000, '\0'), 32}, // the count stops at what is no frame
        {"d.ac3", QByteArray(10000, '\0'), 0},
        {"a.dts", dtsFrames(3000), 32}, // 512 samples at 48 kHz a frame
        {"b.dts", dtsFrames(300, 2048, 0), 0}, // a rate that is not one
        {"a.amr", amrFile(1500), 30},   // 20 ms a frame
        {"b.amr", amrFile(1000, 8, true), 20},
        {"c.amr", amrFile(1500, 15), 30}, // frames without speech still take their time
        {"d.amr", QByteArray("#!AMR-X\n") + QByteArray(3000, '\x3C'), 0},
    });
}

TEST(DsdLengths, ComeFromTheirSampleCounts)
{
    expectLengths({
        {"a.dsf", dsfFile(2822400, 2822400ull * 5, 4096), 5},
        {"b.dsf", dsfFile(5644800, 5644800ull * 61 + 9, 20000), 61},
        {"c.dsf", dsfFile(0, 1000, 4096), 0},
        {"a.dff", dffFile(2822400, 2, 2822400 * 2 * 3 / 8), 3},
        {"b.dff", dffFile(2822400, 2, 4000, 300), 4}, // DST: 300 frames at 75 a second
        {"c.dff", dffFile(2822400, 2, 2822400 * 2 * 3 / 8).left(2822400 * 2 * 2 / 8), 1}, // cut short
        {"d.dff", dffFile(2822400, 0, 1000), 0},
    });
}

TEST(TransportStreamLength, RunsFromTheFirstTimeToTheLast)
{
    expectLengths({
        {"a.ts", transportStream(900000, 45000, 61), 30},          // 60 steps of 0.5 s, and the last
        {"b.m2ts", transportStream(900000, 45000, 61, 4, true), 30},
        {"c.ts", transportStream((int64_t(1) << 33) - 90000 * 10, 45000, 61), 30}, // the clock goes round
        {"d.ts", transportStream(0, 45000, 1), 0},
        {"e.ts", QByteArray("// a TypeScript file\nexport const x = 1;\n"), 0},
    });
}

TEST(MidiLength, FollowsTheTempoMapToTheLastEvent)
{
    const QByteArray tempoTrack = midiTempo(0, 500000) + midiTempo(960, 1000000) + midiEnd(0);
    const QByteArray notes = midiNote(0) + midiNote(1920, false) + midiEnd(0);
    QByteArray rmid = midiFile(1, 96, {tempoTrack, notes});
    rmid = QByteArray("RIFF") + le32(uint32_t(rmid.size() + 12)) + "RMIDdata" + le32(uint32_t(rmid.size())) + rmid;
    expectLengths({
        {"a.mid", midiFile(1, 96, {tempoTrack, notes}), 15}, // 10 quarters at 0.5 s, 10 at 1 s
        {"b.mid", midiFile(0, 96, {midiNote(0) + midiNote(960, false) + midiEnd(0)}), 5}, // 120 BPM unless told
        {"c.mid", midiFile(2, 96, {notes, notes}), 20},      // patterns one after the other
        {"d.mid", midiFile(0, 0xE728, {midiNote(0) + midiEnd(12000)}), 12}, // 25 frames of 40 ticks a second
        {"e.mid", rmid, 15},
        {"f.mid", midiFile(1, 96, {tempoTrack, notes}).left(40), 5}, // cut short: what is there
        {"g.mid", midiFile(0, 1, {midiTempo(0, 0xFFFFFF) + midiEnd(0x0FFFFFFF)}), 0}, // years: no music
    });
}

// Random bytes under the name of each type added since today's music
// containers are no length, and no crash.
TEST(AddedTypes, RandomBytesUnderTheirNamesHaveNoLength)
{
    QByteArray noise(256 << 10, '\0');
    uint32_t state = 2027;
    for (char &c : noise) {
        state = state * 1664525u + 1013904223u;
        c = char(state >> 24);
    }
    MediaFolder folder;
    const std::vector<FileTypeRow> &rows = fileTypeTable();
    for (size_t i = 30; i < rows.size(); ++i)
        EXPECT_EQ(mediaDuration(folder.write(std::string("noise.") + rows[i].extension, noise).c_str()), 0)
            << rows[i].extension;
}

} // namespace
