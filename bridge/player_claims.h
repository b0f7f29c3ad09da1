#pragma once

#include "platform/process_identity.h"

#include <QHash>
#include <QString>

namespace tarvo::bridge {

// Which Tarvo window drives which running player, so that two windows of
// one user never drive one player: a claim is a file per player process
// ("<pid>-<start>") in the user's claims folder, locked by the bridge of
// the window that drives it for as long as that bridge runs, and naming
// that window's bus folder. A bridge that ends, however it ends, lets go
// of its claims; a claim of a process that has ended is no one's.
class PlayerClaims {
public:
    enum class Owner { Mine, Other, Free };

    explicit PlayerClaims(QString busFolder, QString folder = QString());
    ~PlayerClaims();
    PlayerClaims(const PlayerClaims &) = delete;
    PlayerClaims &operator=(const PlayerClaims &) = delete;

    Owner ownerOf(const ProcessIdentity &player);
    // Whether the bridge of another window runs (each holds a claim on
    // itself while it does): only then may a new player be another's.
    bool othersRun();
    // Makes the player this window's unless another window has it; true
    // when it is this window's now.
    bool claim(const ProcessIdentity &player);
    // Lets go of every claim but those of the players given.
    void keepOnly(const QList<ProcessIdentity> &players);

private:
    QString fileOf(const ProcessIdentity &player) const;
    // The claim file opened and locked by us, or -1 (EWOULDBLOCK: another
    // holds it).
    int lockFile(const QString &path, bool create);

    QString m_busFolder;
    QString m_folder;
    QHash<QString, int> m_held; // file -> descriptor holding its lock
    QString m_self;             // this bridge's own claim
};

} // namespace tarvo::bridge
