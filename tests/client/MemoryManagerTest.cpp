// The call-site allocation operators and the memory budget.

#include "FailureText.h"
#include "client/tools/MemoryManager.h"

#include <gtest/gtest.h>

using namespace ClientTest;

namespace {

constexpr unsigned long long MiB = 1ULL << 20;

// Restores the process-wide budget after each case.
class Budget : public ::testing::Test {
protected:
    void TearDown() override
    {
        g_availableMemory = 16777216ULL;
        g_minAvailableMemory = 1048576ULL;
    }
    static bool tried(std::size_t size)
    {
        try {
            char* block = new ("test", "MemoryManagerTest", 1) char[size];
            delete[] block;
            return true;
        } catch (const PelloxData::QXException&) {
            return false;
        }
    }
};

} // namespace

TEST_F(Budget, LargeRequestsMustLeaveTheReserve)
{
    struct Case {
        unsigned long long available;
        unsigned long long reserve;
        std::size_t size;
        bool tried;
    };
    const Case cases[] = {
        {16777216ULL, MiB, 300, true},                 // an exception object's size
        {16777216ULL, MiB, 209715199, true},           // below 200 MiB: always tried
        {16777216ULL, MiB, 209715200, false},          // 200 MiB with 16 MiB available
        {16777216ULL, 0, 250 * MiB, true},             // no reserve: any size is tried
        {300 * MiB, MiB, 250 * MiB, true},
        {300 * MiB, MiB, 299 * MiB + MiB / 2, false},  // would leave less than the reserve
    };
    for (const Case& c : cases) {
        g_availableMemory = c.available;
        g_minAvailableMemory = c.reserve;
        EXPECT_EQ(tried(c.size), c.tried) << c.size << " bytes";
    }
}

TEST_F(Budget, RefusalNamesTheCallSite)
{
    try {
        void* block = new ("makeRows", "Rows.cpp", 42) char[209715200];
        delete[] static_cast<char*>(block);
        FAIL() << "the request passed the budget";
    } catch (const PelloxData::QXException& e) {
        EXPECT_EQ(e.getUserMessage().getText(), "[] Memory Allocation Failure");
        EXPECT_EQ(e.getTechMessage().getText(),
                  "Allocation failed at function makeRows, file: Rows.cpp, line 42. allocation size 209715200.");
        EXPECT_EQ(e.getTechMessage().getCategory(), PelloxLog::CATEGORY_MEMORY_MANAGER);
        EXPECT_EQ(e.getFunction(), "operator new[]");
        EXPECT_EQ(e.getLine(), 72);
    }
    PelloxData::QXException* single = nullptr;
    EXPECT_NO_THROW(single = new ("f", "g", 1) PelloxData::QXException(PelloxData::UserMessage(),
                                                                       PelloxData::TechMessage(), "f", "g", 1));
    delete single; // blocks from these operators go back through plain delete
}
