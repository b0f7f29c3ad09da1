#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace tarvo::bridge {

// Cuts a byte stream into lines ended by '\n'. Each byte is looked at once,
// however the stream is cut into reads, and no more than `longest` bytes of
// an unfinished line are kept: a longer line is dropped whole, up to its end.
class LineReader {
public:
    explicit LineReader(qsizetype longest = 1 << 20) : m_longest(longest) {}

    // The lines that the bytes finish, without their '\n'.
    QList<QByteArray> feed(QByteArrayView bytes);

private:
    qsizetype m_longest;
    QByteArray m_partial;   // the unfinished line, never holding a '\n'
    bool m_dropping = false; // inside a line too long to keep
};

} // namespace tarvo::bridge
