// What the bridge reads from its peers: the program's and its stand-ins'
// packets on the window bus, and mpv's answer lines on its socket. The input
// is cut into packets (two bytes of length, then that many bytes, read as
// one bus packet with a little-endian header), each taken by a WinAMP and a
// NAD window on one of four connections; what is left is fed, as a stream,
// to the line reader, and each line to mpv's answer reader.
#include "fuzz_check.h"
#include "line_reader.h"
#include "mpv_json.h"
#include "window_protocol.h"

using namespace tarvo;
using namespace tarvo::bridge;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    WindowProtocol winamp(WindowKind::Winamp), nad(WindowKind::Nad);
    qsizetype at = 0;
    for (int n = 0; at + 2 <= bytes.size() && n < 4096; ++n) {
        const qsizetype length = qsizetype(uchar(bytes[at])) | qsizetype(uchar(bytes[at + 1])) << 8;
        at += 2;
        if (length == 0xFFFF)
            break; // the rest is mpv's stream
        const QByteArray chunk = bytes.mid(at, length);
        at += chunk.size();
        const int link = n % 4;
        if (n % 7 == 6) {
            winamp.linkClosed(link);
            nad.linkClosed(link);
        }
        const std::optional<BusPacket> packet = decodeBusPacket(chunk);
        if (!packet)
            continue;
        for (WindowProtocol *window : {&winamp, &nad}) {
            const PlayerRequest request = window->take(*packet, link);
            FUZZ_CHECK(request.kind != PlayerRequest::Enqueue || !request.path.isEmpty());
            FUZZ_CHECK(request.kind != PlayerRequest::BatchEnd || request.taken >= 0);
            const int64_t reply = replyFor(request);
            FUZZ_CHECK(request.kind != PlayerRequest::BatchEnd ||
                       (reply & ~batchmsg::kCountMask) == batchmsg::kCounted);
        }
    }
    LineReader reader(4096);
    for (const QByteArray &line : reader.feed(QByteArrayView(bytes).sliced(std::min(at, bytes.size())))) {
        FUZZ_CHECK(line.size() <= 4096 && !line.contains('\n'));
        if (const std::optional<QByteArray> name = mpvStringData(line))
            FUZZ_CHECK(name->size() <= line.size() * 3);
    }
    return 0;
}
