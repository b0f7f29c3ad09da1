#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace tarvo {

// What "Add New Media CD" found on a medium. A catalogue is made only of a
// whole medium: a walk that met a folder it could not list, a read error,
// or a medium that went away (pulled, unmounted, its FUSE daemon gone)
// stops and says so.
struct MediumWalk {
    enum class Outcome { Complete, Vanished, Unlistable, ReadError };
    Outcome outcome = Outcome::Complete;
    QStringList files; // of the enabled types, in the walk's order
    QString where;     // the folder or file at fault
    int error = 0;     // errno

    bool complete() const { return outcome == Outcome::Complete; }
};

// Walks the medium mounted at root (ending with "/") for the files whose
// types are enabled. No user interface: a worker may run it.
MediumWalk walkMedium(const QString &root, const QStringList &enabledTypes);

// What the user is told of a walk that did not complete: what happened, that
// nothing was saved, and how many files had been found.
QString mediumWalkMessage(const MediumWalk &walk);

// While one lives, probe runs with the number of files found after each one
// the walk finds (tests pull the medium there).
class MediumWalkProbeForTesting {
public:
    explicit MediumWalkProbeForTesting(std::function<void(int filesFound)> probe);
    ~MediumWalkProbeForTesting();
    MediumWalkProbeForTesting(const MediumWalkProbeForTesting &) = delete;
    MediumWalkProbeForTesting &operator=(const MediumWalkProbeForTesting &) = delete;
};

} // namespace tarvo
