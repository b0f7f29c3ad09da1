#include "tags/taglib_files.h"

#include <aifffile.h>
#include <apefile.h>
#include <asffile.h>
#include <flacfile.h>
#include <id3v2framefactory.h>
#include <infotag.h>
#include <itfile.h>
#include <modfile.h>
#include <mp4file.h>
#include <mpcfile.h>
#include <mpegfile.h>
#include <oggflacfile.h>
#include <opusfile.h>
#include <s3mfile.h>
#include <speexfile.h>
#include <tfile.h>
#include <trueaudiofile.h>
#include <vorbisfile.h>
#include <wavfile.h>
#include <wavpackfile.h>

#include <QByteArray>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvo {
namespace {

// A real tag is met in a few hundred reads; an Ogg comment with a cover
// spans a page per 4 KB, three reads each, so every kilobyte read allows
// another read. The bytes allow for covers of tens of megabytes.
constexpr long kReadBudget = 12000;
constexpr long kBytesPerRead = 1024;
constexpr long kByteBudget = 64L << 20;
constexpr long kReadsAtEnd = 64;

class RegionFile : public TagLib::File {
public:
    explicit RegionFile(TagLib::IOStream *stream) : TagLib::File(stream) {}
    TagLib::Tag *tag() const override { return nullptr; }
    TagLib::AudioProperties *audioProperties() const override { return nullptr; }
    bool save() override { return false; }
};

// The codec of an Ogg stream, from its first packet.
enum class OggCodec { Unknown, Vorbis, Opus, Speex, Flac };

OggCodec oggCodecOf(TagLib::IOStream &stream)
{
    stream.seek(0);
    const TagLib::ByteVector page = stream.readBlock(27 + 255 + 16);
    if (page.size() < 28 || !page.startsWith("OggS"))
        return OggCodec::Unknown;
    const unsigned start = 27 + static_cast<unsigned char>(page[26]);
    const TagLib::ByteVector packet = page.mid(start, 16);
    if (packet.startsWith("\x01vorbis"))
        return OggCodec::Vorbis;
    if (packet.startsWith("OpusHead"))
        return OggCodec::Opus;
    if (packet.startsWith("Speex   "))
        return OggCodec::Speex;
    if (packet.startsWith("\x7F" "FLAC") || packet.startsWith("fLaC"))
        return OggCodec::Flac;
    return OggCodec::Unknown;
}

// TagLib finds a FLAC stream's first block by looking through the whole file
// for its marker: only files that start with it (or with an ID3v2 tag) are
// handed over.
bool looksLikeFlac(TagLib::IOStream &stream)
{
    stream.seek(0);
    const TagLib::ByteVector head = stream.readBlock(10);
    if (head.startsWith("fLaC"))
        return true;
    if (head.size() < 10 || !head.startsWith("ID3"))
        return false;
    const long size = (long(head[6] & 0x7F) << 21) | (long(head[7] & 0x7F) << 14) |
                      (long(head[8] & 0x7F) << 7) | long(head[9] & 0x7F);
    const long after = 10 + size + ((head[5] & 0x10) ? 10 : 0);
    stream.seek(after);
    return stream.readBlock(4) == "fLaC";
}

// TagLib reads a Windows Media header object by object and attribute by
// attribute, as many as the counts say, on from wherever the last one ended;
// past the end of the file every read is empty and the loops go on, up to
// 65,535 attributes each. Its reading is played through here first, over the
// header's bytes: a file it would take past its end, or through more
// attributes than any tagger writes, is not handed over.
bool asfIsSound(TagLib::IOStream &stream)
{
    constexpr long kHeaderLimit = 16L << 20;
    constexpr int kMostAttributes = 1000;
    static const TagLib::ByteVector header("\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 16);
    stream.seek(0);
    if (stream.readBlock(16) != header)
        return true; // TagLib stops at once
    stream.seek(0);
    const TagLib::ByteVector h = stream.readBlock(static_cast<unsigned long>(std::min(stream.length(), kHeaderLimit)));
    static const TagLib::ByteVector extendedContent("\x40\xA4\xD0\xD2\x07\xE3\xD2\x11\x97\xF0\x00\xA0\xC9\x5E\xA8\x50", 16);
    static const TagLib::ByteVector contentDescription("\x33\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 16);
    static const TagLib::ByteVector fileProperties("\xA1\xDC\xAB\x8C\x47\xA9\xCF\x11\x8E\xE4\x00\xC0\x0C\x20\x53\x65", 16);
    static const TagLib::ByteVector headerExtension("\xB5\x03\xBF\x5F\x2E\xA9\xCF\x11\x8E\xE3\x00\xC0\x0C\x20\x53\x65", 16);
    static const TagLib::ByteVector metadata("\xEA\xCB\xF8\xC5\xAF\x5B\x77\x48\x84\x67\xAA\x8C\x44\xFA\x4C\xCA", 16);
    static const TagLib::ByteVector metadataLibrary("\x94\x1C\x23\x44\x98\x94\xD1\x49\xA1\x41\x1D\x13\x4E\x45\x70\x54", 16);
    const long size = long(h.size());
    long p = 0;
    int attributes = 0;
    auto has = [&](long n) { return n >= 0 && p <= size - n; };
    auto word = [&] { const unsigned v = h.toUShort(static_cast<unsigned>(p), false); p += 2; return v; };
    auto dword = [&] { const unsigned v = h.toUInt(static_cast<unsigned>(p), false); p += 4; return v; };
    // One attribute as TagLib reads it (kind 0 extended content, 1 metadata,
    // 2 metadata library); false where it would read past the bytes.
    auto attribute = [&](int kind) {
        unsigned type, length;
        if (kind == 0) {
            if (!has(2)) return false;
            const unsigned nameLength = word();
            if (!has(long(nameLength) + 4)) return false;
            p += nameLength;
            type = word();
            length = word();
        } else {
            if (!has(12)) return false;
            p += 4;
            const unsigned nameLength = word();
            type = word();
            length = dword();
            if (!has(long(nameLength))) return false;
            p += nameLength;
        }
        const long value = type == 2 ? (kind == 0 ? 4 : 2) : type == 3 ? 4 : type == 4 ? 8 : type == 5 ? 2
                         : type <= 1 || type == 6 ? long(length) : 0;
        if (!has(value) || ++attributes > kMostAttributes) return false;
        p += value;
        return true;
    };
    auto attributes_of = [&](int kind) {
        if (!has(2)) return false;
        for (unsigned count = word(); count > 0; --count)
            if (!attribute(kind)) return false;
        return true;
    };
    if (!has(30))
        return true; // TagLib finds no header and stops
    p = 24;
    const int objects = static_cast<int>(dword());
    p += 2;
    for (int i = 0; i < objects; ++i) {
        if (!has(24))
            return p >= stream.length() - 24 || size < kHeaderLimit; // TagLib stops at a short read
        const TagLib::ByteVector guid = h.mid(static_cast<unsigned>(p), 16);
        p += 16;
        const long long objectSize = static_cast<long long>(h.toLongLong(static_cast<unsigned>(p), false));
        p += 8;
        if (guid == contentDescription) {
            if (!has(10)) return false;
            long texts = 0;
            for (int n = 0; n < 5; ++n)
                texts += word();
            if (!has(texts)) return false;
            p += texts;
        } else if (guid == extendedContent) {
            if (!attributes_of(0)) return false;
        } else if (guid == headerExtension) {
            if (!has(22)) return false;
            p += 18;
            const long long dataSize = dword();
            for (long long at = 0; at < dataSize;) {
                if (!has(24)) return false;
                const TagLib::ByteVector inner = h.mid(static_cast<unsigned>(p), 16);
                p += 16;
                const long long innerSize = static_cast<long long>(h.toLongLong(static_cast<unsigned>(p), false));
                p += 8;
                if (innerSize < 0 || innerSize > dataSize - at)
                    break; // TagLib marks the file invalid and stops
                if (inner == metadata || inner == metadataLibrary) {
                    if (!attributes_of(inner == metadata ? 1 : 2)) return false;
                } else if (innerSize > 24) {
                    if (!has(long(innerSize - 24))) return false;
                    p += long(innerSize - 24);
                }
                at += innerSize;
            }
        } else {
            // Every other object is read whole, by its size (as a 32-bit count).
            const unsigned parseSize = static_cast<unsigned>(objectSize);
            if (parseSize > 24 && parseSize <= static_cast<unsigned long>(stream.length())) {
                if (!has(long(parseSize) - 24)) return false;
                // TagLib turns the play time into milliseconds as an int
                // even when it is not asked for it: out of range, that is
                // undefined.
                if (guid == fileProperties && parseSize - 24 >= 64) {
                    const double ms =
                        double(static_cast<long long>(h.toLongLong(static_cast<unsigned>(p + 40), false))) / 10000.0 -
                        double(static_cast<long long>(h.toLongLong(static_cast<unsigned>(p + 56), false))) + 0.5;
                    if (!(ms > double(INT_MIN) && ms < double(INT_MAX)))
                        return false;
                }
                p += long(parseSize) - 24;
            }
        }
    }
    return true;
}

// RIFF INFO texts have no stated encoding: today's writers (ffmpeg among
// them) put UTF-8 there, older ones Latin-1. TagLib's default reads and
// writes Latin-1 only, which would turn a Japanese title into "?".
class InfoText : public TagLib::RIFF::Info::StringHandler {
public:
    TagLib::String parse(const TagLib::ByteVector &data) const override
    {
        const TagLib::ByteVector text = data.mid(0, data.find('\0') < 0 ? data.size() : data.find('\0'));
        const bool utf8 = QByteArray::fromRawData(text.data(), int(text.size())).isValidUtf8();
        return TagLib::String(text, utf8 ? TagLib::String::UTF8 : TagLib::String::Latin1);
    }
    TagLib::ByteVector render(const TagLib::String &text) const override { return text.data(TagLib::String::UTF8); }
};

void useUtf8InfoTexts()
{
    static const InfoText handler;
    static const bool set = (TagLib::RIFF::Info::Tag::setStringHandler(&handler), true);
    (void)set;
}

} // namespace

ReadOnlyFdStream::ReadOnlyFdStream(int fd, const char *name) : m_fd(fd), m_name(name)
{
    struct stat st;
    m_length = ::fstat(fd, &st) == 0 ? long(st.st_size) : 0;
}

TagLib::ByteVector ReadOnlyFdStream::readBlock(unsigned long length)
{
    // A parser that keeps reading at the end follows a count the file made
    // up: a few such reads end it.
    if (++m_reads > kReadBudget + m_bytes / kBytesPerRead || m_bytes >= kByteBudget || m_readsAtEnd > kReadsAtEnd)
        return TagLib::ByteVector();
    if (m_position >= m_length)
        ++m_readsAtEnd;
    // A corrupt size field must not make TagLib allocate past the file.
    const unsigned long left =
        m_position < m_length ? static_cast<unsigned long>(m_length - m_position) : 0;
    const unsigned long size = std::min({length, left, static_cast<unsigned long>(kByteBudget - m_bytes)});
    TagLib::ByteVector data(static_cast<unsigned int>(size), '\0');
    unsigned int got = 0;
    while (got < data.size()) {
        const ssize_t n = ::pread(m_fd, data.data() + got, data.size() - got, m_position + got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<unsigned int>(n);
    }
    data.resize(got);
    m_position += long(got);
    m_bytes += long(got);
    return data;
}

void ReadOnlyFdStream::seek(long offset, Position from)
{
    const long base = from == Beginning ? 0 : from == Current ? m_position : m_length;
    // Like a file: a seek before the start fails and leaves the position.
    if (offset >= 0 ? base <= LONG_MAX - offset : base + offset >= 0)
        m_position = base + offset;
}

bool ReadOnlyFdStream::readAt(long offset, char *data, unsigned long size) const
{
    if (offset < 0 || size > static_cast<unsigned long>(m_length) ||
        offset > m_length - long(size))
        return false;
    unsigned long got = 0;
    while (got < size) {
        const ssize_t n = ::pread(m_fd, data + got, size - got, offset + long(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        got += static_cast<unsigned long>(n);
    }
    return true;
}

std::unique_ptr<TagLib::File> regionFile(TagLib::IOStream *stream)
{
    return std::make_unique<RegionFile>(stream);
}

std::unique_ptr<TagLib::File> openTagLibFile(TagFormat format, TagLib::IOStream *stream)
{
    useUtf8InfoTexts();
    constexpr bool noProperties = false;
    auto *frames = TagLib::ID3v2::FrameFactory::instance();
    switch (format) {
    case TagFormat::None:
    case TagFormat::Xm: return nullptr;
    case TagFormat::Mpeg: return std::make_unique<TagLib::MPEG::File>(stream, frames, noProperties);
    case TagFormat::Wav: return std::make_unique<TagLib::RIFF::WAV::File>(stream, noProperties);
    case TagFormat::Aiff: return std::make_unique<TagLib::RIFF::AIFF::File>(stream, noProperties);
    case TagFormat::Mp4:
    case TagFormat::QuickTime: return std::make_unique<TagLib::MP4::File>(stream, noProperties);
    case TagFormat::Matroska:
    case TagFormat::OggVideo:
    case TagFormat::Caf:
    case TagFormat::Dsf:
    case TagFormat::Dff: return nullptr;
    case TagFormat::Asf:
        if (!asfIsSound(*stream))
            return nullptr;
        stream->seek(0); // TagLib's reader starts where the stream stands
        return std::make_unique<TagLib::ASF::File>(stream, noProperties);
    case TagFormat::Flac:
        if (!looksLikeFlac(*stream))
            return nullptr;
        return std::make_unique<TagLib::FLAC::File>(stream, frames, noProperties);
    case TagFormat::Ogg:
        switch (oggCodecOf(*stream)) {
        case OggCodec::Vorbis: return std::make_unique<TagLib::Ogg::Vorbis::File>(stream, noProperties);
        case OggCodec::Opus: return std::make_unique<TagLib::Ogg::Opus::File>(stream, noProperties);
        case OggCodec::Speex: return std::make_unique<TagLib::Ogg::Speex::File>(stream, noProperties);
        case OggCodec::Flac: return std::make_unique<TagLib::Ogg::FLAC::File>(stream, noProperties);
        case OggCodec::Unknown: return nullptr;
        }
        return nullptr;
    case TagFormat::WavPack: return std::make_unique<TagLib::WavPack::File>(stream, noProperties);
    case TagFormat::MonkeyApe: return std::make_unique<TagLib::APE::File>(stream, noProperties);
    case TagFormat::Musepack: return std::make_unique<TagLib::MPC::File>(stream, noProperties);
    case TagFormat::TrueAudio:
        return std::make_unique<TagLib::TrueAudio::File>(stream, frames, noProperties);
    case TagFormat::Module: {
        const QByteArray ext = tagExtensionOf(stream->name());
        if (ext == "IT")
            return std::make_unique<TagLib::IT::File>(stream, noProperties);
        if (ext == "MOD")
            return std::make_unique<TagLib::Mod::File>(stream, noProperties);
        return std::make_unique<TagLib::S3M::File>(stream, noProperties);
    }
    }
    return nullptr;
}

} // namespace tarvo
