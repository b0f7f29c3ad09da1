#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace tarvo::testing {

// Runs check as an unprivileged user: in a child process that gives up
// root (which reads every folder whatever its mode) when this one is root,
// here otherwise. The child's answer is check's; nullopt with why set when
// no child could be run as another user.
std::optional<bool> runUnprivileged(const std::function<bool()> &check, QString *why);

} // namespace tarvo::testing
