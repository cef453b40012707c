/*
 * Checks the process-wide quota that swap files share: what a write takes from it, when a write is
 * refused and which calls give the bytes back. The fixture provides a fresh directory, a baseline
 * of the bytes in use and helpers that express quota and use relative to that baseline. The tests
 * write slices of one fixed string, compare the returned counts, and read a refusal from the
 * message key that RaisedKeyAndParams puts first.
 */
#include "ExceptionMatchers.h"
#include "TempDirectory.h"

#include "platform/SwapFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace Kolvo::Support;

namespace
{
    // The quota is process-wide: each test measures from what is in use when
    // it starts and puts the quota back when it ends.
    class SwapFileTest : public ::testing::Test
    {
    protected:
        TempDirectory m_dir;
        uint64_t m_usedAtStart = 0;

        void SetUp() override { m_usedAtStart = SwapFile::GetUsedSwapDiskSize(); }
        void TearDown() override { SwapFile::SetSwapFileLimit(0); }

        // Sets a quota with that many bytes free.
        void QuotaWithRoom(uint64_t in_bytes) { SwapFile::SetSwapFileLimit(m_usedAtStart + in_bytes); }
        // The subtraction is unsigned: use that fell below the baseline would show as a huge
        // number, not a negative one.
        uint64_t Used() const { return SwapFile::GetUsedSwapDiskSize() - m_usedAtStart; }

        kolvo_wstring Name(const char* in_name) const { return kolvo_wstring(m_dir / in_name); }
    };

    const std::string BYTES(100, 'x');
}

TEST_F(SwapFileTest, TheQuotaIsSharedByEveryFile)
{
    QuotaWithRoom(100);
    SwapFile first(Name("first"), OPENMODE_READWRITE_NEW);
    SwapFile second(Name("second"), OPENMODE_READWRITE_NEW);
    EXPECT_EQ(60, first.Write(BYTES.data(), 60));
    EXPECT_EQ(60u, first.GetAllotment());
    EXPECT_EQ(60u, Used());

    // 60 of the 100 bytes are taken, so 50 more would make 110. The write is refused whole: the 40
    // bytes that would still fit are not written either.
    EXPECT_EQ("SwapLimitErr", RaisedKeyAndParams([&] { second.Write(BYTES.data(), 50); })[0]);
    // Flushed so that the size on disk would also show bytes left in a buffer.
    second.Flush();
    EXPECT_EQ(0u, std::filesystem::file_size(m_dir / "second")); // nothing written
    EXPECT_EQ(0u, second.GetAllotment());
    EXPECT_EQ(60u, Used());

    EXPECT_EQ(40, second.Write(BYTES.data(), 40));
    EXPECT_EQ(100u, Used());
    EXPECT_EQ("SwapLimitErr", RaisedKeyAndParams([&] { second.Write(BYTES.data(), 1); })[0]);

    // Writing again over bytes already allotted takes nothing more.
    EXPECT_EQ(0, first.Seek(0, IFile::SEEKDIR_FROM_START));
    EXPECT_EQ(60, first.Write(BYTES.data(), 60));
    EXPECT_EQ(100u, Used());

    // Closing keeps the allotment, deleting returns it.
    first.Close();
    EXPECT_EQ(100u, Used());
    first.Delete();
    EXPECT_EQ(40u, Used());
    EXPECT_FALSE(std::filesystem::exists(m_dir / "first"));
    second.FreeSpace();
    EXPECT_EQ(0u, Used());
}

TEST_F(SwapFileTest, ReOpenAndFreeSpaceReturnTheAllotment)
{
    QuotaWithRoom(100);
    SwapFile file(Name("f"), OPENMODE_READWRITE_NEW);
    EXPECT_EQ(70, file.Write(BYTES.data(), 70));
    EXPECT_EQ(70, file.GetPosition());
    EXPECT_TRUE(file.ReOpen(OPENMODE_READWRITE_NEW));
    EXPECT_EQ(0u, Used());
    EXPECT_EQ(0, file.GetPosition());
    // This fits only because ReOpen gave back the 70 bytes; with them still held the write would
    // need 170.
    EXPECT_EQ(100, file.Write(BYTES.data(), 100));

    // Reads move the position that the next write starts from.
    EXPECT_EQ(10, file.Seek(10, IFile::SEEKDIR_FROM_START));
    char buffer[20];
    // The seek to 10 and these 20 bytes leave the position at 30, so the next write of 70 ends
    // exactly at 100 and one byte more would need 101.
    EXPECT_EQ(20, file.Read(buffer, 20));
    EXPECT_EQ(70, file.Write(BYTES.data(), 70)); // ends at 100: within the allotment
    EXPECT_EQ("SwapLimitErr", RaisedKeyAndParams([&] { file.Write(BYTES.data(), 1); })[0]);
    file.FreeSpace();
    EXPECT_EQ(0u, Used());
    file.Delete();
}

TEST_F(SwapFileTest, NoQuotaLetsEveryWriteThroughAndStillCounts)
{
    SwapFile::SetSwapFileLimit(0);
    SwapFile file(Name("f"), OPENMODE_READWRITE_NEW);
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_EQ(100, file.Write(BYTES.data(), 100));
    }
    EXPECT_EQ(1000u, Used());
    file.Delete();
    EXPECT_EQ(0u, Used());
}

TEST_F(SwapFileTest, RefusedWrites)
{
    SwapFile file(Name("f"), OPENMODE_READWRITE_NEW);
    EXPECT_EQ("SwapInvalidOffset", RaisedKeyAndParams([&] { file.Write(BYTES.data(), -1); })[0]);
    // The failed seek returns -1 and leaves the file without a usable position: the next write
    // raises, until a valid seek repairs it.
    EXPECT_EQ(-1, file.Seek(-10, IFile::SEEKDIR_FROM_START));
    try
    {
        file.Write(BYTES.data(), 1);
        ADD_FAILURE() << "written";
    }
    catch (const ErrorException& e)
    {
        EXPECT_EQ("CannotSetFilePosition", Utf8(e.GetMessageKeyOrText()));
        EXPECT_EQ(DIAG_GENERAL_ERROR, e.GetStateKey());
        EXPECT_EQ(SUPPORT_ERROR, e.GetComponentId());
    }
    EXPECT_EQ(0u, Used());
    EXPECT_EQ(0, file.Seek(0, IFile::SEEKDIR_FROM_START));
    EXPECT_EQ(1, file.Write(BYTES.data(), 1));
    file.Delete();
}

TEST_F(SwapFileTest, AQuotaBelowWhatIsHeldRefusesEveryGrowth)
{
    SwapFile file(Name("f"), OPENMODE_READWRITE_NEW);
    EXPECT_EQ(80, file.Write(BYTES.data(), 80));
    // The limit becomes the baseline plus 50 while 80 bytes are held. Setting it raises nothing,
    // but even 10 bytes for another file are then refused.
    SwapFile::SetSwapFileLimit(SwapFile::GetUsedSwapDiskSize() - 30); // held allotments are not checked
    SwapFile other(Name("g"), OPENMODE_READWRITE_NEW);
    EXPECT_EQ("SwapLimitErr", RaisedKeyAndParams([&] { other.Write(BYTES.data(), 10); })[0]);
    EXPECT_EQ(80u, Used());
    file.Delete();
    other.Delete();
}
