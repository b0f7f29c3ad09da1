#pragma once

#include "platform/process_launcher.h"

#include <QList>
#include <QStringList>

namespace tarvo::testing {

// A launcher that only records what it was asked to start.
class RecordingLauncher : public ProcessLauncher {
public:
    struct Start {
        QString program;
        QStringList arguments;
        friend bool operator==(const Start &, const Start &) = default;
    };
    QList<Start> starts;

    bool startDetached(const QString &program, const QStringList &arguments) override
    {
        starts.append({program, arguments});
        return !program.isEmpty();
    }
};

} // namespace tarvo::testing
