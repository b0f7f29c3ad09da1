// Writes the fuzzers' seed corpus: one folder per fuzzer, a few small files
// each, built by the same fixtures as the tests.
//   resource_fuzz_seeds <corpus folder>
#include "audio_fixtures.h"
#include "container_fixtures.h"
#include "media_fixtures.h"

#include <QDir>
#include <QFile>
#include <cstdio>

using namespace resource::fixtures;

namespace {

// Returns false when the file can't be opened or fewer bytes than given are written. The result of
// mkpath isn't looked at, because a folder that couldn't be made shows up as a failed open on the
// next lines. Opening for writing empties an existing file, so a second run replaces seeds of the
// same name, while other files in the folder stay.
bool put(const QDir &root, const char *fuzzer, const char *name, const QByteArray &bytes)
{
    // Makes the corpus folder too if it is missing, and succeeds when the folder is already there.
    root.mkpath(QString::fromLatin1(fuzzer));
    QFile file(root.filePath(QStringLiteral("%1/%2").arg(QLatin1String(fuzzer), QLatin1String(name))));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// Exits with 2 for a wrong call, 1 when at least one seed could not be written, and 0 otherwise.
int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: resource_fuzz_seeds <corpus folder>\n");
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    bool ok = true;

    Id3Fields tag;
    tag.title = "Title";
    tag.artist = "Artist";
    tag.genre = 17;
    // The MPEG fuzzer takes its first byte for the read sizes, the rest as the file;
    // the module fuzzer its first byte for the reader (odd: XM, even: S3M).
    auto mpeg = [&](const char *name, const QByteArray &file) {
        // put stands left of && here and in the calls below, so one failed file doesn't stop the
        // rest from being written. With ok first, the short circuit would skip them.
        ok = put(root, "mpeg", name, QByteArray(1, '\x07') + file) && ok;
    };
    mpeg("frame_at_start", mpegFile(0xFFFB9064, 600));
    mpeg("frame_and_tag", mpegFile(0xFFFB9264, 500, 37) + id3Tag(tag));
    // The word reads as MPEG 2.5 Layer III at 8 kbit/s and 8000 Hz, and it starts three bytes into
    // the filler.
    mpeg("mpeg25", mpegFile(0xFFE31864, 300, 3));
    // Bitrate index 0 in the first word means free format, so that header gives no bitrate to work
    // a frame length from. An MPEG 2 header follows 40 bytes later.
    mpeg("free_format_then_frame", mpegFile(0xFFFB0064, 40) + mpegFile(0xFFF39064, 700));
    // The header promises a frame of 417 bytes, but the file ends after six.
    mpeg("no_fit", QByteArray::fromHex("FFFB90640000"));
    mpeg("tag_only", id3Tag(tag));
    // 417 is the frame length that goes with the word: 144 * 128000 / 44100, cut to a whole
    // number. The 320 kbit/s frames in the xing seed get 1044 the same way.
    mpeg("id3v2_then_frames", id3v2Tag(300) + mpegFrames(0xFFFB9064, 417, 3));
    mpeg("id3v24_footer", id3v2Tag(100, 4, true) + mpegFrames(0xFFFB9064, 417, 2));
    mpeg("xing", xingFrame(0xFFFB9064, 417, 5000) + mpegFrames(0xFFFBE064, 1044, 2));
    mpeg("vbri", vbriFrame(0xFFFB9064, 417, 5000) + mpegFrames(0xFFFB9064, 417, 2));
    // The ID3v1 tag has to come last, since it is looked for in the final 128 bytes of a file.
    mpeg("trailing_tags", mpegFrames(0xFFFB9064, 417, 3) + apeTag(40) + lyrics3Tag("la") + id3Tag(tag));

    // The length readers of today's containers, a few files each.
    auto seed = [&](const char *fuzzer, const char *name, const QByteArray &file) {
        ok = put(root, fuzzer, name, file) && ok;
    };
    seed("flac", "plain", flacFile(44100, 44100 * 200));
    seed("flac", "id3v2", id3v2Tag(64) + flacFile(96000, 5000));
    seed("ogg", "vorbis", oggFile(vorbisPacket(44100), 44100 * 30, 1));
    seed("ogg", "opus", oggFile(opusPacket(312), 48000 * 3, 1));
    seed("ogg", "speex", oggFile(speexPacket(16000), 16000 * 3, 0));
    seed("ogg", "two_streams", oggFile(vorbisPacket(44100), 1000, 0, 7) + oggPage(4, 99999, 8, "x"));
    seed("mp4", "moov_last", mp4File(44100, 44100 * 60, 0, 64));
    seed("mp4", "moov_first_v1", mp4File(1000, 36000000, 1, 64, true));
    // Cut after 200 bytes, so the seed stays small and the sizes inside it can reach past its end.
    seed("asf", "plain", asfFile(600000000, 3000).left(200));
    seed("asf", "cover", asfFile(600000000, 0, 100).left(300));
    seed("adts", "frames", adtsFile(20, 4, 40));
    seed("adts", "id3v2_frames", id3v2Tag(50) + adtsFile(10, 3, 30, 2));
    seed("wavpack", "table_rate", wavpackFile(44100 * 60, 9));
    seed("wavpack", "custom_rate", wavpackFile(22000 * 3, 15, 22000));
    seed("ape", "new", apeFile(3990, 10, 1000, 44100));
    seed("ape", "old", apeFile(3800, 10, 1000, 44100, 4000));
    seed("aiff", "aiff", aiffFile(44100 * 3, 44100));
    seed("aiff", "aifc_chunks", aiffFile(48000, 48000, true, 2));
    seed("musepack", "sv7", musepack7File(1000, 0));
    seed("musepack", "sv8", musepack8File(48000 * 9, 100, 1));
    seed("tta", "plain", ttaFile(44100 * 9, 44100));
    seed("openmpt", "protracker", protrackerModule(1));
    seed("openmpt", "xm", xmFile(XmFields{}, 8));
    seed("openmpt", "s3m", s3mFile(S3mFields{}, 8));
    // A scale of 1000000 ns makes one timecode a millisecond, so the last block starts at 1000 +
    // 40 = 1040 ms. The duration seed below declares 61234.5 ms instead, which tells the two
    // sources of a length apart.
    const std::vector<MatroskaCluster> clusters = {{0, {0, 20}, 30}, {1000, {0, 40}, 30}};
    seed("matroska", "duration", matroskaFile(61234.5, 1000000, clusters));
    // With no duration and a segment of unknown size, the clusters are what is left to take a
    // length from.
    seed("matroska", "live", matroskaFile(-1, 1000000, clusters, true));
    seed("matroska", "tags_after", matroskaFile(-1, 1000000, clusters, false, matroskaTags({{"TITLE", "x"}})));
    seed("caf", "pcm", cafFile(44100, 4, 1, 400));
    seed("caf", "packet_table", cafFile(44100, 0, 1024, 200, 44100 * 7));
    seed("caf", "to_the_end", cafFile(48000, 4, 1, 300, -1, {{"title", "t"}}, true));
    seed("ac3", "ac3", ac3Frames(4, 0));
    seed("ac3", "eac3", eac3Frames(3, 64));
    seed("dts", "core", dtsFrames(3, 256));
    seed("amr", "narrow", amrFile(30));
    seed("amr", "wide", amrFile(20, 8, true));
    seed("dsf", "plain", dsfFile(2822400, 5000, 100));
    seed("dff", "dsd", dffFile(2822400, 2, 200));
    seed("dff", "dst", dffFile(2822400, 2, 100, 300));
    // The clock runs at 90 kHz, so 900000 is 10 s and each step half a second. The eighth opening
    // lies at 900000 + 7 * 45000 = 1215000, or 13.5 s: a length has to come from the difference,
    // not from the last stamp.
    seed("ts", "ts", transportStream(900000, 45000, 8, 2));
    seed("ts", "m2ts", transportStream(900000, 45000, 8, 2, true));
    // At 96 ticks a quarter, the first 960 ticks are ten quarters of 0.5 s, and the 960 up to the
    // note's end are ten of 1 s: 15 s in all. The tempo changes sit in one track and the notes in
    // the other, so a reader has to combine the tracks.
    const QByteArray tempo = midiTempo(0, 500000) + midiTempo(960, 1000000) + midiEnd(0);
    const QByteArray notes = midiNote(0) + midiNote(1920, false) + midiEnd(0);
    seed("midi", "format1", midiFile(1, 96, {tempo, notes}));
    // The high byte 0xE7 is -25, meaning 25 frames a second, and 0x28 gives 40 ticks a frame. That
    // makes 1000 ticks a second, so the track ends at 12 s.
    seed("midi", "smpte", midiFile(0, 0xE728, {midiNote(0) + midiEnd(12000)}));
    // The tags read by hand: the first byte picks the container.
    auto tags = [&](char which, const char *name, const QByteArray &file) {
        ok = put(root, "container_tags", name, QByteArray(1, which) + file) && ok;
    };
    tags(0, "matroska", matroskaFile(-1, 1000000, clusters, false, matroskaTags({{"TITLE", "t"}, {"ARTIST", "a"}})));
    tags(1, "caf", cafFile(44100, 4, 1, 16, -1, {{"title", "t"}, {"artist", "a"}, {"year", "2001"}}));
    // Text length 1, then the packed language code "und". The explicit count of 4 is needed
    // because the bytes begin with a NUL, which would end a plain string.
    const QByteArray text = QByteArray("\0\x01\x55\xC4", 4) + "t";
    tags(2, "quicktime", mp4Box("moov", mp4Box("udta", mp4Box("\xA9nam", text) + mp4Box("perf", QByteArray(6, '\0') + "a"))));
    // DIIN's 17 bytes are DITI's id (4), its size field (8) and its data (5): a text length of 1
    // and "t". The closing NUL pads the odd length and is in neither size.
    tags(3, "dff_texts", dffFile(2822400, 2, 16, 0, QByteArray("DIIN") + be64(17) + "DITI" + be64(5) + be32(1) + "t" + '\0'));
    tags(4, "dsf_id3", dsfFile(2822400, 100, 16, id3v2Tag(20)));
    tags(5, "dff_id3", dffFile(2822400, 2, 16, 0, QByteArray("ID3 ") + be64(30) + id3v2Tag(20)));
    // The second page is a Vorbis comment header: vendor "v", one comment of seven bytes, then the
    // framing byte 1.
    tags(6, "ogg_comment", oggPage(2, 0, 1, vorbisPacket(44100)) +
                               oggPage(0, 0, 1, QByteArray("\x03vorbis", 7) + le32(1) + "v" + le32(1) + le32(7) + "TITLE=t" + '\1'));

    WaveFormat adpcm;
    adpcm.formatTag = 2;
    ok = put(root, "wave", "pcm", waveFile(WaveFormat{}, 64)) && ok;
    ok = put(root, "wave", "adpcm", waveFile(adpcm, 32)) && ok;
    ok = put(root, "wave", "list_chunk",
             riffFile("WAVE", {fmtChunk(WaveFormat{}), chunk("LIST", "INFOabc"), chunk("data", "12345678")})) && ok;
    // The junk chunk declares 4294967295 bytes and holds none. declaredSize is 64 bits wide, so
    // this value stays positive and isn't taken for the -1 that asks for the real size.
    ok = put(root, "wave", "huge_chunk", riffFile("WAVE", {chunk("junk", "", 0xFFFFFFFF), fmtChunk(WaveFormat{})})) && ok;

    ok = put(root, "module", "song.xm", QByteArray(1, '\x01') + xmFile(XmFields{}, 8)) && ok;
    S3mFields s3m;
    s3m.marker = 0;
    // The count and fill form yields one NUL byte, where a string literal "\x00" would yield an
    // empty array.
    ok = put(root, "module", "song.s3m", QByteArray(1, '\x00') + s3mFile(s3m, 8)) && ok;

    AviStream video, audio;
    audio.type = "auds";
    ok = put(root, "avi", "video", aviFile({video}, 2048)) && ok;
    ok = put(root, "avi", "audio_then_video", aviFile({audio, video}, 2048)) && ok;

    // These seeds are path texts, not file contents.
    ok = put(root, "path", "track", "/media/cdrom/Track07.cda") && ok;
    ok = put(root, "path", "dotted_folder", "/music.d/song") && ok;
    // 0xFC is a u with umlaut in Latin-1, and the path is not valid UTF-8.
    ok = put(root, "path", "latin", "/m\xfcsic/x.Mp3") && ok;
    return ok ? 0 : 1;
}
