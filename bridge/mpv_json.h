#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <optional>

namespace tarvo::bridge {

// One mpv command as a line of JSON for its socket. Strings are written with
// the name's own bytes (a name that is not UTF-8 stays byte for byte, as mpv
// takes it); only '"', '\' and control characters are escaped.
QByteArray mpvCommandLine(const QJsonArray &command);
// The string "data" of one of mpv's answer lines, as its bytes; nullopt
// when the line holds none. mpv writes a name that is not UTF-8 with its
// own bytes, which is no JSON Qt reads.
std::optional<QByteArray> mpvStringData(const QByteArray &line);

} // namespace tarvo::bridge
