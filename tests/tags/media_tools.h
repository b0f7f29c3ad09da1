#pragma once

// Real media files made and read by the tools people use: ffmpeg makes the
// audio, mutagen (python3-mutagen) tags it and reads it back, ffprobe reads
// what players read. scripts/test.sh installs them.
#include "tag_tools.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tarvo::testing {

// The system's Python, where Debian's python3-mutagen is (a python3 earlier on
// the PATH may be another one).
inline QString python()
{
    return QFile::exists("/usr/bin/python3") ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
}

// Why the media tools cannot run, or empty when they are there.
inline QString missingMediaTools()
{
    for (const auto &[program, package] : {std::pair{"ffmpeg", "ffmpeg"}, std::pair{"ffprobe", "ffmpeg"},
                                           std::pair{"python3", "python3"}})
        if (const QString why = missingTagger(program, package); !why.isEmpty())
            return why;
    QProcess probe;
    probe.start(python(), {"-c", "import mutagen"});
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0)
        return "mutagen is not installed (Debian package python3-mutagen)";
    return QString();
}

// One second of a tone in the format the name's extension says.
inline QString makeMedia(const QString &path)
{
    const QString ext = path.section('.', -1).toLower();
    QStringList codec;
    if (ext == "mp3") codec = {"-c:a", "libmp3lame", "-b:a", "64k"};
    else if (ext == "ogg") codec = {"-c:a", "libvorbis"};
    else if (ext == "opus") codec = {"-c:a", "libopus"};
    else if (ext == "m4a") codec = {"-c:a", "aac", "-b:a", "64k"};
    else if (ext == "wv") codec = {"-c:a", "wavpack"};
    else if (ext == "wma") codec = {"-c:a", "wmav2"};
    else if (ext == "aiff") codec = {"-c:a", "pcm_s16be"};
    else if (ext == "tta") codec = {"-c:a", "tta"};
    return runTagger("ffmpeg", QStringList{"-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=1:sample_rate=44100",
                                           "-map_metadata", "-1", "-fflags", "+bitexact"} +
                                   codec + QStringList{path});
}

inline const char *kMutagenScript = R"PY(
import sys, json, hashlib, base64
import mutagen
from mutagen.id3 import ID3, TIT2, TPE1, TALB, TDRC, TCON, APIC, COMM
from mutagen.flac import Picture
from mutagen.mp4 import MP4Cover
from mutagen.apev2 import APEValue, BINARY

PIC = b"\x89PNG\r\n\x1a\n" + hashlib.sha256(b"cover").digest() * 4000

def id3_of(f):
    return f.tags if isinstance(getattr(f, "tags", None), ID3) else None

def tag(path, fields, version):
    f = mutagen.File(path)
    if f.tags is None:
        f.add_tags()
    t = f.tags
    kind = type(f).__name__
    if id3_of(f) is not None:
        enc = 3 if version == 4 else 1
        t.add(TIT2(encoding=enc, text=fields["title"])); t.add(TPE1(encoding=enc, text=fields["artist"]))
        t.add(TALB(encoding=enc, text=fields["album"])); t.add(TDRC(encoding=0, text=fields["date"]))
        t.add(TCON(encoding=0, text=fields["genre"]))
        t.add(APIC(encoding=0, mime="image/png", type=3, desc="Cover", data=PIC))
        if kind == "MP3":
            f.save(v2_version=version, v1=0)
        else:
            f.save(v2_version=version)
        return
    if kind == "MP4":
        t["\xa9nam"] = fields["title"]; t["\xa9ART"] = fields["artist"]; t["\xa9alb"] = fields["album"]
        t["\xa9day"] = fields["date"]; t["\xa9gen"] = fields["genre"]
        t["covr"] = [MP4Cover(PIC, MP4Cover.FORMAT_PNG)]
    elif kind == "ASF":
        t["Title"] = fields["title"]; t["Author"] = fields["artist"]; t["WM/AlbumTitle"] = fields["album"]
        t["WM/Year"] = fields["date"]; t["WM/Genre"] = fields["genre"]
    elif kind in ("WavPack", "MonkeysAudio"):
        t["Title"] = fields["title"]; t["Artist"] = fields["artist"]; t["Album"] = fields["album"]
        t["Year"] = fields["date"]; t["Genre"] = fields["genre"]
        t["Cover Art (Front)"] = APEValue(b"cover.png\0" + PIC, BINARY)
    else:  # Vorbis comments
        for key in ("title", "artist", "album", "date", "genre"):
            t[key] = fields[key]
        p = Picture(); p.type = 3; p.mime = "image/png"; p.data = PIC
        if kind == "FLAC":
            f.add_picture(p)
        else:
            t["metadata_block_picture"] = base64.b64encode(p.write()).decode()
    f.save()

def first(t, *keys):
    for k in keys:
        if k in t:
            v = t[k]
            v = v[0] if isinstance(v, list) else v
            return str(v.text[0]) if hasattr(v, "text") else str(v)
    return None

def read(path):
    f = mutagen.File(path)
    t = f.tags
    out = {"kind": type(f).__name__, "pictures": []}
    if t is None:
        print(json.dumps(out)); return
    if id3_of(f) is not None:
        out.update(title=first(t, "TIT2"), artist=first(t, "TPE1"), album=first(t, "TALB"),
                   date=first(t, "TDRC"), genre=first(t, "TCON"), id3v2=t.version[1])
        out["pictures"] = [hashlib.sha1(a.data).hexdigest() for a in t.getall("APIC")]
    elif out["kind"] == "MP4":
        out.update(title=first(t, "\xa9nam"), artist=first(t, "\xa9ART"), album=first(t, "\xa9alb"),
                   date=first(t, "\xa9day"), genre=first(t, "\xa9gen"))
        out["pictures"] = [hashlib.sha1(bytes(c)).hexdigest() for c in t.get("covr", [])]
    elif out["kind"] == "ASF":
        out.update(title=first(t, "Title"), artist=first(t, "Author"), album=first(t, "WM/AlbumTitle"),
                   date=first(t, "WM/Year"), genre=first(t, "WM/Genre"))
    elif out["kind"] in ("WavPack", "MonkeysAudio"):
        out.update(title=first(t, "Title"), artist=first(t, "Artist"), album=first(t, "Album"),
                   date=first(t, "Year"), genre=first(t, "Genre"))
        if "Cover Art (Front)" in t:
            out["pictures"] = [hashlib.sha1(t["Cover Art (Front)"].value).hexdigest()]
    else:
        out.update(title=first(t, "title"), artist=first(t, "artist"), album=first(t, "album"),
                   date=first(t, "date"), genre=first(t, "genre"))
        pics = [p.data for p in getattr(f, "pictures", [])]
        pics += [Picture(base64.b64decode(b)).data for b in t.get("metadata_block_picture", [])]
        out["pictures"] = [hashlib.sha1(p).hexdigest() for p in pics]
    print(json.dumps(out))

if sys.argv[1] == "tag":
    tag(sys.argv[2], json.loads(sys.argv[3]), int(sys.argv[4]))
else:
    read(sys.argv[2])
)PY";

// Tags a file with mutagen: title, artist, album, date and genre, and a
// cover of 128 KB where the format holds one; ID3v2 tags in the version
// given.
inline QString mutagenTag(const QString &path, const QJsonObject &fields, int id3v2Version = 4)
{
    return runTagger(python(), {"-c", kMutagenScript, "tag", path,
                                 QString::fromUtf8(QJsonDocument(fields).toJson(QJsonDocument::Compact)),
                                 QString::number(id3v2Version)});
}

// The fields most tests tag their files with.
inline const QJsonObject kOldFields{{"title", "Old"}, {"artist", "Band"}, {"album", "Album"}, {"date", "2001"},
                                    {"genre", "Rock"}};

// makeMedia, then mutagenTag; empty when both worked.
inline QString makeTaggedMedia(const QString &path, const QJsonObject &fields, int id3v2Version = 4)
{
    const QString made = makeMedia(path);
    return made.isEmpty() ? mutagenTag(path, fields, id3v2Version) : made;
}

inline QJsonObject runJson(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
        return {};
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
}

// What mutagen reads: title, artist, album, date, genre, pictures (their
// SHA-1s), id3v2 (the minor version of an ID3v2 tag).
inline QJsonObject mutagenRead(const QString &path)
{
    return runJson(python(), {"-c", kMutagenScript, "read", path});
}

// What ffprobe reads, the container's and the audio stream's tags in one
// (a cover's stream has tags of its own), keys in lower case.
inline QJsonObject ffprobeTags(const QString &path)
{
    const QJsonObject all =
        runJson("ffprobe", {"-v", "error", "-select_streams", "a", "-show_entries", "format_tags:stream_tags", "-of", "json", path});
    QJsonObject out;
    auto add = [&out](const QJsonObject &tags) {
        for (auto it = tags.begin(); it != tags.end(); ++it)
            out.insert(it.key().toLower(), it.value());
    };
    add(all.value("format").toObject().value("tags").toObject());
    for (const auto stream : all.value("streams").toArray())
        add(stream.toObject().value("tags").toObject());
    return out;
}

// The audio packets as ffmpeg demuxes them, hashed: the same before and after
// a tag edit when not one audio byte changed.
inline QByteArray audioPayload(const QString &path)
{
    QProcess process;
    process.start("ffmpeg", {"-v", "error", "-i", path, "-map", "0:a", "-c", "copy", "-f", "md5", "-"});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return "ffmpeg failed: " + process.readAllStandardError();
    return process.readAllStandardOutput().trimmed();
}

} // namespace tarvo::testing
