#pragma once

#include <QString>
#include <stdexcept>

namespace tarvo {

// A platform failure (a file that cannot be opened or written). It ends the
// running command; the application's error report shows its message.
class TarvoError : public std::runtime_error {
public:
    explicit TarvoError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

} // namespace tarvo
