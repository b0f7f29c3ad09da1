// One Save in the tag editor of a 30 MB FLAC file with a 500 KB cover: the
// copy beside the file, TagLib's edit of its Vorbis comments, the sync and
// the rename over the file. The titles alternate between two of one length,
// as a user's edit of one word would.
#include "tags/id3_class.h"
#include "tags/tag_save.h"

#include <QByteArray>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace tarvo;

QByteArray be(quint32 n, int bytes)
{
    QByteArray out;
    for (int i = bytes - 1; i >= 0; --i)
        out.append(char(n >> (8 * i) & 0xFF));
    return out;
}

QByteArray le32(quint32 n)
{
    QByteArray out;
    for (int i = 0; i < 4; ++i)
        out.append(char(n >> (8 * i) & 0xFF));
    return out;
}

QByteArray block(int type, const QByteArray &data, bool last = false)
{
    return char((last ? 0x80 : 0) | type) + be(quint32(data.size()), 3) + data;
}

// fLaC, STREAMINFO, Vorbis comments, a picture, padding, then the frames
// (random bytes: the edit never looks at them).
QByteArray flacFile(int audioBytes, int pictureBytes)
{
    QByteArray info = be(4096, 2) + be(4096, 2) + be(0, 3) + be(0, 3);
    // 44100 Hz, 2 channels, 16 bits, 30 s of samples
    const quint64 samples = 44100ULL * 30;
    const quint64 packed = (quint64(44100) << 44) | (quint64(1) << 41) | (quint64(15) << 36) | samples;
    for (int i = 7; i >= 0; --i)
        info.append(char(packed >> (8 * i) & 0xFF));
    info += QByteArray(16, '\x11'); // MD5
    QByteArray comments = le32(6) + "tarvo!" + le32(3);
    for (const QByteArray &c : {QByteArray("TITLE=Song One"), QByteArray("ARTIST=Band"), QByteArray("DATE=2001")})
        comments += le32(quint32(c.size())) + c;
    QByteArray picture = be(3, 4) + be(9, 4) + "image/png" + be(0, 4) + be(500, 4) + be(500, 4) + be(24, 4) +
                         be(0, 4) + be(quint32(pictureBytes), 4);
    QByteArray image(pictureBytes, '\0');
    QRandomGenerator random(7);
    random.fillRange(reinterpret_cast<quint32 *>(image.data()), image.size() / 4);
    picture += image;
    QByteArray audio(audioBytes, '\0');
    random.fillRange(reinterpret_cast<quint32 *>(audio.data()), audio.size() / 4);
    return "fLaC" + block(0, info) + block(4, comments) + block(6, picture) + block(1, QByteArray(4096, '\0'), true) +
           audio;
}

void BM_Save30MBFlacWithCover(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("song.flac");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(flacFile(30 << 20, 500 << 10)) < 0) {
            state.SkipWithError("cannot write the file");
            return;
        }
    }
    id3_2_class codec;
    Id3Tag tag;
    codec.read(path, tag);
    int i = 0;
    for (auto _ : state) {
        tag.title = i++ % 2 ? QStringLiteral("Song One") : QStringLiteral("Song Two");
        if (!codec.save(path, tag, -1, kTagTitle)) {
            state.SkipWithError("the save failed");
            return;
        }
    }
    state.counters["MB"] = double(QFile(path).size()) / (1 << 20);
}
BENCHMARK(BM_Save30MBFlacWithCover)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
