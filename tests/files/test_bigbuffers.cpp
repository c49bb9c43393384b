// The buffers of large record lists: whatever memory they get, a list read
// anew holds exactly its own records, every byte of each one set, and room
// for the records a user adds.
#include "bigbuffers.h"
#include "records.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

using namespace files;
using records::TTransferRecord;

namespace {

bool allZero(const TTransferRecord &r)
{
    return r == TTransferRecord{};
}

TTransferRecord filled()
{
    TTransferRecord r;
    for (int i = 0; i < TTransferRecord::fieldCount; ++i)
        setField(r, i, "ZZZZ");
    return r;
}

struct Sizes {
    const char *name;
    std::size_t before;
    std::size_t after;
};
class FreshRecords : public testing::TestWithParam<Sizes> {};

TEST_P(FreshRecords, HoldOnlyZeroedRecordsOfTheNewCount)
{
    std::vector<TTransferRecord> list(GetParam().before, filled());
    resizeFresh(list, GetParam().after);
    ASSERT_EQ(list.size(), GetParam().after);
    for (const TTransferRecord &r : list)
        ASSERT_TRUE(allZero(r)) << "nothing of the list before survives";
    list.push_back(filled());
    EXPECT_FALSE(allZero(list.back()));
}
INSTANTIATE_TEST_SUITE_P(BigBuffers, FreshRecords,
                         testing::Values(Sizes{"emptyToNone", 0, 0}, Sizes{"emptyToFew", 0, 3},
                                         Sizes{"fewToFewer", 5, 2}, Sizes{"manyToFewer", 20000, 10},
                                         Sizes{"emptyToMany", 0, 10000}, Sizes{"fewToMany", 3, 30000},
                                         Sizes{"manyToMore", 10000, 10001}),
                         [](const auto &info) { return std::string(info.param.name); });

// Large buffers fill whole 2 MiB pages less the allocator's header; small
// ones are left as asked.
TEST(BigBuffers, CapacityFillsWholeHugePages)
{
    EXPECT_EQ(bigCapacity(0, 259), 0u);
    EXPECT_EQ(bigCapacity(100, 259), 100u);
    EXPECT_EQ(bigCapacity(10000, 259), (4u * 1024 * 1024 - 128) / 259);
    EXPECT_EQ(bigCapacity(2u * 1024 * 1024, 1), 4u * 1024 * 1024 - 128);
    EXPECT_EQ(bigCapacity(2u * 1024 * 1024 - 128, 1), 2u * 1024 * 1024 - 128);
}

// A list that fills its last huge page's worth only in part holds no more
// of it than its records use: nothing behind its last record is in memory
// (the pages looked at with mincore).
TEST(BigBuffers, NothingBehindTheLastRecordIsHeld)
{
    const long page = sysconf(_SC_PAGESIZE);
    for (const std::size_t count : {std::size_t(10000), std::size_t(100000)}) {
        SCOPED_TRACE(count);
        std::vector<TTransferRecord> list;
        resizeFresh(list, count);
        const auto begin = reinterpret_cast<std::uintptr_t>(list.data());
        const std::uintptr_t used = (begin + count * sizeof(TTransferRecord) + std::uintptr_t(page) - 1)
                                    / std::uintptr_t(page) * std::uintptr_t(page);
        const std::uintptr_t end = begin + list.capacity() * sizeof(TTransferRecord);
        ASSERT_GT(end, used) << "room behind the records";
        std::vector<unsigned char> resident((end - used) / std::uintptr_t(page));
        ASSERT_EQ(mincore(reinterpret_cast<void *>(used), resident.size() * std::size_t(page), resident.data()), 0);
        EXPECT_EQ(std::count_if(resident.begin(), resident.end(), [](unsigned char r) { return r & 1; }), 0);
    }
}

} // namespace
