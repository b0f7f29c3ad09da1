/*
 * Starts other programs through QProcess, either detached or kept under an object that ends them.
 * An attached program gets its messages through write, and end, which the destructor also calls,
 * shuts it down in steps.
 */
#include "platform/process_launcher.h"

#include <QProcess>

namespace tarvo {

namespace {

constexpr int kStartWaitMs = 5000;
constexpr int kEndWaitMs = 2000;

class QtAttachedProcess : public AttachedProcess {
public:
    QtAttachedProcess()
    {
        // The output is discarded, so nobody has to read it; error messages go to this program's
        // own error stream.
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    }
    ~QtAttachedProcess() override { end(); }

    bool start(const QString &program, const QStringList &arguments)
    {
        m_process.start(program, arguments);
        return m_process.waitForStarted(kStartWaitMs);
    }
    bool isRunning() const override { return m_process.state() == QProcess::Running; }
    bool write(const QByteArray &bytes) override
    {
        if (!isRunning() || m_process.write(bytes) != bytes.size())
            return false;
        // Blocks for up to two seconds until data has been handed to the pipe, so no event loop is
        // needed.
        return m_process.waitForBytesWritten(kEndWaitMs);
    }
    void end() override
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        // Each step gets two seconds: end of input, then terminate, then kill. A stubborn program
        // can therefore hold the caller for about six seconds.
        m_process.closeWriteChannel();
        if (m_process.waitForFinished(kEndWaitMs))
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(kEndWaitMs)) {
            m_process.kill();
            m_process.waitForFinished(kEndWaitMs);
        }
    }

private:
    QProcess m_process;
};

} // namespace

bool QtProcessLauncher::startDetached(const QString &program, const QStringList &arguments)
{
    if (program.isEmpty())
        return false;
    return QProcess::startDetached(program, arguments);
}

std::unique_ptr<AttachedProcess> QtProcessLauncher::startAttached(const QString &program,
                                                                  const QStringList &arguments)
{
    if (program.isEmpty())
        return nullptr;
    auto process = std::make_unique<QtAttachedProcess>();
    if (!process->start(program, arguments))
        return nullptr;
    return process;
}

} // namespace tarvo
