#pragma once

#include <QByteArray>
#include <QString>

namespace tarvo {

// Replaces the whole file at path with data: written to a temporary file
// beside it and renamed over it, so readers never see a half-written file and
// a failure leaves the previous content. Returns false (with a reason in
// *error when given) on failure.
bool writeFileAtomically(const QString &path, const QByteArray &data, QString *error = nullptr);

} // namespace tarvo
