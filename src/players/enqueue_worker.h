#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace tarvo {

class ProcessLauncher;
class WindowBus;

// Hands the files of F8, F9, the double click and the auto playlister to
// WinAMP's or NAD's window (or starts Sonique once per file) on a thread of
// its own, one enqueue after the other, so that the window answers while a
// million names go over. The names go in batches, one connection each,
// framed by Tarvo's batch messages (message_bus.h): the window confirms how
// many names of the enqueue it holds, a batch that arrived short is sent
// again from the first name missing, once, and a window that does not
// count is trusted with what it was posted. Where the window goes, the
// enqueue ends with the number of files handed over.
class EnqueueWorker : public QObject {
    Q_OBJECT
public:
    static constexpr int kNamesPerBatch = 1000;
    static constexpr int kProgressMs = 100;

    enum class Target { Winamp, Nad, Sonique };

    // The bus is used from the worker's thread (its lookups and links only).
    EnqueueWorker(WindowBus &bus, ProcessLauncher &launcher, QObject *parent = nullptr);
    // Ends the enqueue under way after the name it is sending; the others
    // are dropped unsent and unreported.
    ~EnqueueWorker() override;

    // Queues an enqueue of the paths behind the ones before it and returns
    // its number (never 0). soniqueExecutable: the program Sonique's files
    // are started with.
    quint32 enqueue(Target target, QStringList paths, QString soniqueExecutable = QString());
    // Sends no further name of that enqueue (the player it was for left).
    void cancel(quint32 id);
    // Returns once every enqueue queued so far has ended (its signals may
    // still wait in the event queue).
    void waitUntilIdle();

    struct State;

signals:
    // Now and then while names go over: how many of the enqueue's files the
    // window holds.
    void progressed(quint32 id, qint64 handed, qint64 total);
    // The enqueue ended: every file handed over, or (handed < total) cut
    // short, because the window went, did not take them, or it was cancelled.
    void finished(quint32 id, qint64 handed, qint64 total, bool cancelled);

private:
    std::shared_ptr<State> m_state;
};

} // namespace tarvo
