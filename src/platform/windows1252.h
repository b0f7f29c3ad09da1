#pragma once

#include <QByteArrayView>
#include <QString>

namespace tarvo {

// Windows-1252 text as Unicode (bytes 0x80-0x9F by the code page's table):
// how text that is not valid UTF-8 is read, since Windows programs wrote
// playlists and file names in their code page.
QString decodeWindows1252(QByteArrayView bytes);

} // namespace tarvo
