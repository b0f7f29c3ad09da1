#pragma once

#include "own_control.h"

#include "platform/timeouts.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

namespace tarvo::bridge {

// mpv's JSON remote control, on the socket the program starts mpv with
// (--input-ipc-server) in its players folder. Through it files are appended
// to mpv's list (loadfile ... append), a new list replaces the old one
// (loadfile ... replace) and Stop keeps the list, which mpv's own stop
// empties.
class MpvControl : public OwnControl {
public:
    static constexpr int kWaitMs = timeouts::kPlayerCallMs;

    // The socket the program gives mpv; the program's side agrees.
    static QString socketPath();
    static bool isMpv(const QString &executable);

    explicit MpvControl(QString socket = socketPath()) : m_socket(std::move(socket)) {}

    bool reachable() const override;
    bool control(PlayerRequest::Kind kind) const override;
    std::optional<qsizetype> append(const QStringList &files) const override;
    bool replace(const QString &list, const QStringList &files) const override;
    // Sends the commands in order and waits for mpv's answer to each; false
    // when mpv is not there or refused one.
    bool run(const QList<QJsonArray> &commands) const;
    // The data of mpv's answer to one command; nullopt when it failed.
    std::optional<QJsonValue> ask(const QJsonArray &command) const;
    // The same for a string answer (a file name), as its bytes.
    std::optional<QByteArray> askBytes(const QJsonArray &command) const;

private:
    // mpv's answers, in order, each as its line; fewer when it failed or
    // went away.
    QList<QByteArray> answers(const QList<QJsonArray> &commands) const;

    QString m_socket;
};

} // namespace tarvo::bridge
