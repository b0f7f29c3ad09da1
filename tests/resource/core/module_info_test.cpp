/*
 * Checks the header readers for XM and S3M modules against files built from field sets and then
 * altered or cut short. In both readers analyse returns whether the header passed its checks,
 * while the fields keep what was read up to the failure, so a false result does not mean empty
 * fields. A file that cannot be found leaves them empty. One reader object serves several files in
 * a row, so each analyse call has to replace the results of the one before.
 */
#include "media_fixtures.h"
#include "module_info.h"

#include <gtest/gtest.h>

using namespace resource;
using namespace resource::fixtures;

namespace {

TEST(XmHeader, ReadsAVersion104Module)
{
    MediaFolder folder;
    xm_info_class xm;
    const QByteArray bytes = xmFile(XmFields{});
    const std::string path = folder.write("song.xm", bytes);
    ASSERT_TRUE(xm.analyse(path.c_str()));
    EXPECT_EQ(xm.path, path);
    EXPECT_EQ(xm.fileSize, bytes.size());
    EXPECT_EQ(xm.channels(), 8);
    EXPECT_EQ(xm.instruments(), 12);
    EXPECT_EQ(xm.defaultTempo(), 6);
    EXPECT_EQ(xm.defaultBpm(), 125);
    EXPECT_EQ(xm.moduleName(), "My Module");
    EXPECT_EQ(xm.trackerName(), "FastTracker v2.00");
    // Offset 37 follows the 17-byte signature and the 20-byte name. A zero in place of the marker
    // ends even a name that fills its whole field.
    EXPECT_EQ(xm.head[37], 0) << "the marker ends the module name";
}

TEST(XmHeader, ChecksAndKeepsWhatWasRead)
{
    struct Case {
        const char *what;
        XmFields fields;
        int cut; // bytes kept, -1 all
        bool ok;
        int channels; // as read despite a failed check
    };
    // Each variable departs from a valid header in one field, so a changed result can be traced to
    // that field.
    XmFields v102, badMarker, fullName, smallHeader, hugeHeader;
    v102.version = 0x0102;
    badMarker.marker = 0x1B;
    fullName.name = QByteArray(20, 'N');
    smallHeader.headerSize = 20;
    hugeHeader.headerSize = 0xFFFFFFFF;
    // The header is read in two parts. A wrong version, a wrong marker or fewer than 60 bytes stop
    // the reading before the channel count, which stays 0. With 335 of the 336 bytes the count has
    // already arrived, so 8 is kept although the check fails.
    const Case cases[] = {
        {"version 0x0102 fails", v102, -1, false, 0},
        {"marker other than 0x1A fails", badMarker, -1, false, 0},
        {"59 bytes fail", XmFields{}, 59, false, 0},
        {"header cut short fails, its start kept", XmFields{}, 335, false, 8},
        {"exactly the header", XmFields{}, 336, true, 8},
        {"a 20-byte name runs up to the marker", fullName, -1, true, 8},
        {"a header size below 276 is taken", smallHeader, -1, true, 8},
        {"a header size of 0xFFFFFFFF is taken", hugeHeader, -1, true, 8},
    };
    MediaFolder folder;
    xm_info_class xm;
    for (const Case &c : cases) {
        QByteArray bytes = xmFile(c.fields);
        if (c.cut >= 0)
            bytes = bytes.left(c.cut);
        EXPECT_EQ(xm.analyse(folder.write("case.xm", bytes).c_str()), c.ok) << c.what;
        EXPECT_EQ(xm.channels(), c.channels) << c.what;
        // The size is that of the file on disk, whatever the checks said and whatever size the
        // header claims.
        EXPECT_EQ(xm.fileSize, bytes.size()) << c.what;
    }
    EXPECT_EQ(xm.moduleName(), "My Module");
    // The module name of a failed marker check runs on to its 20 bytes.
    xm.analyse(folder.write("case.xm", xmFile(fullName)).c_str());
    EXPECT_EQ(xm.moduleName(), std::string(20, 'N'));
    xm.analyse(folder.write("case.xm", xmFile(badMarker)).c_str());
    // The version stands behind the marker in the file, yet it is available after the marker check
    // failed, because both belong to the part read first.
    EXPECT_EQ(xm.version(), 0x0104);
}

TEST(XmHeader, StartsEmptyForAMissingFile)
{
    MediaFolder folder;
    xm_info_class xm;
    // A good file comes first, so that values left over from it would show up after the failed
    // call.
    ASSERT_TRUE(xm.analyse(folder.write("a.xm", xmFile(XmFields{})).c_str()));
    EXPECT_FALSE(xm.analyse(folder.path("gone.xm").c_str()));
    EXPECT_EQ(xm.channels(), 0);
    EXPECT_EQ(xm.fileSize, 0);
    EXPECT_EQ(xm.moduleName(), "");
    EXPECT_EQ(xm.path, "");
    EXPECT_FALSE(xm.analyse(folder.path("").c_str()));
}

TEST(S3mHeader, ChecksMarkerTypeAndSignature)
{
    struct Case {
        const char *what;
        S3mFields fields;
        int cut;
        bool ok;
        const char *type;
    };
    S3mFields zeroMarker, otherMarker, notModule, noScrm, longName;
    zeroMarker.marker = 0;
    otherMarker.marker = 0x1B;
    notModule.type = 17;
    noScrm.scrm = "SCRN";
    longName.name = QByteArray(28, 'S');
    // The marker may be 0x1A or 0, and the file type and the SCRM signature must match as well.
    // The header takes 96 bytes, so 95 fail, but the type text is still there because its byte had
    // been read. Type 17 has no text.
    const Case cases[] = {
        {"marker 0x1A", S3mFields{}, -1, true, "ST3 module"},
        {"marker 0 is accepted", zeroMarker, -1, true, "ST3 module"},
        {"another marker fails", otherMarker, -1, false, "ST3 module"},
        {"file type 17 fails", notModule, -1, false, ""},
        {"no SCRM fails", noScrm, -1, false, "ST3 module"},
        {"95 bytes fail, what came kept", S3mFields{}, 95, false, "ST3 module"},
        {"exactly 96 bytes", S3mFields{}, 96, true, "ST3 module"},
        {"a 28-byte name", longName, -1, true, "ST3 module"},
    };
    MediaFolder folder;
    s3m_info_class s3m;
    for (const Case &c : cases) {
        QByteArray bytes = s3mFile(c.fields);
        if (c.cut >= 0)
            bytes = bytes.left(c.cut);
        EXPECT_EQ(s3m.analyse(folder.write("case.s3m", bytes).c_str()), c.ok) << c.what;
        EXPECT_EQ(s3m.typeText(), c.type) << c.what;
        EXPECT_EQ(s3m.fileSize, bytes.size()) << c.what;
    }
    ASSERT_TRUE(s3m.analyse(folder.write("a.s3m", s3mFile(S3mFields{})).c_str()));
    EXPECT_EQ(s3m.songName(), "Song Name");
    EXPECT_EQ(s3m.instruments(), 31);
    EXPECT_EQ(s3m.initialSpeed(), 6);
    EXPECT_EQ(s3m.initialTempo(), 125);
    ASSERT_TRUE(s3m.analyse(folder.write("a.s3m", s3mFile(longName)).c_str()));
    // The name fills its 28 bytes without a terminating zero, so the reader has to stop at the
    // field's end by itself.
    EXPECT_EQ(s3m.songName(), std::string(28, 'S'));
    EXPECT_FALSE(s3m.analyse(folder.path("gone.s3m").c_str()));
    EXPECT_EQ(s3m.songName(), "");
    EXPECT_EQ(s3m.instruments(), 0);
}

} // namespace
