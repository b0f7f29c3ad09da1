/*
 * Checks how a file's path becomes the name shown for it. Two tables of cases, worked examples and
 * edge cases, run through one parameterized test that calls displayName with the case's rules. A
 * separate test adds the list of extensions hidden by name, which typesHiddenByName derives from
 * the shipped types, and the last one calls the three-letter extension rule directly.
 */
#include "core/display_name.h"
#include "shipped_types.h"

#include <gtest/gtest.h>

using tarvo::DisplayNameRules;
using tarvo::displayName;

namespace {

struct Case {
    const char *path;
    const char *expected;
    // Left out, it means the rules' defaults; a case names a rule only to switch it off.
    DisplayNameRules rules = {};
};

// Takes a pointer to the member, so one helper can switch off whichever rule a case names and
// leave the others at their defaults.
DisplayNameRules without(bool DisplayNameRules::*rule)
{
    DisplayNameRules r;
    r.*rule = false;
    return r;
}

class DisplayName : public ::testing::TestWithParam<Case> {};

TEST_P(DisplayName, FollowsTheRulesInOrder)
{
    const Case &c = GetParam();
    EXPECT_EQ(displayName(QString::fromUtf8(c.path), c.rules), QString::fromUtf8(c.expected)) << c.path;
}

INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, DisplayName,
    ::testing::Values(
        Case{"/Music/My_Song.mp3", "My Song"},
        Case{"/Music/Artist.-.Title%20(Live).mp3", "Artist - Title Live"},
        Case{"/Music/Track[01].wav", "Track01"},
        Case{"/Music/song.mpeg", "song.mpeg"},
        Case{"/Music/a.mp3", "a"},
        Case{"/Music/My_Song.mp3", "My Song.mp3", without(&DisplayNameRules::hideExtension)},
        Case{"/Music/My_Song.mp3", "My_Song", without(&DisplayNameRules::underscoreWithSpace)},
        Case{"/Music/R.E.M._Radio.ram", "R.E.M. Radio", without(&DisplayNameRules::dotWithSpace)}));

// The order of the rules shows here. "[].mp3" loses its brackets first, and the four characters
// left are too few to cut. In "x.y.z" the last dot is spared, giving "x y.z"; "a_b.c.mp3" becomes
// "a b c.mp3" and only then loses its extension.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, DisplayName,
    ::testing::Values(
        Case{"/Music/README", "README"},
        Case{"/Music/.mp3", ".mp3"},
        Case{"/Music/song(1).mp3", "song1"},
        Case{"/Music/a_b.c.mp3", "a b c"},
        Case{"/Music/x.y.z", "x y.z"},
        Case{"/Music/", ""},
        Case{"plain.mp3", "plain"},
        Case{"/Music/back\\slash.mp3", "back\\slash"}, // a backslash is an ordinary letter here
        Case{"/Music/a%2520b.mp3", "a%2520b"},        // only "%20" itself
        Case{"/Music/x%20.mp3", "x "},                  // nothing is trimmed
        Case{"/Music/song.MP3", "song"},
        Case{"/Music/[].mp3", ".mp3"},                 // four characters are not cut
        Case{"/Music/ab.mp3", "ab", without(&DisplayNameRules::dotWithSpace)},
        Case{"/Music/a.b.mp3", "a.b", without(&DisplayNameRules::dotWithSpace)},
        Case{"/Music/(x).mp3", "(x)", without(&DisplayNameRules::removeBrackets)},
        Case{"/Music/a%20b.mp3", "a%20b", without(&DisplayNameRules::percent20WithSpace)}));

// The resource plug-in's table as it ships: the seventeen first types, then
// today's containers, whose extensions are hidden by name.
const QStringList kShippedTypes = tarvo::testing::shippedFileTypeList();

TEST(DisplayNameOfAddedTypes, HidesTheirExtensionsByName)
{
    // OGG is not in this list, so "song.ogg" below is shortened by the three-letter rule;
    // "song.Opus" shows that the match by name ignores case.
    const QStringList hidden = tarvo::typesHiddenByName(kShippedTypes);
    EXPECT_EQ(hidden, QStringList({"FLAC", "OPUS", "WV", "AIFF", "WEBM", "AIFC", "TS", "M2TS"}));
    const Case cases[] = {
        {"/Music/My_Song.flac", "My Song"},
        {"/Music/song.Opus", "song"},
        {"/Music/a.b.wv", "a b"},
        {"/Music/Take.aiff", "Take"},
        {"/Music/song.ogg", "song"},
        {"/Video/Clip.WebM", "Clip"},
        {"/Video/rec.ts", "rec"},
        {"/Video/00001.m2ts", "00001"},
        {"/Music/song.mpeg", "song.mpeg"}, // no type of the table
        {"/Music/tune.xm", "tune.xm"},     // a type of the first table keeps its rule
        {"/Music/tune.it", "tune.it"},
        {"/Music/.flac", ".flac"},          // only an extension: nothing is cut
        {"/Music/flac", "flac"},
        {"/Music/song.flac", "song.flac", without(&DisplayNameRules::hideExtension)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(displayName(QString::fromUtf8(c.path), c.rules, hidden), QString::fromUtf8(c.expected))
            << c.path;
    EXPECT_EQ(displayName("/Music/song.flac", {}), "song.flac") << "without the plug-in's table";
    // The first seventeen types add nothing to the list, which is why "tune.xm" and "tune.it" stay
    // whole.
    EXPECT_TRUE(tarvo::typesHiddenByName(kShippedTypes.mid(0, 17)).isEmpty());
}

TEST(ThreeLetterExtensionRule, WorksOnItsOwn)
{
    // A dot fourth from the end is cut with what follows, if something stands before it:
    // "Party.m3u" leaves "Party", ".m3u" stays, and "list.mpeg" has no dot there.
    EXPECT_EQ(tarvo::applyThreeLetterExtensionRule("Party.m3u"), "Party");
    EXPECT_EQ(tarvo::applyThreeLetterExtensionRule(".m3u"), ".m3u");
    EXPECT_EQ(tarvo::applyThreeLetterExtensionRule("list.mpeg"), "list.mpeg");
    EXPECT_EQ(tarvo::applyThreeLetterExtensionRule("My_List.pls"), "My_List");
}

} // namespace
