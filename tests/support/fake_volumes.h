#pragma once

#include "platform/volumes.h"

#include <QDir>
#include <QString>
#include <QVector>
#include <optional>

namespace tarvo::testing {

// Volumes for tests: folders play drives with chosen types, labels and
// serials. While it lives it stands in for the system's volumes.
class FakeVolumes : public Volumes {
public:
    struct FakeDrive {
        QString root; // ends with "/"
        DriveType type = DriveType::Fixed;
        QString label;
        std::optional<uint32_t> serial;
        bool hasDisc = true; // a CD-ROM drive without a disc has nothing mounted
    };

    FakeVolumes() { replaceSystemVolumes(this); }
    ~FakeVolumes() override { replaceSystemVolumes(nullptr); }
    FakeVolumes(const FakeVolumes &) = delete;
    FakeVolumes &operator=(const FakeVolumes &) = delete;

    // Adds a drive on folder (created when missing); returns its root.
    QString add(const QString &folder, DriveType type, const QString &label = QString(),
                std::optional<uint32_t> serial = std::nullopt)
    {
        QString root = folder.endsWith(u'/') ? folder : folder + u'/';
        QDir().mkpath(root);
        fakeDrives.append({root, type, label, serial, true});
        return root;
    }
    FakeDrive *find(const QString &root)
    {
        for (FakeDrive &d : fakeDrives)
            if (d.root == root)
                return &d;
        return nullptr;
    }
    // Puts a disc with serial (and label) in the CD-ROM drive at root, or takes it out.
    void insert(const QString &root, std::optional<uint32_t> serial, const QString &label = QString())
    {
        FakeDrive *d = find(root);
        d->hasDisc = true;
        d->serial = serial;
        d->label = label;
    }
    void eject(const QString &root) { find(root)->hasDisc = false; }

    QVector<Drive> drives() override
    {
        ++driveQueries;
        QVector<Drive> out;
        for (const FakeDrive &d : fakeDrives)
            if (d.hasDisc)
                out.append({d.root, d.type});
        return out;
    }
    QVector<Drive> cdromDrives() override
    {
        ++driveQueries;
        QVector<Drive> out;
        for (const FakeDrive &d : fakeDrives)
            if (d.type == DriveType::CdRom)
                out.append({d.hasDisc ? d.root : QString(), DriveType::CdRom});
        return out;
    }
    QString label(const QString &root) override
    {
        const FakeDrive *d = find(root);
        return d && d->hasDisc ? d->label : QString();
    }
    std::optional<uint32_t> serial(const QString &root) override
    {
        ++serialQueries;
        const FakeDrive *d = find(root);
        return d && d->hasDisc ? d->serial : std::nullopt;
    }

    QVector<FakeDrive> fakeDrives;
    int driveQueries = 0;
    int serialQueries = 0;
};

} // namespace tarvo::testing
