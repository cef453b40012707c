/*
 * Checks who deletes an object, and when, for the owning pointers, the owning containers, a map
 * helper and a reference-counted pointer. The test classes add to one shared counter in their
 * destructors, and the fixture sets it to zero before each test. The expected numbers are
 * therefore running totals within a test, and inner scopes end before the last check so that
 * destructors are counted too. The final two tests release and copy shared holders on several
 * threads.
 */
#include "support/AutoArrayPtr.h"
#include "support/AutoPtr.h"
#include "support/AutoValueMap.h"
#include "support/AutoVector.h"
#include "support/MapUtilities.h"
#include "support/SharedPtr.h"
#include "support/ThreadSafeSharedObject.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace Kolvo::Support;

namespace
{
    // Counts its deletions; each test starts from zero.
    std::atomic<int> s_deleted(0);

    class Counted
    {
    public:
        explicit Counted(int in_value = 0) : m_value(in_value) {}
        // Virtual because DerivedCounted objects are deleted through a pointer to Counted.
        virtual ~Counted() { ++s_deleted; }
        int m_value;
    };

    class DerivedCounted : public Counted
    {
    public:
        DerivedCounted() : Counted(7) {}
    };

    // The reference count comes from the base class; the destructor only records that the object
    // is gone.
    class Shared : public ThreadSafeSharedObject
    {
    public:
        ~Shared() override { ++s_deleted; }
    };

    class DerivedShared : public Shared
    {
    };

    class OwnershipTest : public ::testing::Test
    {
    protected:
        // Without this reset, deletions from one test would leak into the totals of the next.
        void SetUp() override { s_deleted = 0; }
    };
}

TEST_F(OwnershipTest, AutoPtrOwnsAndHandsOver)
{
    {
        AutoPtr<Counted> first(new Counted(1));
        AutoPtr<Counted> second(std::move(first));
        EXPECT_TRUE(first.IsNull());
        EXPECT_EQ(1, second->m_value);
        AutoPtr<Counted> derived(AutoPtr<DerivedCounted>(new DerivedCounted()));
        EXPECT_EQ(7, (*derived).m_value);
        // The assignment deletes the object second held before, which is the first deletion; the
        // derived object moves in.
        second = std::move(derived);
        EXPECT_EQ(1, s_deleted);
        Counted* raw = second.Detach();
        EXPECT_TRUE(second.IsNull());
        second.Attach(raw);
        // Attaching the pointer already held must change nothing; deleting it first would leave
        // second with a dangling pointer.
        second.Attach(raw);
        EXPECT_EQ(1, s_deleted);
        second.Reset();
        EXPECT_EQ(2, s_deleted);
        second.Attach(new Counted());
    }
    EXPECT_EQ(3, s_deleted);
    try
    {
        // The exception leaves the block, and unwinding the stack must delete the object.
        AutoPtr<Counted> held(new Counted());
        throw 1;
    }
    catch (int)
    {
    }
    EXPECT_EQ(4, s_deleted);
}

TEST_F(OwnershipTest, AutoArrayPtrKeepsItsCount)
{
    AutoArrayPtr<unsigned char> bytes(16);
    EXPECT_EQ(16u, bytes.GetLength());
    // The elements start at zero, read here before anything is written.
    EXPECT_EQ(0, bytes[15]);
    bytes[0] = 'x';
    AutoArrayPtr<unsigned char> taken(std::move(bytes));
    EXPECT_TRUE(bytes.IsNull());
    EXPECT_EQ(0u, bytes.GetLength());
    EXPECT_EQ('x', taken.Get()[0]);
    // Attach takes the count along with the array, since a raw pointer does not carry it.
    taken.Attach(new unsigned char[4], 4);
    EXPECT_EQ(4u, taken.GetLength());
    unsigned char* raw = taken.Detach();
    EXPECT_EQ(0u, taken.GetLength());
    // Detach hands the array to the caller, who frees it with delete[].
    delete[] raw;
    AutoArrayPtr<unsigned char> none(0);
    EXPECT_TRUE(none.IsNull());
}

TEST_F(OwnershipTest, AutoVectorDeletesWhatLeaves)
{
    {
        AutoVector<Counted> vector;
        for (int i = 0; i < 5; ++i)
        {
            vector.PushBack(AutoPtr<Counted>(new Counted(i)));
        }
        vector.push_back(nullptr);
        // Six elements shrink to two: objects 2, 3 and 4 are deleted, and the null pointer adds
        // nothing to the count.
        vector.DeleteResize(2);
        EXPECT_EQ(3, s_deleted);
        ASSERT_EQ(2u, vector.size());
        EXPECT_EQ(1, vector[1]->m_value);
        // Growing fills the new places with null pointers.
        vector.DeleteResize(4);
        ASSERT_EQ(4u, vector.size());
        EXPECT_EQ(nullptr, vector[3]);
        // Deletes object 0 and leaves object 1 with two nulls, the three elements that move on.
        vector.DeleteErase(vector.begin());
        EXPECT_EQ(4, s_deleted);
        AutoVector<Counted> moved(std::move(vector));
        EXPECT_EQ(3u, moved.size());
        moved.DeleteResize(0);
        EXPECT_EQ(5, s_deleted);
        moved.push_back(new Counted());
    }
    EXPECT_EQ(6, s_deleted);
}

TEST_F(OwnershipTest, AutoValueMapReplacesAndDeletes)
{
    {
        AutoValueMap<std::string, Counted> map;
        map.TakeOwnership("a", new Counted(1));
        map.TakeOwnership("b", new Counted(2));
        // Taking ownership under an existing key deletes the object it replaces.
        map.TakeOwnership("a", new Counted(3));
        EXPECT_EQ(1, s_deleted);
        EXPECT_EQ(3, map["a"]->m_value);
        Counted* same = map["b"];
        // Storing the same pointer again must not delete it, as the map would then keep a dangling
        // pointer.
        map.TakeOwnership("b", same);
        EXPECT_EQ(1, s_deleted);
        EXPECT_TRUE(map.DeleteErase("b"));
        EXPECT_FALSE(map.DeleteErase("b"));
        EXPECT_EQ(2, s_deleted);
        // Detach also removes the entry, so a second call finds nothing and returns null; the
        // caller now deletes the object.
        Counted* detached = map.Detach("a");
        EXPECT_EQ(nullptr, map.Detach("a"));
        delete detached;
        EXPECT_EQ(3, s_deleted);
        map.TakeOwnership("c", new Counted());
        map.TakeOwnership("d", nullptr);
        map.DeleteClear();
        EXPECT_TRUE(map.empty());
        EXPECT_EQ(4, s_deleted);
        map.TakeOwnership("e", new Counted());
    }
    EXPECT_EQ(5, s_deleted);
}

TEST_F(OwnershipTest, InsertOrUpdateHandsBackWhatItReplaced)
{
    std::map<std::string, Counted*> map;
    Counted* first = new Counted(1);
    EXPECT_EQ(nullptr, MapUtilities::InsertOrUpdate(map, "a", first));
    Counted* second = new Counted(2);
    // The replaced pointer comes back undeleted, and freeing it is the caller's job.
    EXPECT_EQ(first, MapUtilities::InsertOrUpdate(map, "a", second));
    EXPECT_EQ(0, s_deleted);
    delete first;
    EXPECT_EQ(1u, map.size());
    EXPECT_EQ(2, map["a"]->m_value);
    EXPECT_EQ(nullptr, MapUtilities::InsertOrUpdate(map, "b", nullptr));
    // The key exists here but holds null, so a null result does not tell a new key from a null
    // value.
    EXPECT_EQ(nullptr, MapUtilities::InsertOrUpdate(map, "b", new Counted(3)));
    for (auto& entry : map)
    {
        delete entry.second;
    }
    EXPECT_EQ(3, s_deleted);
}

TEST_F(OwnershipTest, SharedPtrCountsItsHolders)
{
    Shared* object = new Shared();
    // A new object starts with no holders; the first SharedPtr brings the count to 1.
    EXPECT_EQ(0u, object->GetRefCount());
    {
        SharedPtr<Shared> first(object);
        EXPECT_EQ(1u, object->GetRefCount());
        SharedPtr<Shared> second(first);
        SharedPtr<Shared> third;
        third = second;
        EXPECT_EQ(3u, object->GetRefCount());
        // The object already held, and the holder itself: no change, no delete.
        third = object;
        third = third;
        EXPECT_EQ(3u, object->GetRefCount());
        // A move passes the reference on, so the count stays at 3.
        SharedPtr<Shared> moved(std::move(third));
        EXPECT_TRUE(third.IsNull());
        EXPECT_EQ(3u, object->GetRefCount());
        // A holder of the base type shares the same count, which rises to 4.
        SharedPtr<ThreadSafeSharedObject> base(moved);
        EXPECT_EQ(4u, object->GetRefCount());
        // moved lets go of the first object, still held by first, second and base, and becomes the
        // sole holder of the new one.
        moved = new DerivedShared();
        EXPECT_EQ(3u, object->GetRefCount());
        EXPECT_EQ(0, s_deleted);
    }
    EXPECT_EQ(2, s_deleted);
}

// Two holders released on two threads at once delete the object exactly
// once (a double delete would also stop the run under the address sanitizer).
TEST_F(OwnershipTest, ConcurrentReleaseDeletesExactlyOnce)
{
    const int rounds = 2000;
    for (int r = 0; r < rounds; ++r)
    {
        SharedPtr<Shared> first(new Shared());
        SharedPtr<Shared> second(first);
        // A starting gate: both threads spin until the count reaches 2, so that the two Reset
        // calls come as close together as possible.
        std::atomic<int> ready(0);
        std::thread other([&] {
            ++ready;
            while (ready < 2)
            {
            }
            second.Reset();
        });
        ++ready;
        while (ready < 2)
        {
        }
        first.Reset();
        // Joined inside the round because the thread uses this round's locals by reference.
        other.join();
    }
    EXPECT_EQ(rounds, s_deleted);
}

TEST_F(OwnershipTest, ManyThreadsRetainAndReleaseOneObject)
{
    SharedPtr<Shared> root(new Shared());
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
    {
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i)
            {
                // Each pass adds two references and drops them again while other threads do the
                // same; a lost update would leave the final count different from 1.
                SharedPtr<Shared> copy(root);
                SharedPtr<Shared> another(copy);
            }
        });
    }
    for (std::thread& t : threads)
    {
        t.join();
    }
    // Read after all threads are joined, when root is the one holder left.
    EXPECT_EQ(1u, root->GetRefCount());
    EXPECT_EQ(0, s_deleted);
    root.Reset();
    EXPECT_EQ(1, s_deleted);
}
