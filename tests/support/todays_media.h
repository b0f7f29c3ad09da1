#pragma once

// The second collection of a 2027 user: downloads (Matroska, WebM), video
// (MKV, MOV, M4V, 3GP, Ogg video, transport streams), phone recordings and
// ringtones, old WAVs (A-law, u-law, ADPCM, GSM, odd chunks), surround and
// DSD audio, and files whose headers do not tell (written to pipes,
// fragmented, chained, VBR without a frame count, cut short, audio after
// junk). Made by ffmpeg, mkvmerge, sox, lame, flac, wavpack, oggenc,
// opusenc, and by hand where no encoder exists (VBRI, DSF, DSDIFF, AMR).
#include "todays_music.h"

namespace tarvo::testing {

struct MediaStep {
    const char *made;       // file name in the media folder; "" for a source
    QStringList command;    // {SRC} the source folder, {OUT} the media folder
    QStringList truth = {}; // what a full decode of these (summed) gives; empty: of the file itself
};

// Hand-built files where no encoder writes them: argv[1] the source
// folder, argv[2] the media folder.
inline const char *const kHandBuilt = R"PY(
import random, struct, sys
src, out = sys.argv[1], sys.argv[2]
r = random.Random(11)
# DSD stream file: 5.5 s of stereo DSD64 silence, blocks of 4096 per channel.
rate, seconds = 2822400, 5.5
samples = int(rate * seconds)
blocks = -(-samples // 8 // 4096)
data = b"\x69" * (2 * blocks * 4096)
fmt = b"fmt " + struct.pack("<QIIIIIIQII", 52, 1, 0, 2, 2, rate, 1, samples, 4096, 0)
total = 28 + len(fmt) + 12 + len(data)
open(out + "silence.dsf", "wb").write(b"DSD " + struct.pack("<QQQ", 28, total, 0) + fmt +
                                      b"data" + struct.pack("<Q", 12 + len(data)) + data)
# DSDIFF: the same, plain DSD.
def chunk(cid, body):
    return cid + struct.pack(">Q", len(body)) + body + (b"\0" if len(body) % 2 else b"")
prop = b"SND " + chunk(b"FS  ", struct.pack(">I", rate)) + chunk(b"CHNL", struct.pack(">H", 2) + b"SLFTSRGT") + \
       chunk(b"CMPR", b"DSD " + b"\x0enot compressed\0")
sound = b"\x69" * (samples * 2 // 8)
body = b"DSD " + chunk(b"FVER", struct.pack(">I", 0x01050000)) + chunk(b"PROP", prop) + chunk(b"DSD ", sound)
open(out + "silence.dff", "wb").write(b"FRM8" + struct.pack(">Q", len(body)) + body)
# AMR narrow band: 30 s of 12.2 kbit/s frames of 20 ms.
open(out + "memo.amr", "wb").write(b"#!AMR\n" + b"".join(bytes([7 << 3 | 4]) + bytes(r.getrandbits(8) for _ in range(31)) for _ in range(1500)))
# An odd chunk, and its pad byte, before a WAV's data.
wav = open(src + "voice.wav", "rb").read()
odd = b"abcd" + struct.pack("<I", 5) + b"hello" + b"\0"
body = wav[12:36] + odd + wav[36:]
open(out + "odd_chunk.wav", "wb").write(b"RIFF" + struct.pack("<I", 4 + len(body)) + b"WAVE" + body)
# A VBR MP3 with a VBRI frame (as Fraunhofer's encoder writes) in front of lame's frames.
mp3 = open(src + "noxing.mp3", "rb").read()
rates = [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0]
pos, frames = 0, 0
while pos + 4 <= len(mp3) and mp3[pos] == 0xFF:
    pos += 144000 * rates[mp3[pos + 2] >> 4] // 44100 + ((mp3[pos + 2] >> 1) & 1)
    frames += 1
vbri = bytearray(417)
vbri[0:4] = b"\xff\xfb\x90\x64"
vbri[36:36 + 18] = b"VBRI" + struct.pack(">HHHIIH", 1, 1105, 75, len(mp3) + 417, frames, 0)
open(out + "vbri.mp3", "wb").write(bytes(vbri) + mp3)
# Lame's frames after an ID3v2 tag and 300 KB of other bytes.
tag = b"TIT2" + struct.pack(">I", 6) + b"\0\0\0junk"
size = len(tag)
head = b"ID3\x03\0\0" + bytes([(size >> 21) & 127, (size >> 14) & 127, (size >> 7) & 127, size & 127])
open(out + "after_junk.mp3", "wb").write(head + tag + bytes(r.getrandbits(8) for _ in range(300000)) + mp3)
)PY";

inline const std::vector<MediaStep> &todaysMediaRecipe()
{
    static const QStringList kVideo = {"-f", "lavfi", "-i", "testsrc=duration=20.2:size=160x120:rate=25"};
    const auto ff = [](QStringList arguments) { return QStringList{"ffmpeg", "-v", "error", "-y"} + arguments; };
    const auto sh = [](const char *script) { return QStringList{"/bin/sh", "-c", script}; };
    static const std::vector<MediaStep> steps = {
        {"", {"sox", "-n", "-r", "44100", "-c", "2", "-b", "16", "{SRC}sweep.wav", "synth", "40.4", "sine", "200-4000", "vol", "0.4"}},
        {"", {"sox", "-n", "-r", "48000", "-c", "1", "-b", "16", "{SRC}tone.wav", "synth", "33.7", "sine", "500", "vol", "0.3"}},
        {"", {"sox", "-n", "-r", "8000", "-c", "1", "-b", "16", "{SRC}voice.wav", "synth", "30.3", "sine", "300", "vol", "0.4"}},
        {"", {"sox", "-D", "-n", "-r", "8000", "-c", "1", "-b", "16", "{SRC}silence.wav", "trim", "0", "61.2"}},
        {"", {"lame", "--quiet", "-V0", "-t", "{SRC}sweep.wav", "{SRC}noxing.mp3"}},
        {"", {"lame", "--quiet", "-V2", "{SRC}sweep.wav", "{SRC}xing.mp3"}},
        {"", {"oggenc", "-Q", "{SRC}sweep.wav", "-o", "{SRC}link1.ogg"}},
        {"", {"oggenc", "-Q", "{SRC}tone.wav", "-o", "{SRC}link2.ogg"}},
        {"", {"opusenc", "--quiet", "{SRC}sweep.wav", "{SRC}link1.opus"}},
        {"", {"opusenc", "--quiet", "{SRC}tone.wav", "{SRC}link2.opus"}},
        // Downloads and video.
        {"opus.mka", ff({"-i", "{SRC}sweep.wav", "-c:a", "libopus", "{OUT}opus.mka"})},
        {"opus.webm", ff({"-i", "{SRC}sweep.wav", "-c:a", "libopus", "{OUT}opus.webm"})},
        {"vorbis.webm", ff({"-i", "{SRC}sweep.wav", "-c:a", "libvorbis", "{OUT}vorbis.webm"})},
        {"live.webm", sh("ffmpeg -v error -i {SRC}sweep.wav -c:a libopus -f webm - | cat > {OUT}live.webm")},
        {"merged.mka", {"mkvmerge", "-q", "-o", "{OUT}merged.mka", "{OUT}opus.webm"}},
        {"video.mkv", ff(kVideo + QStringList{"-i", "{SRC}sweep.wav", "-shortest", "-c:v", "mpeg4", "-c:a", "aac", "{OUT}video.mkv"})},
        {"movie.mov", ff(kVideo + QStringList{"-i", "{SRC}sweep.wav", "-shortest", "-c:v", "mpeg4", "-c:a", "aac", "{OUT}movie.mov"})},
        {"clip.m4v", ff(kVideo + QStringList{"-i", "{SRC}sweep.wav", "-shortest", "-c:v", "mpeg4", "-c:a", "aac", "-f", "mp4", "{OUT}clip.m4v"})},
        {"video.ogv", ff(kVideo + QStringList{"-i", "{SRC}sweep.wav", "-shortest", "-c:v", "libtheora", "-c:a", "libvorbis", "{OUT}video.ogv"})},
        {"rec.ts", ff(kVideo + QStringList{"-i", "{SRC}sweep.wav", "-shortest", "-c:v", "mpeg2video", "-c:a", "mp2", "{OUT}rec.ts"})},
        {"disc.m2ts", ff(kVideo + QStringList{"-i", "{SRC}sweep.wav", "-shortest", "-c:v", "mpeg2video", "-c:a", "ac3", "-mpegts_m2ts_mode", "1", "-f", "mpegts", "{OUT}disc.m2ts"})},
        // Phones: ringtones, recordings.
        {"ring.m4r", ff({"-i", "{SRC}sweep.wav", "-t", "25", "-c:a", "aac", "-f", "ipod", "{OUT}ring.m4r"})},
        {"phone.3gp", ff({"-i", "{SRC}voice.wav", "-c:a", "aac", "-ar", "16000", "{OUT}phone.3gp"})},
        {"recorder.m4a", ff({"-i", "{SRC}sweep.wav", "-c:a", "aac", "-movflags", "frag_keyframe+empty_moov", "{OUT}recorder.m4a"})},
        {"recorder_pipe.m4a", sh("ffmpeg -v error -i {SRC}sweep.wav -c:a aac -movflags frag_keyframe+empty_moov -f mp4 - | cat > {OUT}recorder_pipe.m4a")},
        // Apple's and the studio's.
        {"pcm.aifc", ff({"-i", "{SRC}sweep.wav", "-c:a", "pcm_s16be", "-f", "aiff", "{OUT}pcm.aifc"})},
        {"pcm.caf", ff({"-i", "{SRC}sweep.wav", "-c:a", "pcm_s16le", "{OUT}pcm.caf"})},
        {"alac.caf", ff({"-i", "{SRC}sweep.wav", "-c:a", "alac", "{OUT}alac.caf"})},
        {"dolby.ac3", ff({"-i", "{SRC}sweep.wav", "-c:a", "ac3", "{OUT}dolby.ac3"})},
        {"plus.ac3", ff({"-i", "{SRC}sweep.wav", "-c:a", "eac3", "-f", "eac3", "{OUT}plus.ac3"})},
        {"surround.dts", ff({"-i", "{SRC}sweep.wav", "-strict", "-2", "-c:a", "dca", "-ar", "48000", "{OUT}surround.dts"})},
        // Old WAVs.
        {"alaw.wav", ff({"-i", "{SRC}voice.wav", "-c:a", "pcm_alaw", "{OUT}alaw.wav"})},
        {"ulaw.wav", ff({"-i", "{SRC}voice.wav", "-c:a", "pcm_mulaw", "{OUT}ulaw.wav"})},
        {"ima_adpcm.wav", ff({"-i", "{SRC}voice.wav", "-c:a", "adpcm_ima_wav", "{OUT}ima_adpcm.wav"})},
        {"ms_adpcm.wav", ff({"-i", "{SRC}voice.wav", "-c:a", "adpcm_ms", "{OUT}ms_adpcm.wav"})},
        {"gsm.wav", ff({"-i", "{SRC}voice.wav", "-c:a", "libgsm_ms", "{OUT}gsm.wav"})},
        // Headers that do not tell.
        {"pipe.flac", sh("cat {SRC}sweep.wav | flac -s -c - 2>/dev/null | cat > {OUT}pipe.flac")},
        {"pipe.wv", sh("cat {SRC}sweep.wav | wavpack -q - -o - | cat > {OUT}pipe.wv")},
        {"chained.ogg", sh("cat {SRC}link1.ogg {SRC}link2.ogg > {OUT}chained.ogg"), {"{SRC}link1.ogg", "{SRC}link2.ogg"}},
        {"chained.opus", sh("cat {SRC}link1.opus {SRC}link2.opus > {OUT}chained.opus"), {"{SRC}link1.opus", "{SRC}link2.opus"}},
        {"noxing.mp3", {"cp", "{SRC}noxing.mp3", "{OUT}noxing.mp3"}},
        {"cut.mp3", sh("head -c 400000 {SRC}xing.mp3 > {OUT}cut.mp3")},
        // Silence, which compresses far below any bit rate a codec names.
        {"silence.flac", {"flac", "-s", "{SRC}silence.wav", "-o", "{OUT}silence.flac"}},
        {"silence.wv", {"wavpack", "-q", "{SRC}silence.wav", "-o", "{OUT}silence.wv"}},
        {"silence.ogg", {"oggenc", "-Q", "-q", "-1", "{SRC}silence.wav", "-o", "{OUT}silence.ogg"}},
        // By hand: DSF, DSDIFF, AMR, an odd chunk, VBRI, junk before the audio.
        {"", {"/usr/bin/python3", "-c", kHandBuilt, "{SRC}", "{OUT}"}},
        {"silence.dsf", {}},
        {"silence.dff", {}},
        {"memo.amr", {}},
        {"odd_chunk.wav", {}},
        {"vbri.mp3", {}},
        {"after_junk.mp3", {}, {"{SRC}noxing.mp3"}},
    };
    return steps;
}

inline QString missingMediaEncoder()
{
    if (QString missing = missingEncoder(); !missing.isEmpty())
        return missing;
    if (QStandardPaths::findExecutable("mkvmerge").isEmpty())
        return "mkvmerge is not installed (Debian package mkvtoolnix; scripts/test.sh installs it)";
    return QString();
}

struct MadeMedia {
    QString path;
    QStringList truth; // the files whose decodes sum to its length
};

// Makes the files of the recipe in media (ending in "/"), their sources in
// sources; answers them sorted by path, or sets error.
inline std::vector<MadeMedia> makeTodaysMedia(const QString &sources, const QString &media, QString &error)
{
    std::vector<MadeMedia> made;
    auto place = [&](QString text) { return text.replace("{SRC}", sources).replace("{OUT}", media); };
    for (const MediaStep &step : todaysMediaRecipe()) {
        if (!step.command.isEmpty()) {
            QStringList command;
            for (const QString &argument : step.command)
                command.append(place(argument));
            error = runCommand(command);
            if (!error.isEmpty())
                return {};
        }
        if (*step.made) {
            MadeMedia m{media + step.made, {}};
            for (const QString &t : step.truth)
                m.truth.append(place(t));
            if (m.truth.isEmpty())
                m.truth = {m.path};
            made.push_back(m);
        }
    }
    std::sort(made.begin(), made.end(), [](const MadeMedia &a, const MadeMedia &b) { return a.path < b.path; });
    return made;
}

} // namespace tarvo::testing
