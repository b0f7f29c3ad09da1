#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace tarvo {

// A growing array of plain values that never move: blocks of 1,024, 2,048
// ... up to 1,048,576 values under a directory of fixed size, so that a
// thread may read values appended earlier while another appends (one
// appender at a time).
template <typename T>
class StableArray {
public:
    StableArray() = default;
    StableArray(const StableArray &) = delete;
    StableArray &operator=(const StableArray &) = delete;

    size_t size() const { return m_size; }

    void push_back(const T &value)
    {
        const Place p = place(m_size);
        if (!m_blocks[p.block])
            m_blocks[p.block] = std::make_unique<T[]>(capacityOf(p.block));
        m_blocks[p.block][p.offset] = value;
        ++m_size;
    }

    const T &operator[](size_t i) const
    {
        const Place p = place(i);
        return m_blocks[p.block][p.offset];
    }
    T &operator[](size_t i)
    {
        const Place p = place(i);
        return m_blocks[p.block][p.offset];
    }

    // Values the array can ever hold.
    static constexpr size_t maxSize() { return kGrowing + (kBlocks - kGrowingBlocks) * kLargest; }

private:
    static constexpr int kFirstBits = 10;
    static constexpr int kLargestBits = 20;
    static constexpr int kGrowingBlocks = kLargestBits - kFirstBits; // 1K ... 512K
    static constexpr size_t kLargest = size_t(1) << kLargestBits;
    static constexpr size_t kGrowing = (size_t(1) << kLargestBits) - (size_t(1) << kFirstBits);
    static constexpr int kBlocks = 1024;

    struct Place {
        size_t block;
        size_t offset;
    };

    static size_t capacityOf(size_t block)
    {
        return block < kGrowingBlocks ? size_t(1) << (kFirstBits + block) : kLargest;
    }

    static Place place(size_t i)
    {
        if (i < kGrowing) {
            const size_t j = i + (size_t(1) << kFirstBits);
            const int top = 63 - __builtin_clzll(j);
            return {size_t(top - kFirstBits), j - (size_t(1) << top)};
        }
        const size_t k = i - kGrowing;
        return {kGrowingBlocks + (k >> kLargestBits), k & (kLargest - 1)};
    }

    std::array<std::unique_ptr<T[]>, kBlocks> m_blocks{};
    size_t m_size = 0;
};

} // namespace tarvo
