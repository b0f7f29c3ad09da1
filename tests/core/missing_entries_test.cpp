// Lines an opened list could not find, put back on saving.
#include "core/missing_entries.h"

#include <gtest/gtest.h>

using namespace tarvo;

namespace {

struct Merge {
    const char *name;
    QStringList present; // the list as the user left it
    QStringList saved;
};

// Opened from the file "a x b y c z": x, y and z were not found.
class MissingLinesOnSave : public ::testing::TestWithParam<Merge> {};

TEST_P(MissingLinesOnSave, GoAfterTheNearestEntryStillThere)
{
    MissingEntries missing;
    missing.assign(EntryList::of({"a", "b", "c"}), {{"x", 1}, {"y", 2}, {"z", 3}});
    const EntryList present = EntryList::of(GetParam().present);
    EXPECT_EQ(missing.mergedInto(present).toStringList(), GetParam().saved);
    // Once saved, the places are counted in that list: the same again.
    missing.rebase(present);
    EXPECT_EQ(missing.mergedInto(present).toStringList(), GetParam().saved);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, MissingLinesOnSave,
    ::testing::Values(Merge{"Unchanged", {"a", "b", "c"}, {"a", "x", "b", "y", "c", "z"}},
                      Merge{"Reversed", {"c", "b", "a"}, {"c", "z", "b", "y", "a", "x"}},
                      Merge{"NeighbourDeleted", {"a", "c"}, {"a", "x", "y", "c", "z"}},
                      Merge{"AllDeletedButLast", {"c"}, {"x", "y", "c", "z"}},
                      Merge{"Added", {"a", "n", "b", "c"}, {"a", "x", "n", "b", "y", "c", "z"}},
                      Merge{"Empty", {}, {"x", "y", "z"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(MissingLines, LinesBeforeTheFirstEntryStayOnTop)
{
    MissingEntries missing;
    missing.assign(EntryList::of({"a"}), {{"p", 0}, {"q", 0}});
    EXPECT_EQ(missing.mergedInto(EntryList::of({"n", "a"})).toStringList(), QStringList({"p", "q", "n", "a"}));
}

} // namespace
