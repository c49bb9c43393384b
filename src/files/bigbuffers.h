// Memory for the large buffers of record files (a list of records, a file
// image): asked to be backed by huge pages where the system offers them.
//
// Every first touch of a fresh 4 KiB page costs a page fault, and on some
// machines (virtual ones above all) a fault costs tens of microseconds:
// 10,000 records are 2.6 MB, some 640 faults, a good part of a start. A
// 2 MiB page takes one fault. Where huge pages are not offered, or the
// advice is refused, nothing changes but the speed.
#pragma once

#include <cstddef>
#include <vector>

namespace files {

// The size of a huge page: large buffers are made to fill whole ones.
inline constexpr std::size_t kHugePage = std::size_t(2) << 20;

// What the allocator adds to a buffer before it maps it (its own header and
// a container's), generously: a buffer of n huge pages less this maps to
// exactly n huge pages, which the system places on a huge page boundary.
inline constexpr std::size_t kAllocationHeader = 128;

// Advises the system to back the pages of [data, data + bytes) with huge
// pages on their first touch. Call before the buffer is first written. Does
// nothing for buffers smaller than a huge page.
void preferHugePages(const void *data, std::size_t bytes);

// The capacity, in elements of `size` bytes, to reserve for `count` of them:
// `count` itself for small buffers, else whole huge pages less the header.
inline std::size_t bigCapacity(std::size_t count, std::size_t size)
{
    const std::size_t bytes = count * size;
    if (bytes < kHugePage)
        return count;
    const std::size_t mapped = (bytes + kAllocationHeader + kHugePage - 1) / kHugePage * kHugePage;
    return (mapped - kAllocationHeader) / size;
}

// Lets every buffer of a megabyte or more get a mapping of its own, so that
// the above can place it; called once at the start of a program. Without
// it the allocator serves large buffers from its heap after the first one
// is freed.
void mapLargeBuffers();

// Makes `out` hold `count` value-initialised elements in memory advised as
// above as far as they fill whole huge pages: the last huge page's worth,
// which they fill only in part, takes small pages, so that no more of it
// is held than they use (at 10,000 records of a list up to 1.4 MB less).
// The old contents are dropped. Memory `out` already holds is kept.
template <class T>
void resizeFresh(std::vector<T> &out, std::size_t count)
{
    out.clear();
    if (out.capacity() < count) {
        std::vector<T> fresh;
        fresh.reserve(bigCapacity(count, sizeof(T)));
        preferHugePages(fresh.data(), count * sizeof(T));
        out.swap(fresh);
    }
    out.resize(count);
}

} // namespace files
