#pragma once

#include <QStringList>
#include <atomic>
#include <optional>
#include <string_view>
#include <vector>

namespace tarvo {

class EntryList;
class ExistenceChecker;
struct FolderListingShards;

// The add-entry operation's type test and playlist-file test, on the file
// name as a list keeps it (no text is made for an ASCII name).
class TypeTest {
public:
    explicit TypeTest(const QStringList &enabledTypes);
    bool passes(const EntryList &list, int index) const;
    bool isPlaylistFile(const EntryList &list, int index) const;
    // The same for a path given as its bytes.
    bool passes(std::string_view path) const;
    bool isPlaylistFile(std::string_view path) const;
    const QStringList &types() const { return m_types; }

private:
    // On a file name's bytes; nullopt when the text is needed.
    std::optional<bool> passesName(std::string_view name) const;
    static std::optional<bool> isPlaylistName(std::string_view name);

    QStringList m_types;
    // When every type is ASCII: the types of up to eight letters as numbers
    // (upper-cased, sorted), the longer ones as they are.
    std::vector<uint64_t> m_packedTypes;
    std::vector<QByteArray> m_longTypes;
    bool m_allAscii = true;
};

// Which of the entries at these positions exist (one byte each, in the
// order of positions), folder by folder on several threads, each keeping
// the listings of its share of the folders in its cache.
std::vector<uint8_t> existingEntries(const EntryList &list, const std::vector<int> &positions,
                                     FolderListingShards &listings, const std::atomic<bool> &cancelled,
                                     std::atomic<int> &done);

// The native paths of these entries, those of one folder side by side as
// they are asked (positions sorted by folder, stable).
std::vector<int> byFolder(const EntryList &list, std::vector<int> positions);

} // namespace tarvo
