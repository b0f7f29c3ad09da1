#pragma once

#include "platform/errors.h"

#include <QString>
#include <functional>

namespace tarvo::testing {

// The message of the error that command raises to end itself; empty when it
// runs to its end.
inline QString raisedError(const std::function<void()> &command)
{
    try {
        command();
    } catch (const TarvoError &e) {
        return e.message();
    }
    return QString();
}

} // namespace tarvo::testing
