#pragma once

#include "own_control.h"

#include "platform/timeouts.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace tarvo::bridge {

// MPlayer's slave mode, on the named pipe the program starts it with
// (-slave -idle -input file=...) in its players folder.
// Commands go one way: MPlayer answers on its standard output, which is not
// ours. The pipe is opened without blocking, so a player that has gone never
// holds the bridge up.
class MplayerControl : public OwnControl {
public:
    static constexpr int kWaitMs = timeouts::kPlayerCallMs;

    // The pipe the program gives MPlayer; the program's side agrees.
    static QString fifoPath();
    static bool isMplayer(const QString &executable);
    // The path as one argument of a slave command: in double quotes, with
    // "\" and """ escaped; nullopt for a name with a line break, which ends
    // a command whatever the quotes.
    static std::optional<QByteArray> quoted(const QString &path);

    explicit MplayerControl(QString fifo = fifoPath()) : m_fifo(std::move(fifo)) {}

    bool reachable() const override;
    bool control(PlayerRequest::Kind kind) const override;
    // "loadfile ... 1" for each file; a file whose name cannot be said is
    // left out (and not counted).
    std::optional<qsizetype> append(const QStringList &files) const override;
    // "loadlist ... 0": MPlayer reads the new list itself.
    bool replace(const QString &list, const QStringList &files) const override;
    // Writes the command lines, in order; false when no MPlayer reads the
    // pipe or it did not take them all in time.
    bool send(const QList<QByteArray> &commands) const;

private:
    QString m_fifo;
};

} // namespace tarvo::bridge
