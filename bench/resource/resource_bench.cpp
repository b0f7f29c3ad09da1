// Figures to hold: an MPEG duration (frame at offset 0) and a wave duration
// in at most 20 microseconds each with a warm cache; a file without any
// header at 1 GB/s or more (the search keeps to the start of the audio, so
// the figure counts the whole file against the time of that start).
#include "dispatch.h"
#include "mpeg_info.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Files written once per run into a private temporary folder.
class BenchFiles {
public:
    BenchFiles()
    {
        std::string pattern = (fs::temp_directory_path() / "tarvo-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        m_dir = pattern;
    }
    ~BenchFiles() { fs::remove_all(m_dir); }

    std::string write(const std::string &name, const std::vector<unsigned char> &bytes)
    {
        const std::string path = (m_dir / name).string();
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }

private:
    fs::path m_dir;
};

BenchFiles &files()
{
    static BenchFiles instance;
    return instance;
}

void putLe32(std::vector<unsigned char> &b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = (unsigned char)(v >> (8 * i));
}

// A 5 MB MPEG-1 Layer III file with its frame at offset 0 and an ID3v1 tag.
const std::string &mp3File()
{
    static const std::string path = [] {
        std::vector<unsigned char> bytes(5 << 20, 0x55);
        const unsigned char header[] = {0xFF, 0xFB, 0x90, 0x64};
        std::copy(std::begin(header), std::end(header), bytes.begin());
        std::copy_n("TAGTitle", 8, bytes.end() - 128);
        return files().write("song.mp3", bytes);
    }();
    return path;
}

// 64 MB in which no window is a valid header.
enum class Filler { Random, Zeros, NearMisses };
std::string noHeaderFile(Filler filler)
{
    std::vector<unsigned char> bytes(64 << 20);
    std::mt19937_64 random(1);
    switch (filler) {
    case Filler::Random:
        for (auto &b : bytes) {
            b = (unsigned char)random();
            if (b == 0xFF)
                b = 0xFE; // no sync byte, no header
        }
        break;
    case Filler::Zeros:
        break;
    case Filler::NearMisses:
        // a sync byte every 16 bytes, each followed by a free-format header
        for (size_t i = 0; i < bytes.size(); i += 16) {
            bytes[i] = 0xFF;
            bytes[i + 1] = 0xFB;
            bytes[i + 2] = 0x04;
        }
        break;
    }
    return files().write("noheader" + std::to_string(int(filler)) + ".mp3", bytes);
}

// One second of 16-bit stereo PCM.
const std::string &waveFile()
{
    static const std::string path = [] {
        std::vector<unsigned char> b(44 + 176400, 0);
        std::copy_n("RIFF", 4, b.begin());
        putLe32(b, 4, uint32_t(b.size() - 8));
        std::copy_n("WAVEfmt ", 8, b.begin() + 8);
        putLe32(b, 16, 16);
        b[20] = 1;  // PCM
        b[22] = 2;  // channels
        putLe32(b, 24, 44100);
        putLe32(b, 28, 176400);
        b[32] = 4;  // block align
        b[34] = 16; // bits
        std::copy_n("data", 4, b.begin() + 36);
        putLe32(b, 40, 176400);
        return files().write("second.wav", b);
    }();
    return path;
}

void BM_MpegDuration(benchmark::State &state)
{
    const std::string &path = mp3File();
    if (resource::mediaDuration(path.c_str()) != 327)
        state.SkipWithError("unexpected duration");
    for (auto _ : state)
        benchmark::DoNotOptimize(resource::mediaDuration(path.c_str()));
}
BENCHMARK(BM_MpegDuration)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_WaveDuration(benchmark::State &state)
{
    const std::string &path = waveFile();
    if (resource::mediaDuration(path.c_str()) != 1)
        state.SkipWithError("unexpected duration");
    for (auto _ : state)
        benchmark::DoNotOptimize(resource::mediaDuration(path.c_str()));
}
BENCHMARK(BM_WaveDuration)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_FrameSearchWithoutHeader(benchmark::State &state)
{
    const Filler filler = Filler(state.range(0));
    const std::string path = noHeaderFile(filler);
    resource::mpeg_info_class mpeg;
    for (auto _ : state) {
        mpeg.analyse(path.c_str());
        if (mpeg.version != 0)
            state.SkipWithError("a header was found");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * (64 << 20));
    state.SetLabel(filler == Filler::Random ? "random bytes" : filler == Filler::Zeros ? "zeros"
                                                                                        : "sync every 16 bytes");
}
BENCHMARK(BM_FrameSearchWithoutHeader)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
