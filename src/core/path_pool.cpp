/*
 * Splits each path after its last "/" and keeps it as a folder number and a name handle. Text
 * comes in through add and bytes through addNative; both end in folderId, which finds the folder
 * in a hash table or stores it there once. A folder's number is its index in both m_folders and
 * m_folderHashes, and the table holds that number plus one, so the three must change together.
 * List names are numbered separately.
 */
#include "core/path_pool.h"

#include "platform/errors.h"
#include "platform/native_path.h"

#include <QHashFunctions>

namespace tarvo {
namespace {

uint32_t hashOf(std::string_view bytes, bool irregular)
{
    return uint32_t(qHash(QByteArrayView(bytes.data(), qsizetype(bytes.size())), irregular ? 1 : 0));
}

// The bytes a part is kept as: its native bytes, or its UTF-16 code units
// when it would not come back from them unchanged.
bool partBytes(QStringView part, QByteArray &out)
{
    // Or-ing the units together gives a value below 0x80 only if each of them is ASCII, where one
    // unit is one byte. An empty part goes this way too.
    char16_t any = 0;
    for (const QChar c : part)
        any |= c.unicode();
    if (any < 0x80) {
        out = part.toLatin1();
        return false;
    }
    bool surrogate = false;
    for (const QChar c : part)
        surrogate = surrogate || c.isSurrogate();
    // Without surrogates UTF-8 takes the text there and back unchanged. A surrogate may be half a
    // pair, which plain UTF-8 cannot carry, so such text stays native bytes only if it survives
    // the round trip.
    out = surrogate ? nativePath(part) : part.toUtf8();
    if (surrogate && pathFromNative(out) != part) {
        out = QByteArray(reinterpret_cast<const char *>(part.utf16()), part.size() * qsizetype(sizeof(char16_t)));
        return true;
    }
    return false;
}

} // namespace

PathPool::PathPool()
{
    // Folder 0: the paths without a "/".
    m_folders.push_back(m_strings.addNative({}));
    m_folderHashes.push_back(hashOf({}, false));
    m_slots.assign(16, 0);
    m_slots[hashOf({}, false) & 15] = 1;
    m_listNames.push_back(QString());
    m_listNameIds.insert(QString(), 0);
}

PathPool::Parts PathPool::add(QStringView path)
{
    // For "/a/b.mp3" slash is 2: the folder is "/a/" and the name "b.mp3". Without a "/" it is -1,
    // so the folder part is empty, which is folder 0, and the name is the whole path.
    const qsizetype slash = path.lastIndexOf(u'/');
    const QStringView folderPart = path.left(slash + 1);
    QByteArray bytes;
    const bool irregular = partBytes(folderPart, bytes);
    const uint32_t folder =
        folderId(std::string_view(bytes.constData(), size_t(bytes.size())), irregular, folderPart);
    return {folder, m_strings.add(path.mid(slash + 1))};
}

PathPool::Parts PathPool::addNative(std::string_view bytes)
{
    const size_t slash = bytes.rfind('/');
    const size_t split = slash == std::string_view::npos ? 0 : slash + 1;
    const uint32_t folder = folderId(bytes.substr(0, split), false, {});
    return {folder, m_strings.addNative(bytes.substr(split))};
}

// Linear probing from the hash's slot until the folder or a free slot turns up. It ends because
// folderId keeps the table at most half full; the mask needs a power of two as the size.
uint32_t PathPool::findFolder(std::string_view bytes, bool irregular, uint32_t hash) const
{
    const size_t mask = m_slots.size() - 1;
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const uint32_t entry = m_slots[slot];
        if (entry == 0)
            return UINT32_MAX;
        const uint32_t id = entry - 1;
        if (m_folderHashes[id] != hash)
            continue;
        const StringPool::Text t = folderText(id);
        if (t.stored == bytes && t.irregular() == irregular)
            return id;
    }
}

void PathPool::grow()
{
    std::vector<uint32_t> table(m_slots.size() * 2, 0);
    const size_t mask = table.size() - 1;
    // The folders are known to differ, so no texts are compared. The one just added is already in
    // m_folders and gets its slot here, which is why folderId inserts it only when the table does
    // not grow.
    for (uint32_t id = 0; id < m_folders.size(); ++id) {
        size_t slot = m_folderHashes[id] & mask;
        while (table[slot])
            slot = (slot + 1) & mask;
        table[slot] = id + 1;
    }
    m_slots = std::move(table);
}

uint32_t PathPool::folderId(std::string_view bytes, bool irregular, QStringView text)
{
    // Entries come folder by folder more often than not.
    {
        const StringPool::Text last = folderText(m_lastFolder);
        if (last.stored == bytes && last.irregular() == irregular)
            return m_lastFolder;
    }
    const uint32_t hash = hashOf(bytes, irregular);
    uint32_t id = findFolder(bytes, irregular, hash);
    if (id == UINT32_MAX) {
        // Checked before anything is stored, so this throw leaves the pool as it was.
        if (m_folders.size() >= StableArray<Handle>::maxSize())
            throw TarvoError(QStringLiteral("The list is too long: it names too many folders."));
        id = uint32_t(m_folders.size());
        m_folders.push_back(irregular ? m_strings.add(text) : m_strings.addNative(bytes, true));
        m_folderHashes.push_back(hash);
        // With 16 slots the ninth folder makes 18 > 16 and doubles the table to 32.
        if ((m_folders.size()) * 2 > m_slots.size())
            grow();
        else {
            const size_t mask = m_slots.size() - 1;
            size_t slot = hash & mask;
            while (m_slots[slot])
                slot = (slot + 1) & mask;
            m_slots[slot] = id + 1;
        }
    }
    m_lastFolder = id;
    return id;
}

QString PathPool::path(const Parts &parts) const
{
    const StringPool::Text f = folderText(parts.folder);
    const StringPool::Text n = nameText(parts.name);
    if (!f.irregular() && !n.irregular()) {
        std::string buffer;
        const std::string_view folderBytes = f.stored;
        const std::string_view nameBytes = n.bytes(buffer);
        unsigned char any = 0;
        for (const char c : folderBytes)
            any |= static_cast<unsigned char>(c);
        for (const char c : nameBytes)
            any |= static_cast<unsigned char>(c);
        // Both halves are ASCII, so each byte widens to one UTF-16 unit and the string is
        // allocated once at its final length. Other texts are decoded half by half below.
        if (any < 0x80) {
            QString out(qsizetype(folderBytes.size() + nameBytes.size()), Qt::Uninitialized);
            QChar *o = out.data();
            for (const char c : folderBytes)
                *o++ = QChar(char16_t(static_cast<unsigned char>(c)));
            for (const char c : nameBytes)
                *o++ = QChar(char16_t(static_cast<unsigned char>(c)));
            return out;
        }
    }
    return folder(parts.folder) + name(parts.name);
}

void PathPool::appendNative(const Parts &parts, QByteArray &out) const
{
    m_strings.appendNative(m_folders[parts.folder], out);
    m_strings.appendNative(parts.name, out);
}

bool PathPool::samePath(const Parts &a, const Parts &b) const
{
    if (a.folder != b.folder)
        return false;
    if (a.name == b.name)
        return true;
    const StringPool::Text x = nameText(a.name);
    const StringPool::Text y = nameText(b.name);
    return x.stored == y.stored && x.flags == y.flags;
}

uint32_t PathPool::listNameId(const QString &name)
{
    // Names come in runs: the last one is tried first.
    if (m_lastListName < m_listNames.size() && m_listNames[m_lastListName] == name)
        return m_lastListName;
    auto it = m_listNameIds.constFind(name);
    if (it == m_listNameIds.cend()) {
        // Numbers stay below 2^24. The check follows the lookup, so a known name is still found
        // when the table is full.
        if (m_listNames.size() >= (1u << 24))
            throw TarvoError(QStringLiteral("The list is too long: it names too many lists."));
        it = m_listNameIds.insert(name, uint32_t(m_listNames.size()));
        m_listNames.push_back(name);
    }
    m_lastListName = *it;
    return m_lastListName;
}

size_t PathPool::allocatedBytes() const { return m_strings.allocatedBytes() + m_slots.size() * sizeof(uint32_t); }

} // namespace tarvo
