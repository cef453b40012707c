// The variable-length SQL data holders: the owned buffer's capacity rules,
// handing buffers over, the attached buffer, and what each refuses.
#include "ValueTestSupport.h"

#include "support/AutoPtr.h"
#include "typeddata/SqlTypeMetadata.h"
#include "typeddata/SqlTypeMetadataFactory.h"
#include "typeddata/SqlVarLengthAttachedType.h"
#include "typeddata/SqlVarLengthOwnedType.h"

#include <gtest/gtest.h>

#include <sql.h>

#include <cstring>
#include <string>

using namespace Kolvo::Support;

namespace KolvoValueTest
{
namespace
{
    // Supplies the description that each holder is built on. A holder takes a plain pointer and
    // gives the same one back from GetMetadata, so the fixture keeps the description alive for it.
    class SqlVarLengthTest : public testing::Test
    {
    protected:
        // A VARCHAR description of the given length.
        SqlTypeMetadata* Varchar(unsigned long long in_length)
        {
            // Replaces the description of the previous call, so a returned pointer is good only
            // until the next call.
            m_metadata = m_factory.CreateNewSqlTypeMetadata(SQL_VARCHAR);
            m_metadata->SetLengthOrIntervalPrecision(in_length);
            return m_metadata.Get();
        }

        // Declared before the description that refers to it, and so destroyed after it.
        SqlTypeMetadataFactory m_factory;
        AutoPtr<SqlTypeMetadata> m_metadata;
    };

    // Builds the expected refusal without its third parameter; compare it with a result that went
    // through WithoutLine.
    Raised Refused(const char* in_function, const char* in_file)
    {
        Raised raised = Error("InvalidOperation", "HY000", { in_function, in_file });
        return raised;
    }

    // The key, state and first two parameters (the third is a line number).
    Raised WithoutLine(Raised in_raised)
    {
        EXPECT_EQ(3u, in_raised.params.size());
        // The count check above reports a mismatch but does not stop the test, and pop_back on an
        // empty list is undefined.
        if (!in_raised.params.empty())
        {
            in_raised.params.pop_back();
        }
        return in_raised;
    }

    // The first buffer has the described length but at most 256 bytes, so 1000 gives 256. Only the
    // low 32 bits of the length count: 0x100000005 gives 5. A length of 0 still yields a buffer
    // pointer, with capacity 0.
    TEST_F(SqlVarLengthTest, InitialCapacityIsTheLengthUpTo256)
    {
        const struct
        {
            unsigned long long length;
            unsigned long long capacity;
        } cases[] = { { 1000, 256 }, { 10, 10 }, { 256, 256 }, { 0, 0 }, { 0x100000005ULL, 5 } };
        for (const auto& c : cases)
        {
            SqlVarLengthOwnedType holder(Varchar(c.length));
            EXPECT_EQ(c.capacity, holder.GetCapacity()) << c.length;
            EXPECT_NE(nullptr, holder.GetBuffer());
            EXPECT_EQ(0u, holder.GetLength());
            EXPECT_FALSE(holder.IsNull());
            EXPECT_EQ(m_metadata.Get(), holder.GetMetadata());
        }
    }

    // Capacity doubles until the length fits, so 300 takes 256 to 512 and 513 takes that to 1024.
    // Large requests are met exactly: 70000 gives 70000, and 70001 gives one byte more. Shorter
    // lengths never shrink the buffer, not even 0.
    TEST_F(SqlVarLengthTest, SetLengthGrowsByDoublingThenExactly)
    {
        struct Step
        {
            unsigned int length;
            unsigned long long capacity;
            bool sameBuffer;
        };
        const Step steps[] = {
            { 300, 512, false },   { 256, 512, true },       { 512, 512, true },     { 0, 512, true },
            { 513, 1024, false },  { 70000, 70000, false },  { 65535, 70000, true }, { 70001, 70001, false },
        };
        SqlVarLengthOwnedType holder(Varchar(1000));
        for (const Step& step : steps)
        {
            SCOPED_TRACE(step.length);
            // Only compared as an address afterwards, never read, because growing may have freed
            // that buffer.
            const void* before = holder.GetBuffer();
            holder.SetLength(step.length);
            EXPECT_EQ(step.length, holder.GetLength());
            EXPECT_EQ(step.capacity, holder.GetCapacity());
            EXPECT_EQ(step.sameBuffer, before == holder.GetBuffer());
            // The whole announced length is writable.
            std::memset(holder.GetBuffer(), 'x', step.length);
        }

        // Starts from capacity 0, which doubling alone could not raise: length 1 gives 1, then 5
        // goes through 2 and 4 to 8.
        SqlVarLengthOwnedType empty(Varchar(0));
        empty.SetLength(1);
        EXPECT_EQ(1u, empty.GetCapacity());
        empty.SetLength(5);
        EXPECT_EQ(8u, empty.GetCapacity());
        // Doubling keeps the odd start, so capacities need not be powers of two. 3 doubled fifteen
        // times is 98304, the first value to reach 65535.
        SqlVarLengthOwnedType three(Varchar(3));
        three.SetLength(65535);
        EXPECT_EQ(98304u, three.GetCapacity());
    }

    TEST_F(SqlVarLengthTest, SetLengthKeepsTheBytesWhileTheyFit)
    {
        SqlVarLengthOwnedType holder(Varchar(16));
        holder.SetLength(5);
        std::memcpy(holder.GetBuffer(), "hello", 5);
        // Shortening only changes the length. The last two bytes stay in the buffer and are
        // readable again once the length is back at 5.
        holder.SetLength(3);
        holder.SetLength(5);
        EXPECT_EQ("hello", std::string(static_cast<const char*>(holder.GetBuffer()), holder.GetLength()));
    }

    TEST_F(SqlVarLengthTest, TakeBufferLeavesTheHolderEmpty)
    {
        SqlVarLengthOwnedType holder(Varchar(32));
        holder.SetLength(4);
        std::memcpy(holder.GetBuffer(), "data", 4);
        AutoArrayPtr<unsigned char> taken = holder.TakeBuffer();
        // The array carries the capacity of 32 as its count, not the 4 bytes in use, so a caller
        // needing the length must read it before taking the buffer.
        EXPECT_EQ(32u, taken.GetLength());
        EXPECT_EQ(0, std::memcmp(taken.Get(), "data", 4));
        EXPECT_EQ(nullptr, holder.GetBuffer());
        EXPECT_EQ(0u, holder.GetLength());
        EXPECT_EQ(0u, holder.GetCapacity());

        // Even length 0 allocates when the holder has no buffer, and the result is capacity 1, not
        // the 0 of a new holder described with length 0.
        holder.SetLength(0);
        EXPECT_NE(nullptr, holder.GetBuffer());
        EXPECT_EQ(1u, holder.GetCapacity());
    }

    TEST_F(SqlVarLengthTest, SetBufferTakesTheArrayAndItsCount)
    {
        SqlVarLengthOwnedType holder(Varchar(8));
        AutoArrayPtr<unsigned char> array(16);
        // The address is noted first because the move below empties the array.
        unsigned char* const bytes = array.Get();
        holder.SetBuffer(std::move(array), 20);
        EXPECT_TRUE(array.IsNull());
        EXPECT_EQ(bytes, holder.GetBuffer());
        EXPECT_EQ(16u, holder.GetCapacity());
        // The length is cut to what the array has: 20 asked for, 16 given.
        EXPECT_EQ(16u, holder.GetLength());

        holder.SetBuffer(AutoArrayPtr<unsigned char>(new unsigned char[4], 4), 2);
        EXPECT_EQ(4u, holder.GetCapacity());
        EXPECT_EQ(2u, holder.GetLength());

        // Handing back the array it already holds changes only the length,
        // and the array is freed once.
        AutoArrayPtr<unsigned char> taken = holder.TakeBuffer();
        unsigned char* const same = taken.Get();
        holder.SetBuffer(std::move(taken), 3);
        // For a moment two owners hold the same array. SetBuffer has to notice this and make the
        // second let go without freeing, which the IsNull check below confirms; otherwise the
        // array would be freed twice.
        AutoArrayPtr<unsigned char> again(same, 4);
        holder.SetBuffer(std::move(again), 1);
        EXPECT_TRUE(again.IsNull());
        EXPECT_EQ(same, holder.GetBuffer());
        EXPECT_EQ(1u, holder.GetLength());
        EXPECT_EQ(4u, holder.GetCapacity());
    }

    // An owned holder accepts no plain pointer, and the refusal leaves its buffer and length
    // untouched.
    TEST_F(SqlVarLengthTest, OwnedHolderRefusesAForeignBuffer)
    {
        SqlVarLengthOwnedType holder(Varchar(8));
        holder.SetLength(2);
        void* const buffer = holder.GetBuffer();
        unsigned char foreign[4] = {};
        const Raised raised = RaisedBy([&] { holder.AttachBuffer(foreign, 4); });
        EXPECT_EQ(Refused("AttachBuffer", "typeddata/SqlVarLengthOwnedType"), WithoutLine(raised));
        EXPECT_EQ(buffer, holder.GetBuffer());
        EXPECT_EQ(2u, holder.GetLength());
    }

    // The attached holder neither allocates nor copies. It starts without a buffer even though its
    // description says 8, and a second attach simply replaces the first.
    TEST_F(SqlVarLengthTest, AttachedHolderPointsAtWhatItIsGiven)
    {
        SqlVarLengthAttachedType holder(Varchar(8));
        EXPECT_EQ(nullptr, holder.GetBuffer());
        EXPECT_EQ(0u, holder.GetLength());

        unsigned char first[4] = { 'a', 'b', 'c', 'd' };
        holder.AttachBuffer(first, 4);
        EXPECT_EQ(first, holder.GetBuffer());
        EXPECT_EQ(4u, holder.GetLength());

        // The length is taken as given, also beyond what the caller has.
        unsigned char second[2] = { 'x', 'y' };
        // Nothing reads through the holder here; only the pointer and the number are compared.
        holder.AttachBuffer(second, 1000);
        EXPECT_EQ(second, holder.GetBuffer());
        EXPECT_EQ(1000u, holder.GetLength());

        // The length can only change along with a buffer. Even 1000, the length it already has, is
        // refused.
        for (unsigned int length : { 0u, 1u, 1000u })
        {
            const Raised raised = RaisedBy([&] { holder.SetLength(length); });
            EXPECT_EQ(Refused("SetLength", "typeddata/SqlVarLengthAttachedType"), WithoutLine(raised));
            EXPECT_EQ(second, holder.GetBuffer());
            EXPECT_EQ(1000u, holder.GetLength());
        }
    }

    // Works through SqlData pointers alone, so each call must reach the derived holder's own
    // version.
    TEST_F(SqlVarLengthTest, HoldersAreUsedThroughTheBase)
    {
        AutoPtr<SqlData> owned(new SqlVarLengthOwnedType(Varchar(4)));
        // 6 is more than the first capacity of 4, so the copy below depends on the buffer having
        // grown.
        owned->SetLength(6);
        std::memcpy(owned->GetBuffer(), "abcdef", 6);
        EXPECT_EQ(6u, owned->GetLength());
        owned->SetNull(true);
        EXPECT_TRUE(owned->IsNull());

        // Uses the fixture's description directly, since another Varchar call would replace the
        // one the owned holder points at.
        AutoPtr<SqlData> attached(new SqlVarLengthAttachedType(m_metadata.Get()));
        // Both holders now share one buffer that only the first owns. It is declared earlier and
        // so outlives the attached one.
        attached->AttachBuffer(static_cast<unsigned char*>(owned->GetBuffer()), 6);
        EXPECT_EQ(owned->GetBuffer(), attached->GetBuffer());
    }
}
}
