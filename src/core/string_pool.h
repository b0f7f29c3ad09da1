#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>
#include <string_view>

namespace tarvo {

// The parts of paths (folders and file names) of a long list, each stored
// once as its own bytes together with the key that sorting and searching
// compare: the part upper-cased (see upperKey). A million entries take some
// 50 MB here instead of 200 MB as strings of their own.
//
// Texts are only ever appended and never move: they live in blocks that
// are never reallocated, whose directory has a fixed size. A thread that
// was handed a text's handle may read it while another appends. Only one
// thread appends at a time.
class StringPool {
public:
    using Handle = uint32_t;

    // What is known of a text when it is stored.
    enum Flag : uint8_t {
        // The bytes are the part's UTF-16 code units, not the bytes of a
        // name: the part does not survive nativePath and pathFromNative
        // unchanged (lone surrogates that were never a name's bytes).
        Irregular = 1,
        // The bytes of key follow those of the text (without it the key
        // is the text itself).
        OwnKey = 2,
        // "Begins with" cannot be told from the key: the part holds raw
        // bytes (the key reads them as Windows-1252) or upper-cases into
        // another number of characters (ß, ligatures).
        SlowBeginning = 4,
        // "Contains" cannot be told from the key's UTF-8: the key holds a
        // lone surrogate, which UTF-8 cannot carry.
        SlowContains = 8,
        // An ASCII text kept as its key and a bit per byte telling which
        // were small letters: most names take little more than half their
        // room again for the key.
        Masked = 16,
    };

    struct Text {
        std::string_view key;    // the upper-cased key as UTF-8
        // What the pool holds of the text: its bytes (UTF-16 code units when
        // Irregular), or when Masked its key and mask. Equal texts hold
        // equal views.
        std::string_view stored;
        size_t length = 0; // of the bytes
        uint8_t flags = 0;
        bool irregular() const { return flags & Irregular; }
        bool masked() const { return flags & Masked; }
        // The text's bytes (UTF-16 code units when Irregular).
        void appendBytes(QByteArray &out) const;
        // The bytes without copying when the pool holds them as they are;
        // else made in buffer.
        std::string_view bytes(std::string &buffer) const;
    };

    StringPool() = default;
    ~StringPool();
    StringPool(const StringPool &) = delete;
    StringPool &operator=(const StringPool &) = delete;

    // A part given as text.
    Handle add(QStringView part, bool asis = false);
    // A part given as a name's bytes (a playlist line, readdir): always
    // regular. Kept as they are, not Masked, when asis (folders, which are
    // compared as bytes when they are looked for).
    Handle addNative(std::string_view bytes, bool asis = false);

    Text at(Handle handle) const;
    QString text(Handle handle) const;
    // The bytes the part names on the system (nativePath).
    void appendNative(Handle handle, QByteArray &out) const;

    // Memory the blocks take.
    size_t allocatedBytes() const { return m_allocated; }

private:
    static constexpr int kOffsetBits = 22;
    static constexpr uint32_t kLargestBlock = 1u << kOffsetBits; // 4 MiB
    static constexpr int kBlocks = 1024;

    struct Block {
        char *data = nullptr;
        size_t capacity = 0;
    };

    Handle store(std::string_view bytes, std::string_view key, uint8_t flags);
    Handle storeMasked(std::string_view bytes);
    char *reserve(size_t size, Handle &handle);

    std::array<Block, kBlocks> m_blocks{};
    int m_current = -1;
    size_t m_used = 0; // bytes used in the current block
    int m_count = 0;   // blocks made
    size_t m_allocated = 0;
};

// The key of a part for sorting and searching: upper-cased (accented
// letters too), a part that holds raw bytes read as it is shown
// (readablePath). A key of a whole path is the keys of its folder and its
// file name one after the other.
QString upperKeyOfPart(QStringView part);

} // namespace tarvo
