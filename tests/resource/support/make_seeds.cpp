// Writes the fuzzers' seed corpus: one folder per fuzzer, a few small files
// each, built by the same fixtures as the tests.
//   resource_fuzz_seeds <corpus folder>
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
