#include "dispatch.h"

#include <cctype>
#include <cstring>

namespace resource {

std::string upperExtension(const char *path)
{
    if (!path)
        return {};
    const char *name = std::strrchr(path, '/');
    name = name ? name + 1 : path;
    const char *dot = std::strrchr(name, '.');
    if (!dot)
        return {};
    std::string ext(dot);
    for (char &c : ext)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return ext;
}

int mediaDuration(const char *path)
{
    // The analysers answer here once they exist; every type reads 0 until then.
    (void)upperExtension(path);
    return 0;
}

void showMediaInfo(const char *) {}

} // namespace resource
