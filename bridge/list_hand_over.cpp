/*
 * Gives a player its playlist by pushing a job that reads the list file and passes the entries on.
 * A player for which ownControlOf finds a control gets them through that object, and Rhythmbox
 * gets them as a series of rhythmbox-client commands. Both public entry points end in the same
 * job, but a Rhythmbox that was just started is first looked for on the session bus. The file is
 * read when the job runs, not when it is pushed, so it has to exist until then.
 */
#include "list_hand_over.h"

#include "command_runner.h"
#include "enqueue_commands.h"
#include "own_control.h"
#include "player_presence.h"
#include "reports.h"

#include "platform/native_path.h"

#include <QDBusConnectionInterface>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QTimer>

namespace tarvo::bridge {

namespace {

bool isRhythmbox(const QString &executable) { return QFileInfo(executable).fileName() == QLatin1String("rhythmbox"); }

} // namespace

QStringList readListEntries(const QString &list)
{
    QFile file(list);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    // A byte order mark left in place would become part of the first path.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringList entries;
    // "a\r\nb\n" splits into "a\r", "b" and "", which gives the entries a and b.
    for (QByteArray line : bytes.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.isEmpty())
            entries.append(pathFromNative(line));
    }
    return entries;
}

ListHandOver::ListHandOver(QDBusConnection bus, QObject *parent)
    : QObject(parent), m_bus(std::move(bus)), m_commands(std::make_unique<CommandQueue>([](const QString &player) {
          report({{"player", player}, {"cannot", "Play"}});
      }))
{
}

// Defined here because the header only declares CommandQueue, and unique_ptr needs the whole type
// to delete it.
ListHandOver::~ListHandOver() = default;

bool ListHandOver::takesListWhenStarted(const QString &executable) { return !isRhythmbox(executable); }

void ListHandOver::started(const QString &executable, const QString &list)
{
    if (!isRhythmbox(executable))
        return;
    // It takes a moment to come onto the bus; rhythmbox-client --no-start
    // finds nobody before.
    auto *look = new QTimer(this);
    // Shared with the lambda, which goes on using the clock after this function has returned.
    auto since = std::make_shared<QElapsedTimer>();
    since->start();
    connect(look, &QTimer::timeout, this, [this, look, since, executable, list] {
        bool there = false;
        for (const QString &name : m_bus.interface()->registeredServiceNames().value())
            there = there || isMprisNameOf(name, executable);
        // The names are looked at before the time, so a player that appears by the last look is
        // still served.
        if (!there && since->elapsed() < kWaitForPlayerMs)
            return;
        // Deleted later because the timer is still emitting the signal that runs this lambda.
        look->deleteLater();
        if (there)
            handOver(executable, list);
        else
            report({{"player", executable}, {"cannot", "Play"}});
    });
    look->start(kLookMs);
}

void ListHandOver::play(const QString &executable, const QString &list) { handOver(executable, list); }

void ListHandOver::handOver(const QString &executable, const QString &list)
{
    m_commands->push(executable, [executable, list](CommandRunner &runner) {
        const QStringList entries = readListEntries(list);
        if (const std::unique_ptr<OwnControl> own = ownControlOf(executable)) {
            if (!own->reachable() || !own->replace(list, entries))
                report({{"player", executable}, {"cannot", "Play"}});
            return true;
        }
        if (!isRhythmbox(executable))
            return true;
        const QString client = QFileInfo(executable).dir().filePath(QStringLiteral("rhythmbox-client"));
        const QString noStart = QStringLiteral("--no-start");
        // The queue of the list played before goes; the first entry plays,
        // the rest wait in the queue in order.
        bool notStarted = false;
        // Clearing comes first and also shows whether the client can be started at all.
        runner.run(client, {noStart, QStringLiteral("--clear-queue")}, &notStarted);
        if (notStarted)
            return false; // no rhythmbox-client beside it
        if (entries.isEmpty())
            return true;
        runner.run(client, {noStart, QStringLiteral("--play-uri=") + fileUrlText(QFileInfo(entries[0]).absoluteFilePath())});
        // Entry 0 is playing already. With batches of 100, 250 entries would go out as 1 to 100,
        // 101 to 200 and 201 to 249.
        for (qsizetype from = 1; from < entries.size(); from += kFilesPerCommand) {
            QStringList arguments{noStart, QStringLiteral("--enqueue")};
            for (const QString &entry : entries.mid(from, kFilesPerCommand))
                arguments.append(QFileInfo(entry).absoluteFilePath());
            runner.run(client, arguments);
        }
        return true;
    });
}

} // namespace tarvo::bridge
