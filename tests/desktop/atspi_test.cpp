// The real program as a screen reader meets it: over AT-SPI, on an X server
// of the test's own. Every control that acts, in the main window, the
// Options dialog, the tag editor, the media information dialog and the
// player control window, has a name (its own, or a label's); the picture
// buttons are named push buttons that can be pressed, the Options dialog's
// tick boxes are check boxes that toggle, and the chosen player is the
// checked one of the player labels.
#include "desktop_session.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>

using namespace tarvo::testing;

namespace {

const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
constexpr uint kStateChecked = 4;     // ATSPI_STATE_CHECKED
constexpr uint kStateShowing = 25;    // ATSPI_STATE_SHOWING
constexpr uint kRelationLabelledBy = 2; // ATSPI_RELATION_LABELLED_BY

struct Node {
    QString bus;
    QString path;
    friend bool operator==(const Node &, const Node &) = default;
};

class AtSpi {
public:
    explicit AtSpi(const QString &address) : m_bus(QDBusConnection::connectToBus(address, "a11y")) {}
    ~AtSpi() { QDBusConnection::disconnectFromBus("a11y"); }
    bool connected() const { return m_bus.isConnected(); }

    QVariant call(const Node &n, const QString &interface, const QString &method, const QVariantList &args = {},
                  int timeoutMs = 5000) const
    {
        QDBusMessage message = QDBusMessage::createMethodCall(n.bus, n.path, interface, method);
        message.setArguments(args);
        const QDBusMessage reply = m_bus.call(message, QDBus::Block, timeoutMs);
        return reply.type() == QDBusMessage::ReplyMessage ? reply.arguments().value(0) : QVariant();
    }
    QString name(const Node &n) const
    {
        const QVariant v = call(n, "org.freedesktop.DBus.Properties", "Get", {kAccessible, QStringLiteral("Name")});
        return qvariant_cast<QDBusVariant>(v).variant().toString();
    }
    QString role(const Node &n) const { return call(n, kAccessible, "GetRoleName").toString(); }
    // A structured answer; none when the node went meanwhile.
    std::optional<QDBusArgument> structured(const Node &n, const QString &method) const
    {
        const QVariant v = call(n, kAccessible, method);
        if (v.userType() != qMetaTypeId<QDBusArgument>())
            return std::nullopt;
        return qvariant_cast<QDBusArgument>(v);
    }
    // An array of (bus, path) pairs: the nodes an answer names.
    static QList<Node> nodes(const QDBusArgument &arg)
    {
        QList<Node> out;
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
    QList<Node> children(const Node &n) const
    {
        const std::optional<QDBusArgument> answer = structured(n, "GetChildren");
        return answer ? nodes(*answer) : QList<Node>();
    }
    bool hasState(const Node &n, uint state) const
    {
        const std::optional<QDBusArgument> answer = structured(n, "GetState");
        QList<uint> words;
        if (answer)
            *answer >> words;
        return !words.isEmpty() && (words[0] & (1u << state));
    }
    bool checked(const Node &n) const { return hasState(n, kStateChecked); }
    // Whether a label names it (a combo box, whose name is its item, is read so).
    bool labelled(const Node &n) const
    {
        const std::optional<QDBusArgument> answer = structured(n, "GetRelationSet");
        bool found = false;
        if (!answer)
            return false;
        const QDBusArgument &arg = *answer;
        arg.beginArray();
        while (!arg.atEnd()) {
            uint type = 0;
            arg.beginStructure();
            arg >> type;
            for (const Node &label : nodes(arg))
                if (type == kRelationLabelledBy && !name(label).trimmed().isEmpty())
                    found = true;
            arg.endStructure();
        }
        arg.endArray();
        return found;
    }
    // The action a press gives; true when it was done.
    bool press(const Node &n) const { return call(n, "org.a11y.atspi.Action", "DoAction", {0}).toBool(); }
    // For a control whose press opens a modal box: its answer comes only
    // once the box is closed.
    void pressWithoutWaiting(const Node &n) const
    {
        QDBusMessage message = QDBusMessage::createMethodCall(n.bus, n.path, "org.a11y.atspi.Action", "DoAction");
        message.setArguments({0});
        m_bus.asyncCall(message);
    }
    bool grabFocus(const Node &n) const { return call(n, "org.a11y.atspi.Component", "GrabFocus").toBool(); }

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
    // Every node under n with its role and name.
    void walk(const Node &n, const std::function<void(const Node &, const QString &, const QString &)> &visit,
              int depth = 0) const
    {
        if (depth > 14)
            return;
        for (const Node &child : children(n)) {
            visit(child, role(child), name(child));
            walk(child, visit, depth + 1);
        }
    }

private:
    QDBusConnection m_bus;
};

// The roles of controls that act or take input: each needs a name.
const QSet<QString> kActing = {"push button", "toggle button", "check box", "radio button", "slider", "text",
                               "combo box", "list", "list box", "tree", "tree table", "table", "page tab",
                               "spin button", "menu item", "check menu item", "radio menu item"};

// The real program on an X server of the test's own, as the accessibility
// bus shows it.
struct Program {
    XServer x;
    ProgramCopy copy;
    QProcess tarvo;
    QProcess winamp; // a process of WinAMP's location: the bridge gives it WinAMP's window
    std::optional<AtSpi> atspi;
    std::optional<Node> app;
    std::map<QString, std::vector<std::pair<QString, Node>>> byName; // name -> role, node

    // Why the test cannot run here, or nothing.
    static const char *missing()
    {
        if (XServer::executable().isEmpty())
            return "no Xvfb to show the window on (scripts/common.sh installs xvfb)";
        if (!QFileInfo::exists("/usr/share/dbus-1/services/org.a11y.Bus.service"))
            return "no accessibility bus (at-spi2-core is not installed)";
        if (!QDBusConnection::sessionBus().isConnected())
            return "no session bus";
        return nullptr;
    }

    ~Program()
    {
        tarvo.kill();
        tarvo.waitForFinished(5000);
        winamp.kill();
        winamp.waitForFinished(5000);
    }

    // Starts the program and waits for its window on the bus; an empty
    // text when it is there, else what went wrong.
    QString start()
    {
        if (x.display().isEmpty() || !copy.ok())
            return "no X server or no copy of the program";
        QProcessEnvironment env = copy.environment(x.display(), qEnvironmentVariable("XDG_RUNTIME_DIR"));
        env.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        tarvo.setProcessEnvironment(env);
        tarvo.setProcessChannelMode(QProcess::ForwardedOutputChannel); // its errors are read
        tarvo.start(copy.executable());
        if (!tarvo.waitForStarted())
            return "the program did not start";
        if (!atspi) {
            const QDBusMessage reply = QDBusConnection::sessionBus().call(
                QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress"));
            if (reply.type() != QDBusMessage::ReplyMessage)
                return reply.errorMessage();
            atspi.emplace(reply.arguments().value(0).toString());
            if (!atspi->connected())
                return "no accessibility bus";
        }
        app.reset();
        if (!waitFor([&] {
                if (!app)
                    app = atspi->application("Tarvo");
                if (!app)
                    return false;
                look();
                return find("Play", "push button").has_value();
            }))
            return "the program's window never showed on the accessibility bus";
        return {};
    }
    bool endsWithin(int ms)
    {
        QElapsedTimer clock;
        clock.start();
        return tarvo.waitForFinished(ms) && clock.elapsed() < ms;
    }

    void look()
    {
        byName.clear();
        atspi->walk(*app, [&](const Node &n, const QString &role, const QString &name) {
            if (!name.isEmpty())
                byName[name].emplace_back(role, n);
        });
    }
    std::optional<Node> find(const QString &name, const QString &role = QString()) const
    {
        const auto it = byName.find(name);
        if (it != byName.end())
            for (const auto &[r, n] : it->second)
                if (role.isEmpty() || r == role)
                    return n;
        return std::nullopt;
    }
    // Looks until the node shows (a window opening, a menu popping up).
    std::optional<Node> await(const QString &name, const QString &role = QString())
    {
        std::optional<Node> found;
        waitFor([&] {
            look();
            found = find(name, role);
            return found.has_value();
        });
        return found;
    }
    // The node of that name (and role) in window's subtree.
    std::optional<Node> findIn(const Node &window, const QString &name, const QString &role) const
    {
        std::optional<Node> found;
        atspi->walk(window, [&](const Node &n, const QString &r, const QString &nm) {
            if (!found && nm == name && r == role)
                found = n;
        });
        return found;
    }
    // The top-level window (a child of the application) whose subtree holds n.
    std::optional<Node> windowOf(const Node &n) const
    {
        for (const Node &window : atspi->children(*app)) {
            bool holds = window == n;
            atspi->walk(window, [&](const Node &c, const QString &, const QString &) { holds = holds || c == n; });
            if (holds)
                return window;
        }
        return std::nullopt;
    }
    // Every acting control under root that neither has a name nor a label,
    // as "role at path".
    QStringList unnamed(const Node &root) const
    {
        QStringList out;
        atspi->walk(root, [&](const Node &n, const QString &role, const QString &name) {
            if (kActing.contains(role) && name.trimmed().isEmpty() && !atspi->labelled(n))
                out << role + QStringLiteral(" at ") + n.path;
        });
        return out;
    }
    // Presses the button until the dialog titled so has gone from the screen
    // (a press that comes while the dialog still opens is lost); false when
    // it stays.
    bool closeWith(const QString &title, const Node &button, const Node &dialog) const
    {
        // On the bus before it is on the screen: first it shows. Gone, it
        // is off the screen and no longer shown on the bus alike.
        return waitFor([&] { return x.windowsTitled(title) == 1; }) && waitFor([&] {
                   atspi->press(button);
                   return x.windowsTitled(title) == 0 && !atspi->hasState(dialog, kStateShowing);
               });
    }
    // Sends keys to the window titled so (xdotool of the test packages).
    bool keys(const QString &title, const QString &keys) const
    {
        QProcess send;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", x.display());
        send.setProcessEnvironment(env);
        send.start("xdotool", {"search", "--onlyvisible", "--name", u'^' + title + u'$', "windowfocus", "--sync", "key", keys});
        return send.waitForFinished(10000) && send.exitCode() == 0;
    }
};

TEST(AtSpi, EveryActingControlOfEveryWindowIsNamedAndThePictureButtonsPress)
{
    if (const char *why = Program::missing())
        GTEST_SKIP() << why;
    Program p;
    ASSERT_TRUE(p.copy.ok());
    // WinAMP and Unreal Player where the Options put them, WinAMP chosen; a
    // saved playlist of one song open.
    const QString winamp = p.copy.folder() + "players/winamp";
    const QString unreal = p.copy.folder() + "players/unreal";
    QDir().mkpath(p.copy.folder() + "players");
    ASSERT_TRUE(QFile::copy(QStandardPaths::findExecutable("sleep"), winamp));
    ASSERT_TRUE(QFile::copy(QStandardPaths::findExecutable("sleep"), unreal));
    const QString song = p.copy.folder() + "music/01 Harbour Lights.mp3";
    ASSERT_TRUE(p.copy.write("music/01 Harbour Lights.mp3", QByteArray(4096, '\0')));
    ASSERT_TRUE(p.copy.write("Playlists/Evening.m3u", song.toUtf8() + "\r\n"));
    ASSERT_TRUE(p.copy.write("tarvo.ini", "[Settings]\r\nWinAMP=" + winamp.toUtf8() + "\r\nUnreal Player=" +
                                              unreal.toUtf8() + "\r\nSelectedPlayer=0\r\nPlaylistMode=0\r\n" +
                                              "playlist_name=Evening\r\n"));
    const QString started = p.start();
    ASSERT_TRUE(started.isEmpty()) << started.toStdString();
    AtSpi &atspi = *p.atspi;

    // ---- the main window
    const struct {
        const char *name;
        const char *role;
    } expected[] = {
        {"Play", "push button"},          {"Stop", "push button"},        {"Randomize", "push button"},
        {"Sort Ascending", "push button"}, {"Sort Descending", "push button"}, {"Options", "push button"},
        {"Commands", "push button"},      {"My Computer", "push button"}, {"My Playlists", "push button"},
        {"My Media CDs", "push button"},  {"Minimise", "push button"},    {"Exit", "push button"},
        {"About Tarvo", "push button"},   {"Volume", "slider"},           {"Search", "text"},
        {"Virtual Playlist", "table"},    {"Pages", ""},
    };
    for (const auto &e : expected) {
        if (QLatin1String(e.name) != QLatin1String("Pages")) // the Options dialog's, below
            EXPECT_TRUE(p.find(e.name, e.role)) << e.name << " as " << e.role;
    }
    const std::optional<Node> main = p.windowOf(*p.find("Play", "push button"));
    ASSERT_TRUE(main);
    EXPECT_EQ(p.unnamed(*main), QStringList());

    // The chosen player is the checked label.
    std::optional<Node> winampLabel = p.find("WinAMP"), unrealLabel = p.find("Unreal Player");
    ASSERT_TRUE(winampLabel && unrealLabel);
    EXPECT_TRUE(atspi.checked(*winampLabel));
    EXPECT_FALSE(atspi.checked(*unrealLabel));
    atspi.press(*unrealLabel);
    EXPECT_TRUE(waitFor([&] { return atspi.checked(*unrealLabel) && !atspi.checked(*winampLabel); }, 5000));
    atspi.press(*winampLabel);
    EXPECT_TRUE(waitFor([&] { return atspi.checked(*winampLabel); }, 5000));

    // ---- Options: pressing its button opens it, and its tick boxes toggle.
    atspi.press(*p.find("Options", "push button"));
    const std::optional<Node> box = p.await("Enabled.", "check box");
    ASSERT_TRUE(box) << "no tick box of the Options dialog on the bus";
    const bool before = atspi.checked(*box);
    atspi.press(*box);
    EXPECT_TRUE(waitFor([&] { return atspi.checked(*box) != before; }, 5000));
    const std::optional<Node> options = p.windowOf(*box);
    ASSERT_TRUE(options);
    EXPECT_TRUE(p.find("Pages", "tree"));
    EXPECT_EQ(p.unnamed(*options), QStringList());
    ASSERT_TRUE(p.closeWith("Tarvo Options", *p.findIn(*options, "Cancel", "push button"), *options));

    // ---- the tag editor (F3) and the media information dialog (Ctrl+I) of
    // the song the focus is on
    if (QStandardPaths::findExecutable("xdotool").isEmpty())
        GTEST_SKIP() << "no xdotool to press the keys of the dialogs with (scripts/common.sh installs it)";
    ASSERT_TRUE(p.await("01 Harbour Lights")) << "the song is not in the playlist";
    EXPECT_TRUE(atspi.grabFocus(*p.find("01 Harbour Lights")));
    // Opened by its key, each dialog names every control; closed by its button.
    const auto everyControlNamed = [&](const char *key, const char *label, const char *title, const char *close) {
        SCOPED_TRACE(title);
        ASSERT_TRUE(p.keys("Tarvo v3.6 Plena", key));
        const std::optional<Node> shown = p.await(label, "label");
        ASSERT_TRUE(shown) << "it did not open";
        const std::optional<Node> dialog = p.windowOf(*shown);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(p.unnamed(*dialog), QStringList());
        ASSERT_TRUE(p.closeWith(title, *p.findIn(*dialog, close, "push button"), *dialog)) << "it did not close";
    };
    everyControlNamed("F3", "Comments:", "Tarvo - ID3 Tag Editor", "Exit");
    everyControlNamed("ctrl+i", "Genre", "MPEG File Info", "OK");

    // ---- the player control window, opened by its key while WinAMP runs
    p.winamp.start(winamp, {"600"});
    ASSERT_TRUE(p.winamp.waitForStarted());
    std::optional<Node> pause;
    EXPECT_TRUE(waitFor([&] {
        // The bridge takes a moment to give the player its window.
        p.keys("Tarvo v3.6 Plena", "ctrl+p");
        p.look();
        pause = p.find("Pause", "push button");
        return pause.has_value();
    })) << "the control window did not open"
         << (p.find("The player control window is for a running WinAMP, NAD or Sonique that is selected, with its "
                    "controller enabled.")
                 ? " (the key arrived, but WinAMP had no window)"
                 : " (the key did not arrive)");
    if (pause) {
        const std::optional<Node> control = p.windowOf(*pause);
        ASSERT_TRUE(control);
        for (const char *name : {"Previous", "Play", "Stop", "Next", "Close"})
            EXPECT_TRUE(p.findIn(*control, name, "push button")) << name;
        EXPECT_EQ(p.unnamed(*control), QStringList());
    }
}

// A state that cannot be saved (here a folder where tarvo.ini would be):
// Exit says so and ends once the message is answered; the session's end
// (SIGTERM) ends the program with a dialog open, the failure on standard
// error only.
TEST(AtSpi, TheProgramEndsWhenItsStateCannotBeSaved)
{
    if (const char *why = Program::missing())
        GTEST_SKIP() << why;
    Program p;
    ASSERT_TRUE(p.copy.ok());
    ASSERT_TRUE(QDir().mkpath(p.copy.folder() + "tarvo.ini"));
    const QString failure = "Unable to write to " + p.copy.folder() + "tarvo.ini";

    QString started = p.start();
    ASSERT_TRUE(started.isEmpty()) << started.toStdString();
    p.atspi->pressWithoutWaiting(*p.find("Exit", "push button"));
    const std::optional<Node> ok = p.await("OK", "push button");
    ASSERT_TRUE(ok) << "Exit showed no message";
    EXPECT_TRUE(p.find(failure, "label")) << "the message does not say what failed";
    EXPECT_TRUE(p.atspi->press(*ok));
    EXPECT_TRUE(p.endsWithin(5000)) << "Exit did not end the program";

    started = p.start();
    ASSERT_TRUE(started.isEmpty()) << started.toStdString();
    EXPECT_TRUE(p.atspi->press(*p.find("Options", "push button")));
    ASSERT_TRUE(p.await("Enabled.", "check box")) << "the Options dialog did not open";
    p.tarvo.terminate(); // SIGTERM
    EXPECT_TRUE(p.endsWithin(5000)) << "an open dialog held the end";
    EXPECT_TRUE(QString::fromLocal8Bit(p.tarvo.readAllStandardError()).contains("tarvo: " + failure));
}

} // namespace
