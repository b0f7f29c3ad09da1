/*
 * Answers for the process launcher in tests: detached starts go into a list, and each attached
 * start makes a record shared by the launcher and the handle it returns. A test can therefore read
 * what was written, or clear the running flag, while the handle sits with its owner or after it is
 * gone.
 */
#pragma once

#include "platform/process_launcher.h"

#include <QList>
#include <QStringList>
#include <memory>

namespace tarvo::testing {

// A launcher that only records what it was asked to start.
class RecordingLauncher : public ProcessLauncher {
public:
    struct Start {
        QString program;
        QStringList arguments;
        friend bool operator==(const Start &, const Start &) = default;
    };
    // A kept program: what it was written, and whether it still runs.
    struct Kept {
        Start start;
        QList<QByteArray> written;
        bool running = true;
        bool ended = false;
        AttachedProcess::Watch watch; // what the owner wants told
    };
    QList<Start> starts;
    QList<std::shared_ptr<Kept>> kept;
    // Programs that cannot be started (kept ones).
    QStringList missing;

    bool startDetached(const QString &program, const QStringList &arguments) override
    {
        // Recorded before the check, so a start with an empty program shows up here although the
        // caller gets false.
        starts.append({program, arguments});
        return !program.isEmpty();
    }

    std::unique_ptr<AttachedProcess> startAttached(const QString &program, const QStringList &arguments) override
    {
        // A refused start adds nothing to kept, so kept holds successful starts only.
        if (program.isEmpty() || missing.contains(program))
            return nullptr;
        auto record = std::make_shared<Kept>();
        record->start = {program, arguments};
        kept.append(record);
        return std::make_unique<Process>(record);
    }

private:
    class Process : public AttachedProcess {
    public:
        explicit Process(std::shared_ptr<Kept> record) : m_record(std::move(record)) {}
        bool isRunning() const override { return m_record->running; }
        bool write(const QByteArray &bytes) override
        {
            if (m_record->running)
                m_record->written.append(bytes);
            return m_record->running;
        }
        void end() override
        {
            m_record->running = false;
            m_record->ended = true;
            // The owner's watch is dropped, so a test has nothing left to call once the owner has
            // ended the program.
            m_record->watch = {};
        }
        void watch(Watch watch) override { m_record->watch = std::move(watch); }

    private:
        std::shared_ptr<Kept> m_record;
    };
};

} // namespace tarvo::testing
