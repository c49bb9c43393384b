#include "bigbuffers.h"

#include <cstdint>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace files {

void preferHugePages(const void *data, std::size_t bytes)
{
#ifdef MADV_HUGEPAGE
    if (!data || bytes < kHugePage)
        return;
    static const std::uintptr_t page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    // From the page the buffer starts in: a large allocation has a mapping
    // of its own that begins there, and only a huge page that lies wholly
    // inside the advised range can be used.
    const auto begin = std::uintptr_t(data) / page * page;
    const auto end = std::uintptr_t(data) + bytes;
    void *const start = reinterpret_cast<void *>(begin);
    madvise(start, end - begin, MADV_HUGEPAGE); // advice only: a refusal changes nothing
#ifndef MADV_COLLAPSE
#define MADV_COLLAPSE 25
#endif
    // The allocator has already written its header into the first page, and
    // a huge page is only used on a fault where no page is present yet: the
    // first huge page is made at once instead, where the system can.
    madvise(start, end - begin, MADV_COLLAPSE);
#else
    (void)data;
    (void)bytes;
#endif
}

void mapLargeBuffers()
{
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
}

} // namespace files
