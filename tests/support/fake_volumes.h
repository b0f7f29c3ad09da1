#pragma once

#include "platform/volumes.h"

#include <QDir>
#include <QString>
#include <QVector>
#include <atomic>
#include <mutex>
#include <optional>

namespace tarvo::testing {

// Volumes for tests: folders play drives with chosen types, labels and
// serials. While it lives it stands in for the system's volumes. The poll
// asks it from worker threads, so every call takes its lock.
class FakeVolumes : public Volumes {
public:
    struct FakeDrive {
        QString root; // ends with "/"
        DriveType type = DriveType::Fixed;
        QString label;
        std::optional<uint32_t> serial;
        bool hasDisc = true; // a CD-ROM drive without a disc has nothing mounted
        bool catalogue = false;
    };

    FakeVolumes() { replaceSystemVolumes(this); }
    ~FakeVolumes() override { replaceSystemVolumes(nullptr); }
    FakeVolumes(const FakeVolumes &) = delete;
    FakeVolumes &operator=(const FakeVolumes &) = delete;

    // Adds a drive on folder (created when missing); returns its root.
    // Optical and removable drives hold catalogue media unless told.
    QString add(const QString &folder, DriveType type, const QString &label = QString(),
                std::optional<uint32_t> serial = std::nullopt, std::optional<bool> catalogue = std::nullopt)
    {
        QString root = folder.endsWith(u'/') ? folder : folder + u'/';
        QDir().mkpath(root);
        const std::lock_guard lock(mutex);
        fakeDrives.append({root, type, label, serial, true,
                           catalogue.value_or(type == DriveType::CdRom || type == DriveType::Removable)});
        return root;
    }
    // Puts a disc with serial (and label) in the CD-ROM drive at root, or takes it out.
    void insert(const QString &root, std::optional<uint32_t> serial, const QString &label = QString())
    {
        const std::lock_guard lock(mutex);
        FakeDrive *d = find(root);
        d->hasDisc = true;
        d->serial = serial;
        d->label = label;
    }
    void eject(const QString &root)
    {
        const std::lock_guard lock(mutex);
        find(root)->hasDisc = false;
    }
    // Takes a drive away altogether, as a stick pulled out.
    void remove(const QString &root)
    {
        const std::lock_guard lock(mutex);
        fakeDrives.removeIf([&](const FakeDrive &d) { return d.root == root; });
    }

    QVector<Drive> drives() override
    {
        const std::lock_guard lock(mutex);
        ++driveQueries;
        QVector<Drive> out;
        for (const FakeDrive &d : fakeDrives)
            if (d.hasDisc)
                out.append({d.root, d.type, d.catalogue});
        return out;
    }
    QVector<Drive> catalogueDrives() override
    {
        const std::lock_guard lock(mutex);
        ++driveQueries;
        QVector<Drive> out;
        for (const FakeDrive &d : fakeDrives)
            if (d.catalogue && (d.hasDisc || d.type == DriveType::CdRom))
                out.append({d.hasDisc ? d.root : QString(), d.type, true});
        return out;
    }
    QString label(const QString &root) override
    {
        const std::lock_guard lock(mutex);
        const FakeDrive *d = find(root);
        return d && d->hasDisc ? d->label : QString();
    }
    std::optional<uint32_t> serial(const QString &root) override
    {
        const std::lock_guard lock(mutex);
        ++serialQueries;
        const FakeDrive *d = find(root);
        return d && d->hasDisc ? d->serial : std::nullopt;
    }

    std::recursive_mutex mutex;
    QVector<FakeDrive> fakeDrives;
    std::atomic<int> driveQueries = 0;
    std::atomic<int> serialQueries = 0;

private:
    FakeDrive *find(const QString &root)
    {
        for (FakeDrive &d : fakeDrives)
            if (d.root == root)
                return &d;
        return nullptr;
    }
};

} // namespace tarvo::testing
