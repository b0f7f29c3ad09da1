// Writes the fuzzers' seed corpus: one folder per fuzzer, a few small files
// each, built by the same fixtures as the tests.
//   resource_fuzz_seeds <corpus folder>
#include "audio_fixtures.h"
#include "media_fixtures.h"

#include <QDir>
#include <QFile>
#include <cstdio>

using namespace resource::fixtures;

namespace {

bool put(const QDir &root, const char *fuzzer, const char *name, const QByteArray &bytes)
{
    root.mkpath(QString::fromLatin1(fuzzer));
    QFile file(root.filePath(QStringLiteral("%1/%2").arg(QLatin1String(fuzzer), QLatin1String(name))));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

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
        ok = put(root, "mpeg", name, QByteArray(1, '\x07') + file) && ok;
    };
    mpeg("frame_at_start", mpegFile(0xFFFB9064, 600));
    mpeg("frame_and_tag", mpegFile(0xFFFB9264, 500, 37) + id3Tag(tag));
    mpeg("mpeg25", mpegFile(0xFFE31864, 300, 3));
    mpeg("free_format_then_frame", mpegFile(0xFFFB0064, 40) + mpegFile(0xFFF39064, 700));
    mpeg("no_fit", QByteArray::fromHex("FFFB90640000"));
    mpeg("tag_only", id3Tag(tag));
    mpeg("id3v2_then_frames", id3v2Tag(300) + mpegFrames(0xFFFB9064, 417, 3));
    mpeg("id3v24_footer", id3v2Tag(100, 4, true) + mpegFrames(0xFFFB9064, 417, 2));
    mpeg("xing", xingFrame(0xFFFB9064, 417, 5000) + mpegFrames(0xFFFBE064, 1044, 2));
    mpeg("vbri", vbriFrame(0xFFFB9064, 417, 5000) + mpegFrames(0xFFFB9064, 417, 2));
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

    WaveFormat adpcm;
    adpcm.formatTag = 2;
    ok = put(root, "wave", "pcm", waveFile(WaveFormat{}, 64)) && ok;
    ok = put(root, "wave", "adpcm", waveFile(adpcm, 32)) && ok;
    ok = put(root, "wave", "list_chunk",
             riffFile("WAVE", {fmtChunk(WaveFormat{}), chunk("LIST", "INFOabc"), chunk("data", "12345678")})) && ok;
    ok = put(root, "wave", "huge_chunk", riffFile("WAVE", {chunk("junk", "", 0xFFFFFFFF), fmtChunk(WaveFormat{})})) && ok;

    ok = put(root, "module", "song.xm", QByteArray(1, '\x01') + xmFile(XmFields{}, 8)) && ok;
    S3mFields s3m;
    s3m.marker = 0;
    ok = put(root, "module", "song.s3m", QByteArray(1, '\x00') + s3mFile(s3m, 8)) && ok;

    AviStream video, audio;
    audio.type = "auds";
    ok = put(root, "avi", "video", aviFile({video})) && ok;
    ok = put(root, "avi", "audio_then_video", aviFile({audio, video})) && ok;

    ok = put(root, "path", "track", "/media/cdrom/Track07.cda") && ok;
    ok = put(root, "path", "dotted_folder", "/music.d/song") && ok;
    ok = put(root, "path", "latin", "/m\xfcsic/x.Mp3") && ok;
    return ok ? 0 : 1;
}
