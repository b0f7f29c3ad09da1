/*
 * Calls the check directly, or for root in a forked child whose exit status brings the answer
 * back: 0 for true, 1 for false, 3 when root could not be given up.
 */
#include "unprivileged.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tarvo::testing {

std::optional<bool> runUnprivileged(const std::function<bool()> &check, QString *why)
{
    if (::geteuid() != 0)
        return check();
    const pid_t child = ::fork();
    if (child < 0) {
        *why = QStringLiteral("fork failed");
        return std::nullopt;
    }
    if (child == 0) {
        // nobody / nogroup
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
        ::_exit(check() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal has no exit status, so it gives no answer either.
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) {
        *why = QStringLiteral("the child could not run as the user nobody");
        return std::nullopt;
    }
    return WEXITSTATUS(status) == 0;
}

} // namespace tarvo::testing
