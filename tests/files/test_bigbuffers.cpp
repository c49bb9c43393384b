// The buffers of large record lists: whatever memory they get, a list read
// anew holds exactly its own records, every byte of each one set, and room
// for the records a user adds.
#include "bigbuffers.h"
#include "records.h"

#include <gtest/gtest.h>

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

} // namespace
