/*
 * Converts file names between the bytes the system uses and QString, and derives the shown text
 * and the URL form from them. Going in, well-formed UTF-8 is decoded and each other byte becomes
 * one marked code unit; going out, those units turn back into single bytes and the text between
 * them is encoded as UTF-8. Pure ASCII and valid names take Qt's own conversions, so the
 * hand-written loops serve names with raw bytes or a leading byte-order mark. The functions share
 * no state and can be called in any order.
 */
#include "platform/native_path.h"

#include "platform/windows1252.h"

#include <QUrl>

namespace tarvo {
namespace {

constexpr char16_t kEscapeBase = 0xDC00; // byte b (0x80..0xFF) -> U+DC00 + b

bool isAscii(QByteArrayView bytes)
{
    // The OR of all bytes has its top bit set as soon as one byte has it, so one comparison at the
    // end decides. An empty name counts as ASCII.
    unsigned char any = 0;
    for (const char c : bytes)
        any |= static_cast<unsigned char>(c);
    return any < 0x80;
}

bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Length of the well-formed UTF-8 sequence at p (strict: no overlong forms,
// no surrogates, nothing above U+10FFFF), or 0 when the byte at p does not
// begin one.
int sequenceLength(const unsigned char *p, qsizetype left)
{
    const unsigned char b = p[0];
    if (b < 0x80)
        return 1;
    // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII. The length
    // is tested before p[1] is read.
    if (b >= 0xC2 && b <= 0xDF)
        return left >= 2 && isContinuation(p[1]) ? 2 : 0;
    if (b >= 0xE0 && b <= 0xEF) {
        if (left < 3 || !isContinuation(p[2]))
            return 0;
        // After 0xE0 a second byte below 0xA0 would be overlong; after 0xED one above 0x9F would
        // give a surrogate (ED A0 80 is U+D800). Letting surrogates through would make decoded
        // text look like escaped bytes.
        const unsigned char lo = b == 0xE0 ? 0xA0 : 0x80;
        const unsigned char hi = b == 0xED ? 0x9F : 0xBF;
        return p[1] >= lo && p[1] <= hi ? 3 : 0;
    }
    if (b >= 0xF0 && b <= 0xF4) {
        if (left < 4 || !isContinuation(p[2]) || !isContinuation(p[3]))
            return 0;
        // F0 90 80 80 is U+10000, the first value that needs four bytes, and F4 8F BF BF is
        // U+10FFFF, the last one allowed.
        const unsigned char lo = b == 0xF0 ? 0x90 : 0x80;
        const unsigned char hi = b == 0xF4 ? 0x8F : 0xBF;
        return p[1] >= lo && p[1] <= hi ? 4 : 0;
    }
    return 0;
}

// Trusts length to be a nonzero result of sequenceLength and checks nothing itself. Example: C3 A9
// gives 0x03 << 6 | 0x29 = 0xE9.
void appendSequence(QString &out, const unsigned char *p, int length)
{
    char32_t cp = 0;
    switch (length) {
    case 1: cp = p[0]; break;
    case 2: cp = char32_t(p[0] & 0x1F) << 6 | (p[1] & 0x3F); break;
    case 3: cp = char32_t(p[0] & 0x0F) << 12 | char32_t(p[1] & 0x3F) << 6 | (p[2] & 0x3F); break;
    default:
        cp = char32_t(p[0] & 0x07) << 18 | char32_t(p[1] & 0x3F) << 12 | char32_t(p[2] & 0x3F) << 6 |
             (p[3] & 0x3F);
        break;
    }
    // The low half of a pair can itself lie in U+DC80..U+DCFF, which is why isEscapeAt looks at
    // the unit before it.
    if (QChar::requiresSurrogates(cp)) {
        out.append(QChar(QChar::highSurrogate(cp)));
        out.append(QChar(QChar::lowSurrogate(cp)));
    } else {
        out.append(QChar(char16_t(cp)));
    }
}

// A lone U+DC80..U+DCFF at i: one raw byte.
bool isEscapeAt(const char16_t *s, qsizetype i)
{
    return (s[i] & 0xFF80) == 0xDC80 && (i == 0 || !QChar::isHighSurrogate(s[i - 1]));
}

qsizetype firstEscape(QStringView path)
{
    const char16_t *s = path.utf16();
    for (qsizetype i = 0; i < path.size(); ++i)
        if ((s[i] & 0xFF80) == 0xDC80 && isEscapeAt(s, i))
            return i;
    return -1;
}

bool startsWithByteOrderMark(QByteArrayView bytes)
{
    return bytes.size() >= 3 && bytes.startsWith("\xEF\xBB\xBF");
}

} // namespace

QString pathFromNative(QByteArrayView bytes)
{
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    // QString::fromUtf8 drops a leading byte-order mark; such a name takes
    // the careful way below.
    if (bytes.isValidUtf8() && !startsWithByteOrderMark(bytes))
        return QString::fromUtf8(bytes);
    QString out;
    out.reserve(bytes.size());
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const int length = sequenceLength(p + i, n - i);
        if (length == 0) {
            // In "caf\xE9.mp3" the byte E9 is not followed by continuation bytes, so it becomes
            // U+DCE9. Only one byte is skipped, so the next is tried afresh as a start.
            out.append(QChar(char16_t(kEscapeBase + p[i])));
            ++i;
        } else {
            appendSequence(out, p + i, length);
            i += length;
        }
    }
    return out;
}

QByteArray nativePath(QStringView path)
{
    qsizetype escape = firstEscape(path);
    if (escape < 0)
        return path.toUtf8();
    QByteArray out;
    // Three bytes per code unit is the most UTF-8 needs: a surrogate pair takes four bytes for two
    // units.
    out.reserve(path.size() * 3);
    const char16_t *s = path.utf16();
    qsizetype start = 0;
    for (; escape < path.size(); ++escape) {
        if (!isEscapeAt(s, escape))
            continue;
        // The text before a lone low surrogate never ends in half a pair.
        out += path.mid(start, escape - start).toUtf8();
        out += char(s[escape] & 0xFF);
        start = escape + 1;
    }
    out += path.mid(start).toUtf8();
    return out;
}

bool holdsRawBytes(QStringView path) { return firstEscape(path) >= 0; }

QString readablePath(const QString &path)
{
    if (!holdsRawBytes(path))
        return path;
    QString out;
    out.reserve(path.size());
    qsizetype start = 0;
    // With <= a path ending in "/" gets one last, empty part; start then passes the size and the
    // loop ends.
    while (start <= path.size()) {
        qsizetype end = path.indexOf(u'/', start);
        if (end < 0)
            end = path.size();
        const QStringView part = QStringView(path).mid(start, end - start);
        out += holdsRawBytes(part) ? decodeWindows1252(nativePath(part)) : part.toString();
        if (end < path.size())
            out += u'/';
        start = end + 1;
    }
    return out;
}

QString pathFromFileUrl(const QUrl &url)
{
    if (!url.isLocalFile())
        return {};
    const QString host = url.host();
    if (!host.isEmpty() && host.compare(u"localhost", Qt::CaseInsensitive) != 0)
        return url.toLocalFile(); // a share: "//host/path"
    // The fully encoded path is plain ASCII, so toLatin1 loses nothing, and %E9 comes back as the
    // byte E9.
    return pathFromNative(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
}

QString fileUrlText(const QString &path)
{
    if (!holdsRawBytes(path))
        return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
    // "/" is exempt from encoding so that the separators survive; a raw byte E9 is written as %E9.
    return QString::fromLatin1("file://" + nativePath(path).toPercentEncoding("/"));
}

} // namespace tarvo
