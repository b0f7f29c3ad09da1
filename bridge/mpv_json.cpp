/*
 * Turns commands into lines for mpv and reads a string back out of its answers, working on raw
 * bytes in both directions. Qt's JSON classes serialize only the numbers; strings are escaped and
 * unescaped here by hand.
 */
#include "mpv_json.h"

#include "platform/native_path.h"

#include <QJsonDocument>
#include <QJsonValue>
#include <QString>

namespace tarvo::bridge {

namespace {

void appendJsonString(QByteArray &out, const QByteArray &bytes)
{
    out += '"';
    for (const char c : bytes) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (uchar(c) < 0x20) {
            out += "\\u00";
            out += "0123456789abcdef"[(uchar(c) >> 4) & 0xF];
            out += "0123456789abcdef"[uchar(c) & 0xF];
        } else {
            out += c; // other bytes as they are: mpv takes the name's own
        }
    }
    out += '"';
}

} // namespace

QByteArray mpvCommandLine(const QJsonArray &command)
{
    QByteArray out = "{\"command\":[";
    for (qsizetype i = 0; i < command.size(); ++i) {
        if (i > 0)
            out += ',';
        const QJsonValue value = command[i];
        if (value.isString())
            appendJsonString(out, nativePath(value.toString()));
        else if (value.isBool())
            out += value.toBool() ? "true" : "false";
        else if (value.isDouble())
            out += QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
        else
            out += "null";
    }
    return out + "]}\n";
}

std::optional<QByteArray> mpvStringData(const QByteArray &line)
{
    // Read from the bytes, for the same reason.
    const qsizetype key = line.indexOf("\"data\":\"");
    if (key < 0)
        return std::nullopt;
    QByteArray out;
    // The key pattern is 8 bytes long, so this starts just behind the opening quote. Only an
    // unescaped quote ends the string with a value; a line that breaks off first gives nullopt.
    for (qsizetype i = key + 8; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"')
            return out;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i >= line.size())
            break;
        switch (line[i]) {
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
            bool ok = false;
            const uint unit = line.mid(i + 1, 4).toUInt(&ok, 16);
            if (!ok)
                return std::nullopt;
            out += QString(QChar(char16_t(unit))).toUtf8();
            // Leaves i on the last hex digit; the loop's own step moves past it.
            i += 4;
            break;
        }
        default: out += line[i]; break;
        }
    }
    return std::nullopt;
}

} // namespace tarvo::bridge
