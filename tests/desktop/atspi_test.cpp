// The real program as a screen reader meets it: over AT-SPI, on an X server
// of the test's own, its picture buttons are named push buttons that can be
// pressed, and the Options dialog's tick boxes are check boxes that toggle.
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>

namespace {

const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
constexpr uint kStateChecked = 4; // ATSPI_STATE_CHECKED

struct Node {
    QString bus;
    QString path;
};

class AtSpi {
public:
    explicit AtSpi(const QString &address) : m_bus(QDBusConnection::connectToBus(address, "a11y")) {}
    ~AtSpi() { QDBusConnection::disconnectFromBus("a11y"); }
    bool connected() const { return m_bus.isConnected(); }

    QVariant call(const Node &n, const QString &interface, const QString &method, const QVariantList &args = {}) const
    {
        QDBusMessage message = QDBusMessage::createMethodCall(n.bus, n.path, interface, method);
        message.setArguments(args);
        const QDBusMessage reply = m_bus.call(message, QDBus::Block, 5000);
        return reply.type() == QDBusMessage::ReplyMessage ? reply.arguments().value(0) : QVariant();
    }
    QString name(const Node &n) const
    {
        const QVariant v = call(n, "org.freedesktop.DBus.Properties", "Get", {kAccessible, QStringLiteral("Name")});
        return qvariant_cast<QDBusVariant>(v).variant().toString();
    }
    QString role(const Node &n) const { return call(n, kAccessible, "GetRoleName").toString(); }
    QList<Node> children(const Node &n) const
    {
        QList<Node> out;
        const QDBusArgument arg = qvariant_cast<QDBusArgument>(call(n, kAccessible, "GetChildren"));
        arg.beginArray();
        while (!arg.atEnd()) {
            QString bus;
            QDBusObjectPath path;
            arg.beginStructure();
            arg >> bus >> path;
            arg.endStructure();
            out << Node{bus, path.path()};
        }
        arg.endArray();
        return out;
    }
    bool checked(const Node &n) const
    {
        const QDBusArgument arg = qvariant_cast<QDBusArgument>(call(n, kAccessible, "GetState"));
        QList<uint> words;
        arg >> words;
        return !words.isEmpty() && (words[0] & (1u << kStateChecked));
    }
    bool press(const Node &n) const { return call(n, "org.a11y.atspi.Action", "DoAction", {0}).toBool(); }
    // For a control whose press opens a modal box: its answer comes only
    // once the box is closed.
    void pressWithoutWaiting(const Node &n) const
    {
        QDBusMessage message = QDBusMessage::createMethodCall(n.bus, n.path, "org.a11y.atspi.Action", "DoAction");
        message.setArguments({0});
        m_bus.asyncCall(message);
    }

    // The program's root among the applications on the bus.
    std::optional<Node> application(const QString &name) const
    {
        for (const QString &bus : m_bus.interface()->registeredServiceNames().value()) {
            if (!bus.startsWith(u':'))
                continue;
            const Node root{bus, QStringLiteral("/org/a11y/atspi/accessible/root")};
            if (this->name(root) == name)
                return root;
        }
        return std::nullopt;
    }
    // Every node under n with its role and name, "role: name".
    void walk(const Node &n, const std::function<void(const Node &, const QString &, const QString &)> &visit,
              int depth = 0) const
    {
        if (depth > 12)
            return;
        for (const Node &child : children(n)) {
            visit(child, role(child), name(child));
            walk(child, visit, depth + 1);
        }
    }

private:
    QDBusConnection m_bus;
};

bool waitFor(const std::function<bool()> &done, int ms = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QThread::msleep(100);
    }
    return true;
}

// The real program on an X server of the test's own, as the accessibility
// bus shows it.
class Desktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString xvfb = QStandardPaths::findExecutable("Xvfb");
        if (xvfb.isEmpty())
            GTEST_SKIP() << "no Xvfb to show the window on (scripts/common.sh installs xvfb)";
        if (!QFileInfo::exists("/usr/share/dbus-1/services/org.a11y.Bus.service"))
            GTEST_SKIP() << "no accessibility bus (at-spi2-core is not installed)";
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus";

        // A portable copy of the program, so that it writes only beside itself.
        ASSERT_TRUE(QDir().mkpath(program.path() + "/plugins"));
        ASSERT_TRUE(QFile::copy(TARVO_BIN_DIR "/tarvo", program.path() + "/tarvo"));
        ASSERT_TRUE(QFile::copy(TARVO_BIN_DIR "/plugins/resource.tvr", program.path() + "/plugins/resource.tvr"));

        server.start(xvfb, {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
        ASSERT_TRUE(server.waitForReadyRead(20000)) << "Xvfb did not start";
        display = u':' + QString::fromLatin1(server.readLine().trimmed());

        const QDBusMessage reply = QDBusConnection::sessionBus().call(
            QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress"));
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        atspi.emplace(reply.arguments().value(0).toString());
        ASSERT_TRUE(atspi->connected());
    }

    void TearDown() override
    {
        if (tarvo.state() != QProcess::NotRunning) {
            tarvo.kill();
            tarvo.waitForFinished();
        }
        atspi.reset();
        server.terminate();
        server.waitForFinished();
    }

    // Starts the program and waits for its window on the bus.
    void start()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display);
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        tarvo.setProcessEnvironment(env);
        tarvo.setProcessChannelMode(QProcess::ForwardedOutputChannel); // its errors are read
        tarvo.start(program.path() + "/tarvo");
        ASSERT_TRUE(tarvo.waitForStarted());
        app.reset();
        ASSERT_TRUE(waitFor([&] {
            if (!app)
                app = atspi->application("Tarvo");
            if (!app)
                return false;
            look();
            return find("Play", "push button").has_value();
        })) << "the program's window never showed on the accessibility bus";
    }

    void look()
    {
        byName.clear();
        atspi->walk(*app, [&](const Node &n, const QString &role, const QString &name) {
            if (!name.isEmpty())
                byName.emplace(name, std::make_pair(role, n));
        });
    }
    std::optional<Node> find(const QString &name, const QString &role) const
    {
        const auto [from, to] = byName.equal_range(name);
        for (auto it = from; it != to; ++it)
            if (it->second.first == role)
                return it->second.second;
        return std::nullopt;
    }
    // Looks again until a node of that name and role is there.
    std::optional<Node> waitForNode(const QString &name, const QString &role)
    {
        std::optional<Node> node;
        waitFor([&] {
            look();
            node = find(name, role);
            return node.has_value();
        });
        return node;
    }
    bool endsWithin(int ms)
    {
        QElapsedTimer clock;
        clock.start();
        return tarvo.waitForFinished(ms) && clock.elapsed() < ms;
    }

    QTemporaryDir program;
    QProcess server;
    QString display;
    std::optional<AtSpi> atspi;
    QProcess tarvo;
    std::optional<Node> app;
    std::multimap<QString, std::pair<QString, Node>> byName; // name -> role, node
};

TEST_F(Desktop, ScreenReadersFindAndPressTheNamedControls)
{
    start();
    const struct {
        const char *name;
        const char *role;
    } expected[] = {
        {"Play", "push button"},          {"Stop", "push button"},        {"Randomize", "push button"},
        {"Sort Ascending", "push button"}, {"Sort Descending", "push button"}, {"Options", "push button"},
        {"Commands", "push button"},      {"My Computer", "push button"}, {"My Playlists", "push button"},
        {"My Media CDs", "push button"},  {"Minimise", "push button"},    {"Exit", "push button"},
        {"About Tarvo", "push button"},   {"Volume", "slider"},           {"Search", "text"},
    };
    for (const auto &e : expected) {
        EXPECT_TRUE(find(e.name, e.role)) << e.name << " as " << e.role;
    }

    // Pressing Options opens the dialog, whose tick boxes toggle.
    EXPECT_TRUE(atspi->press(*find("Options", "push button")));
    const std::optional<Node> box = waitForNode("Enabled.", "check box");
    ASSERT_TRUE(box) << "no tick box of the Options dialog on the bus";
    const bool before = atspi->checked(*box);
    EXPECT_TRUE(atspi->press(*box));
    EXPECT_TRUE(waitFor([&] { return atspi->checked(*box) != before; }, 5000));
}

// A state that cannot be saved (here a folder where tarvo.ini would be):
// Exit says so and ends once the message is answered; the session's end
// (SIGTERM) ends the program with a dialog open, the failure on standard
// error only.
TEST_F(Desktop, TheProgramEndsWhenItsStateCannotBeSaved)
{
    ASSERT_TRUE(QDir().mkpath(program.path() + "/tarvo.ini"));
    const QString failure = "Unable to write to " + program.path() + "/tarvo.ini";

    start();
    atspi->pressWithoutWaiting(*find("Exit", "push button"));
    const std::optional<Node> ok = waitForNode("OK", "push button");
    ASSERT_TRUE(ok) << "Exit showed no message";
    EXPECT_TRUE(find(failure, "label")) << "the message does not say what failed";
    EXPECT_TRUE(atspi->press(*ok));
    EXPECT_TRUE(endsWithin(5000)) << "Exit did not end the program";

    start();
    EXPECT_TRUE(atspi->press(*find("Options", "push button")));
    ASSERT_TRUE(waitForNode("Enabled.", "check box")) << "the Options dialog did not open";
    tarvo.terminate(); // SIGTERM
    EXPECT_TRUE(endsWithin(5000)) << "an open dialog held the end";
    EXPECT_TRUE(QString::fromLocal8Bit(tarvo.readAllStandardError()).contains("tarvo: " + failure));
}

} // namespace
