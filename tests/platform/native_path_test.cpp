#include "platform/native_path.h"

#include <QUrl>
#include <gtest/gtest.h>

#include <random>

using namespace tarvo;

namespace {

QString utf16(std::initializer_list<char16_t> units)
{
    QString s;
    for (const char16_t u : units)
        s.append(QChar(u));
    return s;
}

struct NativeCase {
    const char *name;
    QByteArray bytes;
    QString path;
};

class NativePath : public ::testing::TestWithParam<NativeCase> {};

// Both ways: the bytes give the path, and the path gives the bytes back.
TEST_P(NativePath, DecodesAndGivesTheBytesBack)
{
    EXPECT_EQ(pathFromNative(GetParam().bytes), GetParam().path);
    EXPECT_EQ(nativePath(GetParam().path), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NativePath,
    ::testing::Values(
        NativeCase{"ascii", "/m/a b.mp3", "/m/a b.mp3"},
        NativeCase{"empty", "", ""},
        NativeCase{"utf8", "/m/caf\xc3\xa9 \xe2\x9c\x93.mp3", QStringLiteral("/m/café ✓.mp3")},
        // U+10080: its second surrogate lies in the escape range, yet it is
        // half of a pair and stays a character.
        NativeCase{"four_byte_utf8", "\xf0\x90\x82\x80\xf0\x9f\x8e\xb5", utf16({0xD800, 0xDC80, 0xD83C, 0xDFB5})},
        NativeCase{"latin1", "/m/caf\xe9.mp3", QStringLiteral("/m/caf") + QChar(0xDCE9) + QStringLiteral(".mp3")},
        NativeCase{"no_encoding_reads_it", "\x81\x8d\xff", utf16({0xDC81, 0xDC8D, 0xDCFF})},
        NativeCase{"truncated_sequence", "a\xc3", utf16({u'a', 0xDCC3})},
        NativeCase{"lead_before_ascii", "\xe2\x82z", utf16({0xDCE2, 0xDC82, u'z'})},
        NativeCase{"overlong_slash", "\xc0\xaf", utf16({0xDCC0, 0xDCAF})},
        // What an encoded U+DC80 would be is not UTF-8: three raw bytes, not
        // the escape of byte 0x80.
        NativeCase{"encoded_surrogate", "\xed\xb2\x80", utf16({0xDCED, 0xDCB2, 0xDC80})},
        NativeCase{"above_unicode", "\xf4\x90\x80\x80", utf16({0xDCF4, 0xDC90, 0xDC80, 0xDC80})},
        NativeCase{"utf8_then_raw", "\xc3\xa9\xe9", utf16({0xE9, 0xDCE9})},
        NativeCase{"byte_order_mark_kept", "\xef\xbb\xbf" "a", utf16({0xFEFF, u'a'})}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(NativePath, EveryByteStringComesBackUnchanged)
{
    QByteArray bytes(2, '\0');
    for (int a = 1; a < 256; ++a)
        for (int b = 1; b < 256; ++b) {
            bytes[0] = char(a);
            bytes[1] = char(b);
            ASSERT_EQ(nativePath(pathFromNative(bytes)), bytes) << a << ' ' << b;
        }
    // Longer strings, weighted towards the bytes that make and break UTF-8.
    std::mt19937 random(7);
    const unsigned char pool[] = {'a', '/', 0x80, 0xbf, 0xc2, 0xc3, 0xe0, 0xed, 0xef, 0xf0, 0xf4, 0xff};
    for (int i = 0; i < 20000; ++i) {
        QByteArray s;
        for (int n = int(random() % 12); n > 0; --n)
            s += random() % 3 ? char(pool[random() % sizeof pool]) : char(1 + random() % 255);
        const QString path = pathFromNative(s);
        ASSERT_EQ(nativePath(path), s) << s.toHex().toStdString();
        ASSERT_EQ(pathFromNative(nativePath(path)), path);
    }
}

TEST(NativePath, EscapesInTextAreAlwaysRawBytes)
{
    // Typed or built text holding the escapes names the file of those bytes;
    // where they spell UTF-8, that is the same file as the decoded name.
    EXPECT_EQ(nativePath(utf16({0xDCC3, 0xDCA9})), QByteArray("\xc3\xa9"));
    EXPECT_EQ(pathFromNative("\xc3\xa9"), QStringLiteral("é"));
    // Unpaired surrogates that no name gives are written as Qt writes them.
    EXPECT_EQ(nativePath(utf16({u'a', 0xD800, u'b'})), QByteArray("a?b"));
    EXPECT_EQ(nativePath(utf16({0xDC7F})), QByteArray("?"));
    EXPECT_FALSE(holdsRawBytes(utf16({0xD800, 0xDC80})));
    EXPECT_TRUE(holdsRawBytes(utf16({0xDC80, 0xDC80})));
}

TEST(NativePath, ReadableFormReadsRawPartsAsWindows1252)
{
    const struct {
        QByteArray bytes;
        QString shown;
    } cases[] = {
        {"/M\xc3\xbasica/caf\xe9.mp3", QStringLiteral("/Música/café.mp3")},
        {"/M\xfasica/\x93Hit\x94.mp3", QStringLiteral("/Música/“Hit”.mp3")},
        // Each part on its own: the UTF-8 folder stays as it is.
        {"/\xc3\xa9/\xc3\xa9\xe9/", QStringLiteral("/é/Ã©é/")},
        {"/plain/a.mp3", QStringLiteral("/plain/a.mp3")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(readablePath(pathFromNative(c.bytes)), c.shown) << c.bytes.toStdString();
}

TEST(NativePath, FileUrlsKeepTheNameBytes)
{
    EXPECT_EQ(nativePath(pathFromFileUrl(QUrl("file:///tmp/caf%E9.mp3"))), QByteArray("/tmp/caf\xe9.mp3"));
    EXPECT_EQ(pathFromFileUrl(QUrl("file:///a%20b/%C3%A9.mp3")), QStringLiteral("/a b/é.mp3"));
    EXPECT_EQ(pathFromFileUrl(QUrl("file://localhost/x%FF")), pathFromNative("/x\xff"));
    EXPECT_EQ(pathFromFileUrl(QUrl("http://example.com/a.mp3")), QString());

    EXPECT_EQ(fileUrlText(pathFromNative("/tmp/caf\xe9 #1.mp3")), "file:///tmp/caf%E9%20%231.mp3");
    EXPECT_EQ(fileUrlText("/a b/é.mp3"), "file:///a%20b/%C3%A9.mp3");
}

} // namespace
