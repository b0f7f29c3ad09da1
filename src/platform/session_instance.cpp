/*
 * Makes one process per name the running instance and hands the file paths of later starts to it.
 * claim() takes the bus name and serves an object under it, or, when that fails, calls the object
 * of the name's owner. Paths cross the bus as file URIs and are turned back into paths by the
 * object. Calls from the bus and the socket end in the same receiver.
 */
#include "platform/session_instance.h"

#include "platform/native_path.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>

namespace tarvo {

// The object the name's owner serves.
class SessionInstanceChannel::Application : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
public:
    explicit Application(SessionInstanceChannel &channel) : m_channel(channel) {}

public slots:
    Q_SCRIPTABLE void Activate(const QVariantMap &) { deliver({}); }
    Q_SCRIPTABLE void Open(const QStringList &uris, const QVariantMap &)
    {
        QStringList paths;
        for (const QString &uri : uris) {
            const QUrl url(uri);
            // Other URIs are skipped: a call with only an http one still delivers, with an empty
            // list, just as Activate does.
            if (url.isLocalFile())
                paths.append(pathFromFileUrl(url));
        }
        deliver(paths);
    }
    Q_SCRIPTABLE void ActivateAction(const QString &, const QVariantList &, const QVariantMap &) { deliver({}); }

private:
    // After the reply has gone: the sender ends at once, however long the
    // paths take to add.
    void deliver(const QStringList &paths)
    {
        // m_receiver is read when the timer fires, so one set in the meantime gets the paths;
        // destroying this object cancels the delivery.
        QTimer::singleShot(0, this, [this, paths] {
            if (m_channel.m_receiver)
                m_channel.m_receiver(paths);
        });
    }

    SessionInstanceChannel &m_channel;
};

SessionInstanceChannel::SessionInstanceChannel(const QString &name, QDBusConnection bus, QString socketFolder,
                                               int timeoutMs)
    : m_name(name), m_bus(std::move(bus)), m_timeoutMs(timeoutMs), m_socket(std::move(socketFolder), timeoutMs, name)
{
}

SessionInstanceChannel::~SessionInstanceChannel()
{
    // Runs before the members are destroyed, so the object leaves the bus while it still exists.
    if (m_ownsName) {
        m_bus.unregisterObject(objectPath(m_name));
        m_bus.unregisterService(serviceName(m_name));
    }
}

void SessionInstanceChannel::setReceiver(Receiver receiver)
{
    // Copied before the next line moves it away; the other order could leave m_receiver empty.
    m_receiver = receiver;
    m_socket.setReceiver(std::move(receiver));
}

InstanceChannel::Claim SessionInstanceChannel::claim(const QStringList &paths)
{
    if (m_ownsName)
        return Claim::Listening;
    if (!m_bus.isConnected())
        return m_socket.claim(paths);
    // The object first, so that whoever sees the name finds it.
    m_application = std::make_unique<Application>(*this);
    if (m_bus.registerObject(objectPath(m_name), m_application.get(), QDBusConnection::ExportScriptableSlots) &&
        m_bus.registerService(serviceName(m_name))) {
        m_ownsName = true;
        m_socket.listenForLaterStarts(); // for later starts without the bus, where it can
        return Claim::Listening;
    }
    // Reached when either registration failed; the object leaves the bus before it is destroyed.
    m_bus.unregisterObject(objectPath(m_name));
    m_application.reset();
    // Another process owns the name: the instance runs. It opens the files,
    // or comes forward when there are none.
    if (paths.isEmpty() ? call(QStringLiteral("Activate"), {QVariantMap()})
                        : call(QStringLiteral("Open"), {fileUris(paths), QVariantMap()}))
        return Claim::HandedOver;
    return Claim::Alone;
}

QStringList SessionInstanceChannel::fileUris(const QStringList &paths)
{
    QStringList uris;
    for (const QString &path : paths)
        uris.append(fileUrlText(path));
    return uris;
}

bool SessionInstanceChannel::call(const QString &method, const QVariantList &arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(serviceName(m_name), objectPath(m_name),
                                                          QStringLiteral("org.freedesktop.Application"), method);
    message.setArguments(arguments);
    // Blocks for at most m_timeoutMs; a time-out and an error reply both give false, which claim()
    // turns into Alone.
    return m_bus.call(message, QDBus::Block, m_timeoutMs).type() == QDBusMessage::ReplyMessage;
}

} // namespace tarvo

#include "session_instance.moc"
