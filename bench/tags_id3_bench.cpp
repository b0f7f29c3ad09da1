// Reading one ID3v1 tag from a file whose blocks are in the page cache.
#include "tags/id3_class.h"
#include "tags/id3_codec.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace tarvo;

// The title's \xE9 is a Latin-1 e with an acute accent, so both benchmarks handle a character
// outside ASCII.
QByteArray sampleTag()
{
    return encodeId3v1(Id3Tag{QString::fromLatin1("Caf\xE9 del Mar"), "Band", "Album", "1999",
                              "Comment", 0},
                       24);
}

void BM_DecodeTag(benchmark::State &state)
{
    // Encoded before the loop, so that only decoding is timed.
    const QByteArray bytes = sampleTag();
    Id3Tag tag;
    for (auto _ : state) {
        benchmark::DoNotOptimize(decodeId3v1(bytes, tag));
        benchmark::DoNotOptimize(tag);
    }
}
BENCHMARK(BM_DecodeTag);

void BM_ReadTagWarmCache(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("song.mp3");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        state.SkipWithError("cannot write the sample file");
        return;
    }
    // An ID3v1 tag is the last 128 bytes of a file, so it goes after the filler, here at offset 4
    // * 1024 * 1024 = 4194304.
    file.write(QByteArray(4 * 1024 * 1024, '\x55') + sampleTag());
    // Flushes QFile's write buffer: the reader gets only the path and could otherwise miss bytes
    // still held here.
    file.close();

    id3_class reader;
    reader.setFile(path);
    Id3Tag tag;
    reader.read(tag); // warms the cache
    for (auto _ : state) {
        benchmark::DoNotOptimize(reader.read(tag));
        benchmark::DoNotOptimize(tag);
    }
}
BENCHMARK(BM_ReadTagWarmCache)->Unit(benchmark::kMicrosecond);

} // namespace
