// tarvo-fake-mpris-player: a player on the D-Bus session bus, for tests.
//
//   tarvo-fake-mpris-player --name NAME [--tracklist | --read-only-tracklist]
//                           [--frozen-tracks] [--tracks-window N] [--tracks N] [--playing]
//
// owns org.mpris.MediaPlayer2.NAME and serves /org/mpris/MediaPlayer2 with
// the MPRIS 2 root and Player interfaces, and TrackList when asked (its
// CanEditTracks false with --read-only-tracklist). Its list starts with N
// tracks (--tracks). Tracks shows the list as it was at the start, as VLC
// does, with --frozen-tracks, and only its first N entries with
// --tracks-window N; AddTrack always puts a track where it is asked to
// (after VLC's ".../TrackList/Append": at the end).
// --playing starts it playing. Prints "ready" once it
// owns the name. What it was asked is told by org.tarvo.FakePlayer on the
// same object: Calls() (one text per call, in order), TrackUris(),
// TrackCount() and Clear().
#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QStringList>
#include <QVariantMap>

#include <cstdio>
#include <optional>

namespace {

class FakePlayer : public QObject {
    Q_OBJECT
public:
    QStringList calls;
    QString status = QStringLiteral("Stopped");
    QList<QDBusObjectPath> ids;
    QStringList uris;
    int made = 0;
    bool editable = true;
    std::optional<QList<QDBusObjectPath>> frozen; // what Tracks shows with --frozen-tracks
    qsizetype window = -1;                        // --tracks-window

    QDBusObjectPath add(const QString &uri, qsizetype at)
    {
        const QDBusObjectPath id(QStringLiteral("/org/tarvo/track/%1").arg(++made));
        ids.insert(at, id);
        uris.insert(at, uri);
        return id;
    }

    void call(const QString &what) { calls.append(what); }
};

// Q_CLASSINFO sets the interface name; without it Qt would derive one from the class name. Raise
// and Quit do nothing and leave no entry in calls.
class RootAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ no)
    Q_PROPERTY(bool CanRaise READ no)
    Q_PROPERTY(bool HasTrackList READ hasTrackList)
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QStringList SupportedUriSchemes READ schemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ mimeTypes)
public:
    // Pass the same flag that decides whether a TrackListAdaptor is created, or HasTrackList would
    // contradict the interfaces on the object.
    RootAdaptor(FakePlayer *p, bool trackList) : QDBusAbstractAdaptor(p), m_trackList(trackList) {}
    bool no() const { return false; }
    bool hasTrackList() const { return m_trackList; }
    QString identity() const { return QStringLiteral("Fake Player"); }
    QStringList schemes() const { return {QStringLiteral("file")}; }
    QStringList mimeTypes() const { return {QStringLiteral("audio/mpeg")}; }
public slots:
    void Raise() {}
    void Quit() {}

private:
    bool m_trackList;
};

class PlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(bool CanControl READ yes)
    Q_PROPERTY(bool CanPlay READ yes)
    Q_PROPERTY(bool CanPause READ yes)
    Q_PROPERTY(bool CanGoNext READ yes)
    Q_PROPERTY(bool CanGoPrevious READ yes)
public:
    explicit PlayerAdaptor(FakePlayer *p) : QDBusAbstractAdaptor(p), m_p(p) {}
    QString playbackStatus() const { return m_p->status; }
    bool yes() const { return true; }
public slots:
    void Play() { set("Play", "Playing"); }
    void Pause() { set("Pause", "Paused"); }
    // Reads status before set() changes it: Playing becomes Paused, while Paused and Stopped both
    // become Playing. The entry in calls is "PlayPause" whichever way it went.
    void PlayPause() { set("PlayPause", m_p->status == "Playing" ? "Paused" : "Playing"); }
    void Stop() { set("Stop", "Stopped"); }
    // Next, Previous, OpenUri and Seek are recorded without touching status, so a stopped player
    // still reports Stopped after OpenUri.
    void Next() { m_p->call(QStringLiteral("Next")); }
    void Previous() { m_p->call(QStringLiteral("Previous")); }
    void OpenUri(const QString &uri) { m_p->call(QStringLiteral("OpenUri ") + uri); }
    // The offset is dropped: a test can count seeks but not tell how far they went.
    void Seek(qlonglong) { m_p->call(QStringLiteral("Seek")); }

private:
    void set(const char *call, const char *status)
    {
        m_p->call(QString::fromLatin1(call));
        m_p->status = QString::fromLatin1(status);
    }
    FakePlayer *m_p;
};

class TrackListAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.TrackList")
    Q_PROPERTY(QList<QDBusObjectPath> Tracks READ tracks)
    Q_PROPERTY(bool CanEditTracks READ canEditTracks)
public:
    explicit TrackListAdaptor(FakePlayer *p) : QDBusAbstractAdaptor(p), m_p(p) {}
    QList<QDBusObjectPath> tracks() const
    {
        const QList<QDBusObjectPath> shown = m_p->frozen ? *m_p->frozen : m_p->ids;
        return m_p->window >= 0 ? shown.mid(0, m_p->window) : shown;
    }
    bool canEditTracks() const { return m_p->editable; }
public slots:
    void AddTrack(const QString &uri, const QDBusObjectPath &after, bool)
    {
        m_p->call(QStringLiteral("AddTrack ") + uri);
        if (!m_p->editable)
            return;
        // NoTrack (or an unknown track) puts it first, as the interface says;
        // VLC's own Append path at the end.
        if (after.path() == QLatin1String("/org/mpris/MediaPlayer2/TrackList/Append"))
            m_p->add(uri, m_p->ids.size());
        else
            m_p->add(uri, m_p->ids.indexOf(after) + 1);
    }
    void RemoveTrack(const QDBusObjectPath &) { m_p->call(QStringLiteral("RemoveTrack")); }
    void GoTo(const QDBusObjectPath &) { m_p->call(QStringLiteral("GoTo")); }

private:
    FakePlayer *m_p;
};

class TestAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.tarvo.FakePlayer")
public:
    explicit TestAdaptor(FakePlayer *p) : QDBusAbstractAdaptor(p), m_p(p) {}
public slots:
    QStringList Calls() { return m_p->calls; }
    QStringList TrackUris() { return m_p->uris; }
    int TrackCount() { return int(m_p->uris.size()); }
    // Empties the record and the track list together; status and editable keep their values.
    void Clear()
    {
        m_p->calls.clear();
        m_p->ids.clear();
        m_p->uris.clear();
    }

private:
    FakePlayer *m_p;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qDBusRegisterMetaType<QList<QDBusObjectPath>>();
    QString name;
    bool trackList = false;
    bool frozen = false;
    int preload = 0;
    FakePlayer player;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--name") && i + 1 < args.size())
            name = args[++i];
        else if (args[i] == QLatin1String("--tracklist"))
            trackList = true;
        else if (args[i] == QLatin1String("--read-only-tracklist"))
            trackList = true, player.editable = false;
        else if (args[i] == QLatin1String("--frozen-tracks"))
            frozen = true;
        else if (args[i] == QLatin1String("--tracks-window") && i + 1 < args.size())
            player.window = args[++i].toInt();
        else if (args[i] == QLatin1String("--tracks") && i + 1 < args.size())
            preload = args[++i].toInt();
        else if (args[i] == QLatin1String("--playing"))
            player.status = QStringLiteral("Playing");
    }
    for (int i = 0; i < preload; ++i)
        player.add(QStringLiteral("file:///loaded/%1.mp3").arg(i), i);
    if (frozen)
        player.frozen = player.ids;
    new RootAdaptor(&player, trackList);
    new PlayerAdaptor(&player);
    if (trackList)
        new TrackListAdaptor(&player);
    new TestAdaptor(&player);

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (name.isEmpty() || !bus.isConnected() ||
        !bus.registerObject(QStringLiteral("/org/mpris/MediaPlayer2"), &player,
                            QDBusConnection::ExportAdaptors) ||
        !bus.registerService(QStringLiteral("org.mpris.MediaPlayer2.") + name)) {
        std::fprintf(stderr, "tarvo-fake-mpris-player: cannot take the name %s\n", qPrintable(name));
        return 2;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}

#include "fake_mpris_player.moc"
