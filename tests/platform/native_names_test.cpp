// Names that are not UTF-8 on a real file system: every platform facility
// that takes or gives a path finds the file under its own bytes.
#include "platform/file_existence.h"
#include "platform/file_exists.h"
#include "platform/file_walker.h"
#include "platform/lossy_path.h"
#include "platform/native_file.h"
#include "platform/native_path.h"

#include "native_names.h"
#include "test_folder.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace tarvo;
using namespace tarvo::testing;

namespace {

TEST(NativeNames, WalkListingAndExistenceKeepTheBytes)
{
    TestFolder folder;
    const QString latin1 = makeNativeFile(folder.path(), "M\xfasica/" + kLatin1Name);
    TARVO_SKIP_WITHOUT_NATIVE_NAMES(latin1);
    const QString unreadable = makeNativeFile(folder.path(), "M\xfasica/" + kUnreadableName);
    const QString plain = makeNativeFile(folder.path(), "M\xfasica/sub/plain.mp3");
    QStringList expected = {latin1, unreadable, plain};
    expected.sort();

    QStringList walked;
    walkFiles(folder.path(), WalkOptions{true}, [&](const QString &p) {
        walked << p;
        return true;
    });
    walked.sort();
    EXPECT_EQ(walked, expected);
    EXPECT_EQ(nativePath(latin1), QFile::encodeName(folder.path()) + "M\xfasica/caf\xe9.mp3");

    const QString musica = pathFromNative(QFile::encodeName(folder.path()) + "M\xfasica/");
    QStringList listed;
    for (const FolderEntry &entry : listFolderEntries(musica))
        listed << musica + entry.name + (entry.isFolder ? "/" : "");
    listed.sort();
    QStringList entries = {latin1, unreadable, musica + "sub/"};
    entries.sort();
    EXPECT_EQ(listed, entries);

    // One by one, and a batch that reads the folder once, agree.
    QStringList asked = expected;
    for (int i = 0; i < 10; ++i)
        asked << musica + QStringLiteral("missing%1.mp3").arg(i);
    const FileExistenceBatch batch(asked);
    for (qsizetype i = 0; i < asked.size(); ++i) {
        const QString &p = asked[i];
        EXPECT_EQ(batch.existsAt(i), fileExists(p)) << readablePath(p).toStdString();
        EXPECT_EQ(fileExists(p), expected.contains(p));
    }
    EXPECT_TRUE(folderExists(musica));
    EXPECT_FALSE(folderExists(latin1));
}

TEST(NativeNames, ReadCopyAndResolveFilesUnderTheirBytes)
{
    TestFolder folder;
    const QString source = makeNativeFile(folder.path(), kLatin1Name, "content");
    TARVO_SKIP_WITHOUT_NATIVE_NAMES(source);
    EXPECT_EQ(tarvo::readWholeFile(source), QByteArray("content"));
    EXPECT_EQ(canonicalPath(source), canonicalPath(folder.path()) + "/" + pathFromNative(kLatin1Name));

    const QString copy = pathFromNative(nativePath(folder.path()) + "\xe8t\xe9.mp3");
    EXPECT_TRUE(copyFileNoReplace(source, copy));
    EXPECT_EQ(readNativeFile(copy), QByteArray("content"));
    EXPECT_FALSE(copyFileNoReplace(source, copy)); // never over an existing file
    EXPECT_FALSE(copyFileNoReplace(folder.path() + "missing.mp3", folder.path() + "new.mp3"));
    EXPECT_FALSE(fileExists(folder.path() + "new.mp3"));
}

// What Qt's own file dialog gives for such a name, and how it is found again.
TEST(NativeNames, LossyNamesFromDialogsAndDropsAreFoundAgain)
{
    TestFolder folder;
    const QString file = makeNativeFile(folder.path(), "\xc9t\xe9/" + kLatin1Name);
    TARVO_SKIP_WITHOUT_NATIVE_NAMES(file);
    const QString dir = file.left(file.lastIndexOf(u'/') + 1);
    const QString lossy = QFile::decodeName(nativePath(file));
    ASSERT_TRUE(lossy.contains(QChar(0xFFFD)));
    EXPECT_FALSE(fileExists(lossy)); // the text a dialog gives names nothing
    EXPECT_EQ(resolveLossyPath(lossy), file);

    // A name that really holds U+FFFD is what it says.
    const QString real = makeNativeFile(folder.path(), "real \xef\xbf\xbd.mp3");
    EXPECT_EQ(resolveLossyPath(real), real);
    // A missing file stays as given; a plain path is not looked at.
    const QString missing = folder.path() + QStringLiteral("gone \uFFFD.mp3");
    EXPECT_EQ(resolveLossyPath(missing), missing);
    EXPECT_EQ(resolveLossyPath("/no/such/plain.mp3"), QStringLiteral("/no/such/plain.mp3"));

    // Two names that read alike cannot be told apart.
    makeNativeFile(dir, "caf\xe8.mp3");
    EXPECT_EQ(resolveLossyPath(lossy), std::nullopt);
}

} // namespace
