// Refreshing the information panel with 1,000 selected MP3 files: each
// existing file's duration is asked in turn. The files carry an ID3v1 tag,
// or (as most of today's files) an ID3v2 tag only, written by TagLib; the
// mixed corpus is made by ffmpeg in eight formats, tagged by TagLib, with
// covers in MP3, FLAC and M4A.
#include "core/language_texts.h"
#include "core/virtual_playlist.h"
#include "pluginhost/resource_plugin.h"
#include "tags/id3_class.h"
#include "tags/id3_codec.h"
#include "tags/info_panel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <QProcess>
#include <attachedpictureframe.h>
#include <fileref.h>
#include <flacfile.h>
#include <flacpicture.h>
#include <id3v2tag.h>
#include <mp4file.h>
#include <mp4tag.h>
#include <mpegfile.h>

namespace {

using namespace tarvo;

constexpr int kFiles = 1000;

enum class Tagging { Id3v1, Id3v2Only, Mixed };

const char *const kMixedTypes[] = {"mp3", "flac", "ogg", "opus", "m4a", "wv", "aiff", "wav"};

// A cover of 100 KB.
TagLib::ByteVector cover()
{
    static const TagLib::ByteVector bytes = [] {
        TagLib::ByteVector data("\x89PNG\r\n\x1a\n", 8);
        data.append(TagLib::ByteVector(100 * 1024, '\x42'));
        return data;
    }();
    return bytes;
}

// A second of a tone made by ffmpeg; false when ffmpeg is missing.
bool makeTemplate(const QString &path)
{
    const QString ext = path.section('.', -1);
    QStringList codec;
    if (ext == "mp3") codec = {"-c:a", "libmp3lame"};
    else if (ext == "ogg") codec = {"-c:a", "libvorbis"};
    else if (ext == "opus") codec = {"-c:a", "libopus"};
    else if (ext == "m4a") codec = {"-c:a", "aac"};
    else if (ext == "wv") codec = {"-c:a", "wavpack"};
    else if (ext == "aiff") codec = {"-c:a", "pcm_s16be"};
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", QStringList{"-v", "error", "-y", "-f", "lavfi", "-i", "sine=duration=1"} + codec +
                               QStringList{path});
    return ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0;
}

// Today's tags: texts through TagLib's common interface, a cover where the
// format has one.
void tagMixed(const QString &path, int i)
{
    const QByteArray name = QFile::encodeName(path);
    {
        TagLib::FileRef ref(name.constData(), false);
        if (ref.isNull())
            return;
        ref.tag()->setTitle(TagLib::String(QStringLiteral("Song %1 \u2013 \u6771\u4EAC").arg(i).toStdString(),
                                           TagLib::String::UTF8));
        ref.tag()->setArtist("Artist");
        ref.tag()->setAlbum("Album");
        ref.tag()->setYear(2001);
        ref.tag()->setGenre("Rock");
        ref.save();
    }
    if (path.endsWith(".mp3")) {
        TagLib::MPEG::File file(name.constData(), false);
        auto *frame = new TagLib::ID3v2::AttachedPictureFrame;
        frame->setPicture(cover());
        frame->setMimeType("image/png");
        file.ID3v2Tag(true)->addFrame(frame);
        file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripOthers, TagLib::ID3v2::v3);
    } else if (path.endsWith(".flac")) {
        TagLib::FLAC::File file(name.constData(), false);
        auto *picture = new TagLib::FLAC::Picture;
        picture->setData(cover());
        picture->setMimeType("image/png");
        file.addPicture(picture);
        file.save();
    } else if (path.endsWith(".m4a")) {
        TagLib::MP4::File file(name.constData(), false);
        file.tag()->setItem("covr", TagLib::MP4::CoverArtList().append(
                                        TagLib::MP4::CoverArt(TagLib::MP4::CoverArt::PNG, cover())));
        file.save();
    }
}

// An ID3v2.4 tag as taggers leave it: text frames, some in UTF-8, and the
// padding TagLib keeps for later edits; no ID3v1 tag.
void tagWithId3v2(const QString &path, int i)
{
    TagLib::MPEG::File file(QFile::encodeName(path).constData(), false);
    TagLib::ID3v2::Tag *tag = file.ID3v2Tag(true);
    tag->setTitle(TagLib::String(QStringLiteral("Song %1 \u2013 \u6771\u4EAC").arg(i).toStdString(),
                                 TagLib::String::UTF8));
    tag->setArtist("Artist");
    tag->setAlbum("Album");
    tag->setYear(2001);
    tag->setGenre("Rock");
    file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripOthers);
}

// A folder of MP3 files: an MPEG-1 layer III frame header (128 kbit/s,
// 44.1 kHz), 16 KB of frame data and a tag.
struct Library {
    QTemporaryDir dir;
    LanguageTexts texts;
    VirtualPlaylist playlist{&texts};
    id3_class reader;

    bool made = true;

    explicit Library(Tagging tagging)
    {
        texts.setDefaults();
        if (tagging == Tagging::Mixed) {
            makeMixed();
            return;
        }
        QByteArray audio(16 * 1024, '\0');
        audio[0] = '\xFF';
        audio[1] = '\xFB';
        audio[2] = '\x90';
        audio[3] = '\x44';
        for (int i = 0; i < kFiles; ++i) {
            const QString path = dir.filePath(QStringLiteral("Artist %1/Song %2.mp3").arg(i % 20).arg(i));
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile file(path);
            if (file.open(QIODevice::WriteOnly)) {
                file.write(audio);
                if (tagging == Tagging::Id3v1)
                    file.write(encodeId3v1(Id3Tag{QStringLiteral("Song %1").arg(i), "Artist", "Album",
                                                  "2001", "", 0},
                                           17));
                file.close();
            }
            if (tagging == Tagging::Id3v2Only)
                tagWithId3v2(path, i);
            playlist.list().appendPath(path);
            playlist.list().appendListName(QString());
        }
        finish();
    }

    void finish()
    {
        playlist.countRefresh();
        playlist.selection().selectAll();
        playlist.selection().setFocused(0);
    }

    void makeMixed()
    {
        for (const char *type : kMixedTypes) {
            const QString model = dir.filePath(QStringLiteral("template.") + type);
            if (!makeTemplate(model)) {
                made = false;
                return;
            }
        }
        for (int i = 0; i < kFiles; ++i) {
            const char *type = kMixedTypes[i % std::size(kMixedTypes)];
            const QString path = dir.filePath(QStringLiteral("Artist %1/Song %2.%3").arg(i % 20).arg(i).arg(type));
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile::copy(dir.filePath(QStringLiteral("template.") + type), path);
            tagMixed(path, i);
            playlist.list().appendPath(path);
            playlist.list().appendListName(QString());
        }
        finish();
    }
};

Library &library(Tagging tagging = Tagging::Id3v1)
{
    static Library id3v1(Tagging::Id3v1);
    if (tagging == Tagging::Id3v1)
        return id3v1;
    if (tagging == Tagging::Id3v2Only) {
        static Library id3v2(Tagging::Id3v2Only);
        return id3v2;
    }
    static Library mixed(Tagging::Mixed);
    return mixed;
}

void runRefresh(benchmark::State &state, const InfoPanel::DurationFn &duration,
                Tagging tagging = Tagging::Id3v1)
{
    Library &lib = library(tagging);
    if (!lib.made) {
        state.SkipWithError("ffmpeg is missing: no mixed corpus");
        return;
    }
    InfoPanel panel(lib.texts, lib.reader, duration);
    InfoPanelLines lines = panel.bareLines();
    panel.refresh(lib.playlist, lines); // warms the cache
    for (auto _ : state) {
        panel.refresh(lib.playlist, lines);
        benchmark::DoNotOptimize(lines);
    }
    state.counters["files"] = kFiles;
    state.SetLabel(lines.length.toStdString());
}

// The resource plug-in built beside the benchmarks; null when it is missing.
ResourcePlugin *resourcePlugin()
{
    const QString path = QCoreApplication::applicationDirPath() + "/../bin/plugins/resource.tvr";
    static ResourcePlugin plugin;
    static ResourceTables tables;
    if (!plugin.isLoaded())
        plugin.bind(path, library().texts, {}, tables);
    return plugin.hasMediaDuration() ? &plugin : nullptr;
}

void BM_Refresh1000Selected_ResourcePlugin(benchmark::State &state, Tagging tagging)
{
    ResourcePlugin *plugin = resourcePlugin();
    if (!plugin) {
        state.SkipWithError("resource plug-in not built");
        return;
    }
    runRefresh(state, [plugin](const QString &p) { return plugin->mediaDuration(p); }, tagging);
}
BENCHMARK_CAPTURE(BM_Refresh1000Selected_ResourcePlugin, Id3v1, Tagging::Id3v1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Refresh1000Selected_ResourcePlugin, Id3v2Only, Tagging::Id3v2Only)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Refresh1000Selected_ResourcePlugin, Mixed, Tagging::Mixed)->Unit(benchmark::kMillisecond);

// The tags of 1,000 files of the mixed corpus, one after another: what 1,000
// clicks or hovers read.
void BM_ReadTags1000Mixed(benchmark::State &state)
{
    Library &lib = library(Tagging::Mixed);
    if (!lib.made) {
        state.SkipWithError("ffmpeg is missing: no mixed corpus");
        return;
    }
    for (auto _ : state) {
        int found = 0;
        for (int i = 0; i < kFiles; ++i) {
            Id3Tag tag;
            found += lib.reader.read(lib.playlist.list().pathAt(i), tag);
        }
        if (found != kFiles) {
            state.SkipWithError("a file of the corpus read without its tag");
            return;
        }
    }
    state.counters["files"] = kFiles;
}
BENCHMARK(BM_ReadTags1000Mixed)->Unit(benchmark::kMillisecond);

// A stand-in as costly as a header analysis: open, read the first 4 KB,
// take the size, compute from the bit rate.
void BM_Refresh1000Selected_HeaderRead(benchmark::State &state)
{
    runRefresh(state, [](const QString &p) {
        QFile file(p);
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        const QByteArray head = file.read(4096);
        benchmark::DoNotOptimize(head);
        return int(file.size() * 8 / 128000);
    });
}
BENCHMARK(BM_Refresh1000Selected_HeaderRead)->Unit(benchmark::kMillisecond);

// One selected file: tag, duration, and the path line cut to the panel. A
// file without an ID3v1 tag has its ID3v2 tag read through TagLib.
void BM_RefreshOneSelected(benchmark::State &state, Tagging tagging)
{
    Library &lib = library(tagging);
    if (!lib.made) {
        state.SkipWithError("ffmpeg is missing: no mixed corpus");
        return;
    }
    InfoPanel panel(lib.texts, lib.reader, [](const QString &) { return 245; });
    VirtualPlaylist one(&lib.texts);
    one.list().appendPath(lib.playlist.list().pathAt(0));
    one.list().appendListName(QString());
    one.countRefresh();
    one.selection().setSelected(0, true);
    one.selection().setFocused(0);
    QFont font(QStringLiteral("Verdana"));
    font.setPointSize(7);
    const QFontMetrics metrics(font);
    InfoPanelLines lines = panel.bareLines();
    for (auto _ : state) {
        panel.refresh(one, lines);
        benchmark::DoNotOptimize(cutToWidth(lines.path, metrics, 308));
    }
    state.SetLabel(lines.title.toStdString());
}
BENCHMARK_CAPTURE(BM_RefreshOneSelected, Id3v1, Tagging::Id3v1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RefreshOneSelected, Id3v2Only, Tagging::Id3v2Only)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RefreshOneSelected, Mixed, Tagging::Mixed)->Unit(benchmark::kMicrosecond);

// The message line over a preallocated or unfinished download: 300 MB of
// zeros (a sparse file) under each extension the reader knows.
void BM_Hover300MBOfZeros(benchmark::State &state)
{
    static QTemporaryDir dir;
    static const QStringList paths = [] {
        QStringList made;
        for (const char *type : {"mp3", "flac", "ogg", "opus", "m4a", "wv", "aiff", "wav", "wma", "ape", "mp4"}) {
            const QString path = dir.filePath(QStringLiteral("download.") + type);
            QFile file(path);
            if (file.open(QIODevice::WriteOnly) && file.resize(300LL << 20))
                made.append(path);
        }
        return made;
    }();
    LanguageTexts texts;
    texts.setDefaults();
    id3_class reader;
    InfoPanel panel(texts, reader, [](const QString &) { return 0; });
    for (auto _ : state)
        for (const QString &path : paths)
            benchmark::DoNotOptimize(panel.hoverSummary(path));
    state.counters["files"] = double(paths.size());
}
BENCHMARK(BM_Hover300MBOfZeros)->Unit(benchmark::kMicrosecond);

} // namespace
