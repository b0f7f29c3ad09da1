#pragma once

#include <QObject>

class QSocketNotifier;

namespace tarvo {

// SIGTERM and SIGHUP (logout, `systemctl --user stop`, a closed terminal)
// delivered on the event loop instead of ending the process at once, so
// that the program can end as its own Exit ends it. The handler only
// writes the signal's number into a pipe; the notifier reads it.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject *parent = nullptr);
    // The signals' default actions come back.
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals &) = delete;
    TerminationSignals &operator=(const TerminationSignals &) = delete;

    // False when the pipe or the handlers could not be set up (the signals
    // then keep their default action).
    bool active() const { return m_notifier != nullptr; }

    // The process ends (status 1, a line on standard error) if it has not
    // ended kEndMs after the first call, whatever holds it. A signal sets
    // this going itself, before the event loop sees it: a window thread
    // that no longer answers does not keep the program from ending.
    static void endWithinDeadline();

signals:
    void received(int signalNumber);

private:
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace tarvo
