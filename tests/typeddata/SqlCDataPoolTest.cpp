// C data holders and their pool: retyping, reuse order, failures, and
// concurrent lending.
#include "TypedDataTestSupport.h"

#include "support/InvalidArgumentException.h"
#include "support/InvalidOperationException.h"
#include "support/SingletonWrapperT.h"
#include "typeddata/SqlCDataPool.h"
#include "typeddata/SqlCTypeMetadataFactory.h"

#include <sqlext.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

using namespace Kolvo::Support;
using namespace KolvoTest;

namespace
{
    TEST(SqlCDataTest, NewHolderAndRetyping)
    {
        SqlCTypeMetadataFactory factory;
        SqlCData data(factory, SQL_C_SLONG);
        EXPECT_EQ(SQL_C_SLONG, data.GetMetadata()->GetCType());
        EXPECT_EQ(nullptr, data.GetData());
        // With no buffer attached the target is null, whatever the offset.
        EXPECT_EQ(nullptr, data.GetTarget());
        EXPECT_EQ(0, data.GetDataLength());
        EXPECT_EQ(0, data.GetOffset());
        EXPECT_EQ(0, data.GetConvertedLength());
        EXPECT_FALSE(data.IsNull());
        EXPECT_TRUE(data.IsDataNeeded());
        // The capacity of this fixed-size type is known before any octet length is set.
        EXPECT_EQ(4, data.GetTargetCapacity());

        unsigned char buffer[64];
        data.SetData(buffer);
        data.SetOffset(8);
        data.SetDataLength(5);
        data.SetConvertedLength(9);
        data.SetNull(true);
        data.SetDataNeeded(false);
        // The target is the buffer start plus the offset, so writing continues after the bytes
        // already delivered.
        EXPECT_EQ(buffer + 8, data.GetTarget());

        // Same code: the description is reset in place; the fields are cleared
        // except the data length.
        SqlCTypeMetadata* metadata = data.GetMetadata();
        // A changed precision makes the reset visible: the pointer must stay the same while this
        // value returns to 0.
        metadata->SetPrecision(3);
        data.SetSqlCType(SQL_C_SLONG);
        EXPECT_EQ(metadata, data.GetMetadata());
        EXPECT_EQ(0, metadata->GetPrecision());
        EXPECT_EQ(nullptr, data.GetData());
        EXPECT_EQ(0, data.GetOffset());
        EXPECT_EQ(0, data.GetConvertedLength());
        EXPECT_FALSE(data.IsNull());
        EXPECT_TRUE(data.IsDataNeeded());
        EXPECT_EQ(5, data.GetDataLength());

        // Another code: a new description.
        data.SetSqlCType(SQL_C_CHAR);
        EXPECT_EQ(SQL_C_CHAR, data.GetMetadata()->GetCType());
        // For character data the capacity follows the current octet length, down as well as up, so
        // a stale larger size cannot outlive a rebind.
        data.GetMetadata()->SetOctetLength(32);
        EXPECT_EQ(32, data.GetTargetCapacity());
        data.GetMetadata()->SetOctetLength(8); // a smaller buffer rebound
        EXPECT_EQ(8, data.GetTargetCapacity());

        data.SetData(buffer);
        // Detaching drops only the buffer pointer; the data length of 5 set earlier survives.
        data.DetachBuffer();
        EXPECT_EQ(nullptr, data.GetData());
        EXPECT_EQ(5, data.GetDataLength());

        // A code without a C type keeps the old description.
        data.SetData(buffer);
        EXPECT_EQ("InvalidArgumentParam", Catch<InvalidArgumentException>([&] { data.SetSqlCType(12); }).key);
        EXPECT_EQ(SQL_C_CHAR, data.GetMetadata()->GetCType());
        // The fields are cleared although the retyping failed, so the holder is left with its old
        // type and without the buffer set just before.
        EXPECT_EQ(nullptr, data.GetData());
    }

    TEST(SqlCDataTest, GuidIsAFixedSixteenByteTarget)
    {
        SqlCTypeMetadataFactory factory;
        SqlCData guid(factory, SQL_C_GUID);
        guid.GetMetadata()->SetOctetLength(0); // bound with a buffer length of 0
        // A fixed-size type ignores the octet length; taking the 0 literally would leave no room
        // for the sixteen bytes.
        EXPECT_EQ(16, guid.GetTargetCapacity());
    }

    TEST(SqlCDataPoolTest, ReuseIsLastInFirstOut)
    {
        SqlCTypeMetadataFactory factory;
        SqlCDataPool pool(factory);
        AutoPtr<SqlCData> a = pool.Get(SQL_C_DEFAULT);
        AutoPtr<SqlCData> b = pool.Get(SQL_C_DEFAULT);
        // Raw pointers are kept for identity checks, because the moves below empty the AutoPtrs.
        SqlCData* first = a.Get();
        SqlCData* second = b.Get();
        unsigned char buffer[4];
        // These fields are dirtied so that the checks after the next Get show they were cleared.
        b->SetData(buffer);
        b->SetNull(true);
        b->SetConvertedLength(3);
        pool.Release(std::move(a));
        // The second holder goes in last and must therefore come out first.
        pool.Release(std::move(b));
        EXPECT_TRUE(a.IsNull());
        EXPECT_EQ(2u, pool.GetPooledCount());

        SqlCTypeMetadata* metadataOfB = second->GetMetadata();
        AutoPtr<SqlCData> again = pool.Get(SQL_C_DEFAULT);
        EXPECT_EQ(second, again.Get());
        EXPECT_EQ(metadataOfB, again->GetMetadata()); // same code: reset in place
        EXPECT_EQ(nullptr, again->GetData());
        EXPECT_FALSE(again->IsNull());
        EXPECT_EQ(0, again->GetConvertedLength());
        EXPECT_TRUE(again->IsDataNeeded());

        // The remaining holder is reused although the requested code differs; it is retyped, not
        // replaced.
        AutoPtr<SqlCData> other = pool.Get(SQL_C_WCHAR);
        EXPECT_EQ(first, other.Get());
        EXPECT_EQ(SQL_C_WCHAR, other->GetMetadata()->GetCType());
        EXPECT_EQ(0u, pool.GetPooledCount());

        // The pool is empty now, so a new holder must be made. The other two are still held here,
        // so their addresses cannot be reused for it.
        AutoPtr<SqlCData> fresh = pool.Get(SQL_C_BIT);
        EXPECT_NE(first, fresh.Get());
        EXPECT_NE(second, fresh.Get());
        pool.Release(std::move(again));
        pool.Release(std::move(other));
        pool.Release(std::move(fresh));
        // Releasing an empty pointer adds nothing, which leaves the count at 3 and not 4.
        pool.Release(AutoPtr<SqlCData>());
        EXPECT_EQ(3u, pool.GetPooledCount());
    }

    TEST(SqlCDataPoolTest, UnknownCodeLosesThePoppedHolder)
    {
        SqlCTypeMetadataFactory factory;
        SqlCDataPool pool(factory);
        pool.Release(pool.Get(SQL_C_CHAR));
        EXPECT_EQ(1u, pool.GetPooledCount());
        // The holder is taken off the pool before its retyping throws, so the count drops from 1
        // to 0.
        EXPECT_EQ("InvalidArgumentParam", Catch<InvalidArgumentException>([&] { pool.Get(12); }).key);
        EXPECT_EQ(0u, pool.GetPooledCount());
        // With nothing left to pop, the same error must come from creating a new holder.
        EXPECT_EQ("InvalidArgumentParam", Catch<InvalidArgumentException>([&] { pool.Get(12); }).key);
        // Still usable.
        EXPECT_EQ(SQL_C_DOUBLE, pool.Get(SQL_C_DOUBLE)->GetMetadata()->GetCType());
    }

    TEST(SqlCDataPoolTest, ProcessFactoryIsRequiredByTheDefaultPool)
    {
        // This must stop the test: a factory already installed would let the default pool succeed
        // and make the next check meaningless.
        ASSERT_EQ(nullptr, SingletonWrapperT<SqlCTypeMetadataFactory>::s_instance);
        EXPECT_EQ("InvalidOperation", Catch<InvalidOperationException>([] { SqlCDataPool pool; }).key);

        // The order of these declarations matters: locals are destroyed in reverse, so the pool
        // goes first and the factory it uses goes last.
        SqlCTypeMetadataFactory factory;
        InstalledSingleton<SqlCTypeMetadataFactory> installed(factory);
        SqlCDataPool pool;
        EXPECT_EQ(SQL_C_SHORT, pool.Get(SQL_C_SHORT)->GetMetadata()->GetCType());
    }

    TEST(SqlCDataPoolTest, ConcurrentGetAndReleaseNeverShareAHolder)
    {
        SqlCTypeMetadataFactory factory;
        SqlCDataPool pool(factory);
        const int threads = 8;
        const int rounds = 2000;
        std::atomic<int> sharedSeen(0);
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t)
        {
            // t is captured by value because the loop changes it while the threads run. The other
            // captures are references, which stay valid because all workers are joined before the
            // test ends.
            workers.emplace_back([&, t] {
                const short codes[] = {SQL_C_CHAR, SQL_C_SLONG, SQL_C_DEFAULT, SQL_C_TYPE_TIMESTAMP};
                for (int i = 0; i < rounds; ++i)
                {
                    AutoPtr<SqlCData> held[3];
                    for (AutoPtr<SqlCData>& data : held)
                    {
                        // The code varies with thread and round, so pooled holders are also
                        // retyped while other threads borrow.
                        data = pool.Get(codes[(t + i) % 4]);
                        // Mark the holder as ours; a holder lent twice at once
                        // shows the other thread's mark.
                        data->SetOffset(t * rounds + i);
                    }
                    // Checking starts only after all three holders are marked, which leaves time
                    // for another thread to overwrite a shared one. Marks differ by thread and
                    // round: thread 3 in round 5 uses 3 * 2000 + 5 = 6005.
                    for (AutoPtr<SqlCData>& data : held)
                    {
                        if (data->GetOffset() != t * rounds + i)
                        {
                            ++sharedSeen;
                        }
                        pool.Release(std::move(data));
                    }
                }
            });
        }
        for (std::thread& worker : workers)
        {
            worker.join();
        }
        EXPECT_EQ(0, sharedSeen.load());
        // Never more holders than were ever out at once.
        EXPECT_LE(pool.GetPooledCount(), static_cast<size_t>(threads * 3));
        // Drains the pool to show that no holder was stored twice. Keeping each one in all
        // prevents it from being freed and its address reused, so a repeated pointer can only mean
        // a duplicate entry.
        std::set<SqlCData*> distinct;
        std::vector<AutoPtr<SqlCData>> all;
        while (pool.GetPooledCount() > 0)
        {
            all.push_back(pool.Get(SQL_C_BIT));
            distinct.insert(all.back().Get());
        }
        EXPECT_EQ(all.size(), distinct.size());
    }
}
