#pragma once

// A table of files and the lengths the plug-in must give them, each file
// named so that its extension picks the reader.
#include "dispatch.h"
#include "media_fixtures.h"

#include <QByteArray>
#include <gtest/gtest.h>
#include <vector>

namespace resource::fixtures {

struct LengthCase {
    const char *name;
    QByteArray bytes;
    int seconds;
};

inline void expectLengths(const std::vector<LengthCase> &cases)
{
    MediaFolder folder;
    for (const LengthCase &c : cases)
        EXPECT_EQ(mediaDuration(folder.write(c.name, c.bytes).c_str()), c.seconds) << c.name;
}

} // namespace resource::fixtures
