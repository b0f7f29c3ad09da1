// The M3U reader and writer. The input is a playlist file: its lines (up to
// the first zero byte) are the entries, each keeping its bytes (a line that
// is not UTF-8 is a path whose name is not), also when the file comes in
// pieces (the first byte says how long they are); a list made of the lines'
// bytes holds each path as it was read; what is written reads back as the
// same entries, and writing them again gives the same bytes.
#include "core/entry_list.h"
#include "formats/m3u.h"
#include "fuzz_check.h"
#include "platform/native_path.h"

#include <QVector>

using namespace tarvo;

namespace {

// The raw bytes of each line, split as the written rules say.
QVector<QByteArray> referenceLines(const QByteArray &bytes)
{
    QVector<QByteArray> lines;
    const qsizetype zero = bytes.indexOf('\0');
    const qsizetype end = zero < 0 ? bytes.size() : zero;
    // A UTF-8 byte order mark at the start is not part of the first line.
    qsizetype start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    for (qsizetype i = start; i < end; ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n')
            continue;
        lines.append(bytes.mid(start, i - start));
        if (c == '\r' && i + 1 < end && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < end) // a last line without an end
        lines.append(bytes.mid(start, end - start));
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList lines = decodeM3U(bytes);
    const QVector<QByteArray> raw = referenceLines(bytes);
    FUZZ_CHECK(lines.size() == raw.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        FUZZ_CHECK(!line.contains(u'\r') && !line.contains(u'\n') && !line.contains(QChar(0)));
        FUZZ_CHECK(nativePath(line) == raw[i]); // nothing of a line is lost
        if (QByteArrayView(raw[i]).isValidUtf8())
            FUZZ_CHECK(line.toUtf8() == raw[i]);
    }

    const QByteArray written = encodeM3U(lines);
    QByteArray expected;
    if (!lines.isEmpty() && lines.first().startsWith(QChar(0xFEFF)))
        expected = "\xEF\xBB\xBF";
    for (const QString &line : lines)
        expected += nativePath(line) + "\r\n";
    FUZZ_CHECK(written == expected);
    // Also a first entry that itself begins with a byte order mark.
    FUZZ_CHECK(decodeM3U(written) == lines);
    FUZZ_CHECK(encodeM3U(decodeM3U(written)) == written);

    // In pieces of a length the first byte picks.
    if (size > 0) {
        const qsizetype piece = 1 + data[0] % 17;
        QVector<QByteArray> pieces;
        M3ULineSplitter splitter;
        const auto take = [&](QByteArrayView line) { pieces.append(line.toByteArray()); };
        for (qsizetype at = 0; at < bytes.size(); at += piece)
            splitter.feed(QByteArrayView(bytes.constData() + at, std::min(piece, bytes.size() - at)), take);
        splitter.finish(take);
        FUZZ_CHECK(pieces == raw);
    }
    EntryList list;
    for (const QByteArray &line : raw) {
        const PathPool::Parts parts = list.pool().addNative(std::string_view(line.constData(), size_t(line.size())));
        Entry e;
        e.folder = parts.folder;
        e.name = parts.name;
        list.append(e);
    }
    for (int i = 0; i < list.count(); ++i) {
        FUZZ_CHECK(list.nativePathAt(i) == raw[i]);
        FUZZ_CHECK(list.pathAt(i) == lines[i]);
    }
    FUZZ_CHECK(encodeM3USequence(PathSequence::of(list)) == written);
    return 0;
}
