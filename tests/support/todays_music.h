#pragma once

// Music as today's tools make it (lame, ffmpeg, flac, oggenc, opusenc,
// wavpack, sox, mutagen; scripts/test.sh installs them): covers, VBR,
// UTF-16 tags, extensible WAV and every container of the type table.
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <vector>

namespace tarvo::testing {

struct MusicStep {
    const char *made;        // file name in the music folder; "" for a source or a tagging step
    QStringList command;     // {SRC} is the source folder, {OUT} the music folder
};

// Runs one command to its end; empty when it succeeded, else what it said.
inline QString runCommand(QStringList command)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    const QString program = command.takeFirst();
    process.start(program, command);
    if (!process.waitForFinished(120000))
        return program + " did not finish: " + process.errorString();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return program + " failed: " + QString::fromLocal8Bit(process.readAll());
    return QString();
}

// Tags as mutagen writes them: UTF-16 ID3v2.3 texts with a cover, Vorbis
// comments with a picture block, MP4 atoms with a cover, APEv2.
inline const char *const kMutagen = R"(
import base64, sys
from mutagen.id3 import ID3, APIC, TIT2, TPE1, TALB
from mutagen.flac import Picture
from mutagen.oggvorbis import OggVorbis
from mutagen.mp4 import MP4, MP4Cover
from mutagen.wavpack import WavPack
out = sys.argv[1]
cover = open(sys.argv[2], "rb").read()
t = ID3()
t.add(TIT2(encoding=1, text="\u0132sselmeer \u6771\u4eac"))
t.add(TPE1(encoding=1, text="B\u00e4nd"))
t.add(TALB(encoding=1, text="\u00c4lbum"))
t.add(APIC(encoding=1, mime="image/png", type=3, desc="Cover", data=cover))
t.save(out + "vbr_v5_mutagen.mp3", v2_version=3)
p = Picture(); p.type = 3; p.mime = "image/png"; p.data = cover
v = OggVorbis(out + "vorbis.ogg"); v["title"] = "\u0132sselmeer"
v["metadata_block_picture"] = [base64.b64encode(p.write()).decode()]; v.save()
for name in ("alac.m4a", "aac.m4a", "book.m4b"):
    m = MP4(out + name); m["\xa9nam"] = "\u0132sselmeer"; m["covr"] = [MP4Cover(cover, MP4Cover.FORMAT_PNG)]; m.save()
w = WavPack(out + "pack.wv"); w["Title"] = "\u0132sselmeer"; w.save()
)";

inline const char *const kCover = R"(
import random, sys
r = random.Random(7)
open(sys.argv[1], "wb").write(b"\x89PNG\r\n\x1a\n" + bytes(r.getrandbits(8) for _ in range(290000)))
)";

inline const std::vector<MusicStep> &todaysMusicRecipe()
{
    // A 3:10 sweep (VBR encoders spend few bits on it), a minute of pink
    // noise and a short mono tone.
    static const std::vector<MusicStep> steps = {
        {"", {"sox", "-n", "-r", "44100", "-c", "2", "-b", "16", "{SRC}long.wav", "synth", "190.4", "sine", "200-4000", "vol", "0.4"}},
        {"", {"sox", "-n", "-r", "44100", "-c", "2", "-b", "16", "{SRC}short.wav", "synth", "61.3", "pinknoise", "vol", "0.3"}},
        {"", {"sox", "-n", "-r", "48000", "-c", "1", "-b", "16", "{SRC}tiny.wav", "synth", "3.7", "sine", "440"}},
        {"", {"/usr/bin/python3", "-c", kCover, "{SRC}cover.png"}},
        {"vbr_v0_cover.mp3", {"lame", "--quiet", "-V0", "--ti", "{SRC}cover.png", "--tt", "Title", "{SRC}long.wav", "{OUT}vbr_v0_cover.mp3"}},
        {"vbr_v5_mutagen.mp3", {"lame", "--quiet", "-V5", "{SRC}long.wav", "{OUT}vbr_v5_mutagen.mp3"}},
        {"cbr128_cover.mp3", {"lame", "--quiet", "-b", "128", "--ti", "{SRC}cover.png", "{SRC}short.wav", "{OUT}cbr128_cover.mp3"}},
        {"ffmpeg_vbr.mp3", {"ffmpeg", "-v", "error", "-i", "{SRC}long.wav", "-c:a", "libmp3lame", "-q:a", "2", "{OUT}ffmpeg_vbr.mp3"}},
        {"layer2.mp2", {"ffmpeg", "-v", "error", "-i", "{SRC}short.wav", "-c:a", "mp2", "-b:a", "192k", "{OUT}layer2.mp2"}},
        {"aac.m4a", {"ffmpeg", "-v", "error", "-i", "{SRC}long.wav", "-c:a", "aac", "-b:a", "160k", "{OUT}aac.m4a"}},
        {"alac.m4a", {"ffmpeg", "-v", "error", "-i", "{SRC}short.wav", "-c:a", "alac", "{OUT}alac.m4a"}},
        {"book.m4b", {"ffmpeg", "-v", "error", "-i", "{SRC}long.wav", "-c:a", "aac", "-b:a", "64k", "{OUT}book.m4b"}},
        {"movie_audio.mp4", {"ffmpeg", "-v", "error", "-i", "{SRC}short.wav", "-c:a", "aac", "{OUT}movie_audio.mp4"}},
        {"adts.aac", {"ffmpeg", "-v", "error", "-i", "{SRC}short.wav", "-c:a", "aac", "{OUT}adts.aac"}},
        {"wma2.wma", {"ffmpeg", "-v", "error", "-i", "{SRC}short.wav", "-c:a", "wmav2", "-b:a", "128k", "{OUT}wma2.wma"}},
        {"true.tta", {"ffmpeg", "-v", "error", "-i", "{SRC}short.wav", "-c:a", "tta", "{OUT}true.tta"}},
        {"speex.spx", {"ffmpeg", "-v", "error", "-i", "{SRC}tiny.wav", "-ar", "16000", "-c:a", "libspeex", "{OUT}speex.spx"}},
        {"float32.wav", {"ffmpeg", "-v", "error", "-i", "{SRC}short.wav", "-c:a", "pcm_f32le", "{OUT}float32.wav"}},
        {"ext24_6ch.wav", {"sox", "{SRC}long.wav", "-b", "24", "-c", "6", "{OUT}ext24_6ch.wav"}},
        {"ext32.wav", {"sox", "{SRC}short.wav", "-b", "32", "{OUT}ext32.wav"}},
        {"sox.aiff", {"sox", "{SRC}short.wav", "{OUT}sox.aiff"}},
        {"sox.aif", {"sox", "{SRC}tiny.wav", "{OUT}sox.aif"}},
        {"cover.flac", {"flac", "-s", "--picture=3|image/png|Cover|400x400x24|{SRC}cover.png", "-o", "{OUT}cover.flac", "{SRC}long.wav"}},
        {"ogg_flac.oga", {"flac", "-s", "--ogg", "-o", "{OUT}ogg_flac.oga", "{SRC}short.wav"}},
        {"vorbis.ogg", {"oggenc", "-Q", "-q", "5", "-o", "{OUT}vorbis.ogg", "{SRC}long.wav"}},
        {"cover.opus", {"opusenc", "--quiet", "--picture", "3|image/png|Cover|400x400x24|{SRC}cover.png", "{SRC}short.wav", "{OUT}cover.opus"}},
        {"tiny.opus", {"opusenc", "--quiet", "{SRC}tiny.wav", "{OUT}tiny.opus"}},
        {"pack.wv", {"wavpack", "-q", "-y", "{SRC}long.wav", "-o", "{OUT}pack.wv"}},
        {"", {"/usr/bin/python3", "-c", kMutagen, "{OUT}", "{SRC}cover.png"}},
    };
    return steps;
}

// The length a full decode of the file's sound by ffmpeg gives, in
// seconds; negative when ffmpeg fails.
inline double decodedSeconds(const QString &path)
{
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-nostdin", "-nostats", "-v", "info", "-i", path, "-map", "0:a", "-f", "null", "-"});
    ffmpeg.waitForFinished(120000);
    const QString said = QString::fromLocal8Bit(ffmpeg.readAllStandardError());
    double seconds = -1;
    static const QRegularExpression time(R"(time=(\d+):(\d+):(\d+\.\d+))");
    for (auto it = time.globalMatch(said); it.hasNext();) {
        const auto m = it.next();
        seconds = m.captured(1).toInt() * 3600 + m.captured(2).toInt() * 60 + m.captured(3).toDouble();
    }
    return seconds;
}

inline QString missingEncoder()
{
    for (const char *tool : {"sox", "lame", "ffmpeg", "flac", "oggenc", "opusenc", "wavpack"})
        if (QStandardPaths::findExecutable(tool).isEmpty())
            return QString(tool) + " is not installed (scripts/test.sh installs the encoders)";
    if (runCommand({"/usr/bin/python3", "-c", "import mutagen"}).size())
        return "mutagen is not installed (Debian package python3-mutagen)";
    return QString();
}

// Makes the files of the recipe in music (ending in "/"), their sources
// in sources; answers the files made, sorted, or sets error.
inline QStringList makeTodaysMusic(const QString &sources, const QString &music, QString &error)
{
    QStringList made;
    for (const MusicStep &step : todaysMusicRecipe()) {
        QStringList command = step.command;
        for (QString &argument : command)
            argument.replace("{SRC}", sources).replace("{OUT}", music);
        error = runCommand(command);
        if (!error.isEmpty())
            return {};
        if (*step.made)
            made.append(music + step.made);
    }
    made.sort();
    return made;
}

} // namespace tarvo::testing
