#pragma once

#include "core/entry_list.h"
#include "core/path_sequence.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace tarvo {

// Lines of an opened list that the existence test left out (their drive
// was not mounted, their share not there). They are kept with the list so
// that saving it writes them back where they stood, instead of a short
// list over the file: a playlist on an absent stick would otherwise be
// emptied by the first Save.
//
// Each left-out line remembers how many shown entries came before it in
// the file; on saving it goes after the nearest of those that is still in
// the list (at the top when none is), so sorting, moving and deleting the
// entries around it keep it in its neighbourhood. The shown entries are
// kept as a number per path, not as texts.
class MissingEntries {
public:
    struct Line {
        QString path;
        int shownBefore = 0; // entries of the list shown before it in the file
    };

    bool isEmpty() const { return m_lines.empty(); }
    int count() const { return int(m_lines.size()); }
    const std::vector<Line> &lines() const { return m_lines; }

    // The list as it was opened (shown: the entries that were found, in file
    // order) and what was left out of it.
    void assign(const EntryList &shown, std::vector<Line> lines);
    void clear() { *this = MissingEntries(); }

    // What saving the list writes: present with every left-out line put back
    // in its place.
    PathSequence mergedInto(const EntryList &present) const;
    // After a save: the places are counted in present from now on.
    void rebase(const EntryList &present);

private:
    // For each left-out line, the index in present before which it goes.
    std::vector<int> placesIn(const EntryList &present) const;

    std::vector<uint64_t> m_shown;
    std::vector<Line> m_lines;
};

// A number for each entry's path that equal paths share (and different
// paths, but for chance, do not), whichever pools hold them.
std::vector<uint64_t> pathNumbers(const EntryList &list);

} // namespace tarvo
