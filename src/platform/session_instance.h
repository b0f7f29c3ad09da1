#pragma once

#include "platform/single_instance.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

namespace tarvo {

// The instance as a name on the D-Bus session bus, where there is one:
// owning a name is atomic and leaves nothing behind when the process ends.
// The owner serves org.freedesktop.Application (Open takes file URIs, as a
// desktop's launcher sends them; Activate brings the window forward). The
// socket channel stays beside it: the instance listens there too, for a
// later start that has no session bus, and a start without a bus uses it
// alone.
class SessionInstanceChannel : public QObject, public InstanceChannel {
public:
    // name: instanceName() of the session and data folder.
    SessionInstanceChannel(const QString &name, QDBusConnection bus, QString socketFolder = defaultInstanceFolder(),
                           int timeoutMs = timeouts::kHandOverMs);
    ~SessionInstanceChannel() override;

    static QString serviceName(const QString &name) { return QStringLiteral("org.tarvo.Tarvo.") + name; }
    static QString objectPath(const QString &name) { return QStringLiteral("/org/tarvo/Tarvo/") + name; }

    Claim claim(const QStringList &paths) override;
    void setReceiver(Receiver receiver) override;

    bool ownsName() const { return m_ownsName; }
    SocketInstanceChannel &socket() { return m_socket; }
    const SocketInstanceChannel &socket() const { return m_socket; }

private:
    class Application;
    static QStringList fileUris(const QStringList &paths);
    // A method of the running instance's org.freedesktop.Application; true when it answered.
    bool call(const QString &method, const QVariantList &arguments);

    QString m_name;
    QDBusConnection m_bus;
    int m_timeoutMs;
    SocketInstanceChannel m_socket;
    std::unique_ptr<Application> m_application;
    Receiver m_receiver;
    bool m_ownsName = false;
};

} // namespace tarvo
