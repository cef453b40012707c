// Memory files: blocks taken on first write from the memory manager, reads
// across blocks, seeking, extending and the failures of each.
#include "dsi/exceptions/DSIException.h"
#include "dsi/memory/MemoryFile.h"
#include "dsi/memory/MemoryManager.h"
#include "support/InvalidArgumentException.h"

#include "dsi/bases/TestErrors.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Kolvo::DSI;
using namespace Kolvo::Support;
using KolvoTest::ErrorOf;

namespace
{
    // Installs a new memory manager for each test, so the memory counted in one test does not
    // carry into the next. The files receive no manager as an argument and draw on the installed
    // instance.
    class MemoryFiles : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The 1000 bytes are the limit that the test for refused blocks runs into.
            m_manager = new MemoryManager(1000, 100);
            MemoryManager::SetInstance(m_manager);
        }

        void TearDown() override { MemoryManager::SetInstance(nullptr); }

        MemoryManager* m_manager = nullptr;
    };
}

TEST_F(MemoryFiles, WritesReadsAndSeeksAcrossBlocks)
{
    MemoryFile file(4);
    EXPECT_TRUE(file.IsOpen());
    EXPECT_EQ(kolvo_wstring(L"MemoryFile"), file.GetName());
    EXPECT_EQ(10, file.Write("0123456789", 10));
    // Ten bytes need three blocks of 4, and each is charged with 32 bytes on top of its data: 3 *
    // 36 = 108.
    EXPECT_EQ(3u * (4 + 32), m_manager->GetUsedMemory());
    EXPECT_EQ(10, file.GetPosition());

    char buffer[20] = {};
    EXPECT_EQ(6, file.Seek(6, IFile::SEEKDIR_FROM_START));
    // A read past the end returns what is left, here the bytes at 6 to 9; at the end it returns 0
    // rather than failing.
    EXPECT_EQ(4, file.Read(buffer, 20));
    EXPECT_EQ(0, std::memcmp("6789", buffer, 4));
    EXPECT_EQ(0, file.Read(buffer, 20));

    // An offset from the end counts backwards, 10 - 3 = 7. The next two seeks start from the
    // current position: 7 + 2 = 9, then 9 - 8 = 1.
    EXPECT_EQ(7, file.Seek(3, IFile::SEEKDIR_FROM_END));
    EXPECT_EQ(9, file.Seek(2, IFile::SEEKDIR_FORWARD));
    EXPECT_EQ(1, file.Seek(8, IFile::SEEKDIR_BACKWARD));
    // Overwrites positions 1 to 3 in place; the size stays 10.
    EXPECT_EQ(3, file.Write("xyz", 3));
    file.Seek(0, IFile::SEEKDIR_FROM_START);
    EXPECT_EQ(10, file.Read(buffer, 10));
    EXPECT_EQ(0, std::memcmp("0xyz456789", buffer, 10));

    // Seeking to before the start returns -1 and leaves the position at 0, not at the 10 it had
    // before.
    EXPECT_EQ(-1, file.Seek(20, IFile::SEEKDIR_BACKWARD));
    EXPECT_EQ(0, file.GetPosition());
    // Extending to less than the current size of 10 is refused, so it cannot shrink a file.
    EXPECT_EQ(-1, file.Extend(5));

    file.Clear();
    EXPECT_EQ(0u, m_manager->GetUsedMemory());
    EXPECT_EQ(0, file.GetPosition());
    EXPECT_EQ(0, file.Read(buffer, 1));
}

TEST_F(MemoryFiles, ReadingUnwrittenBlocksFails)
{
    MemoryFile file(4);
    file.Write("ab", 2);
    // Raises the size to 12 without writing anything, so only the first block, positions 0 to 3,
    // can be read.
    EXPECT_EQ(12, file.Extend(12));
    file.Seek(0, IFile::SEEKDIR_FROM_START);
    char buffer[12];
    EXPECT_EQ("SwapReadError", ErrorOf([&]() { file.Read(buffer, 12); }).m_key);
    // The failed read leaves the position at 0, although the first block was readable.
    EXPECT_EQ(0, file.GetPosition());
    // Writing past the end leaves the blocks between unwritten.
    file.Seek(10, IFile::SEEKDIR_FROM_START);
    file.Write("z", 1);
    // Position 4 starts the second block, 4 to 7. The write at 10 touched the third, 8 to 11.
    file.Seek(4, IFile::SEEKDIR_FROM_START);
    EXPECT_EQ("SwapReadError", ErrorOf([&]() { file.Read(buffer, 1); }).m_key);
}

TEST_F(MemoryFiles, RefusedBlocksLeavePositionAndSize)
{
    // Each block costs 400 + 32 = 432 bytes. Two make 864 and fit below 1000, while a third would
    // make 1296.
    MemoryFile file(400);
    EXPECT_EQ(400, file.Write(std::string(400, 'a').data(), 400));
    file.Write("b", 1);
    EXPECT_EQ(401, file.GetPosition());
    // The third block would pass the limit: the second is filled, then the write fails.
    const std::string big(800, 'c');
    EXPECT_EQ("DSIMemAllocErr", ErrorOf([&]() { file.Write(big.data(), static_cast<long long>(big.size())); }).m_key);
    EXPECT_EQ(401, file.GetPosition());
    EXPECT_EQ(401, file.Seek(0, IFile::SEEKDIR_FROM_END));
    char buffer[3];
    file.Seek(399, IFile::SEEKDIR_FROM_START);
    // The size is still 401, so two bytes remain from position 399: the last "a" and the "b".
    EXPECT_EQ(2, file.Read(buffer, 3));
    EXPECT_EQ(0, std::memcmp("ab", buffer, 2));
    // What was copied before the refusal stays in its block.
    file.Extend(402);
    // Byte 401 lies past the old end; it can be read now because the file was extended by one
    // byte.
    file.Seek(401, IFile::SEEKDIR_FROM_START);
    EXPECT_EQ(1, file.Read(buffer, 1));
    EXPECT_EQ('c', buffer[0]);
}

TEST_F(MemoryFiles, InvalidArguments)
{
    MemoryFile file(4);
    char buffer[4];
    // Each call must be refused: null buffers, a read of no bytes, a negative length, a direction
    // outside the enumeration and a block size of 0.
    for (auto call : std::vector<std::function<void()>>{
             [&]() { file.Read(nullptr, 1); },
             [&]() { file.Read(buffer, 0); },
             [&]() { file.Write(nullptr, 1); },
             [&]() { file.Write(buffer, -1); },
             [&]() { file.Seek(0, static_cast<IFile::SeekDirection>(5)); },
             [&]() { MemoryFile(0); },
         })
    {
        try
        {
            call();
            // Reached only when the call did not throw.
            ADD_FAILURE();
        }
        catch (const InvalidArgumentException& e)
        {
            ASSERT_EQ(2u, e.GetMessageParams().size());
            EXPECT_EQ(kolvo_wstring(L"MemoryFile"), e.GetMessageParams()[0]);
        }
    }
    // Writing no bytes is allowed and returns 0, unlike reading none, which is refused above.
    EXPECT_EQ(0, file.Write(buffer, 0));
}
