// Handle values: drawn from one generator for every kind, released values
// reused oldest first, lookups that never mistake one kind for another.
#include "odbc/descriptor/AppDescriptor.h"
#include "odbc/handles/AppDescriptorHandleMap.h"
#include "odbc/handles/ConnectionHandleMap.h"
#include "odbc/handles/EnvironmentHandleMap.h"
#include "odbc/handles/ImplDescriptorHandleMap.h"
#include "odbc/handles/StatementHandleMap.h"
#include "support/HandleGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

using namespace Kolvo::ODBC;
using Kolvo::Support::ErrorException;
using Kolvo::Support::HandleGenerator;

namespace
{
    void* H(uintptr_t in_value)
    {
        return reinterpret_cast<void*>(in_value);
    }

    // Objects are only compared by address; the maps never touch them.
    template <typename T>
    T* Fake(uintptr_t in_tag)
    {
        return reinterpret_cast<T*>(0x1000 + in_tag * 16);
    }

    struct Maps
    {
        HandleGenerator<void*> m_generator;
        StatementHandleMap m_statements{ &m_generator };
        ConnectionHandleMap m_connections{ &m_generator };
        EnvironmentHandleMap m_environments{ &m_generator };
        ImplDescriptorHandleMap m_implDescriptors{ &m_generator };
        AppDescriptorHandleMap m_appDescriptors{ &m_generator };
    };
}

TEST(HandleMaps, OneCounterForEveryKindAndReleasedValuesFirst)
{
    Maps maps;
    EXPECT_EQ(H(1), maps.m_environments.AddEnvironment(Fake<Environment>(1)));
    EXPECT_EQ(H(2), maps.m_connections.AddConnection(Fake<Connection>(2)));
    void* statement = maps.m_statements.GenerateStatementHandle();
    EXPECT_EQ(H(3), statement);
    maps.m_statements.AddStatement(statement, Fake<Statement>(3));
    for (uintptr_t value = 4; value <= 7; ++value)
    {
        void* descriptor = maps.m_appDescriptors.GenerateDescriptorHandle();
        EXPECT_EQ(H(value), descriptor);
        if (value < 6)
        {
            maps.m_implDescriptors.AddDescriptor(descriptor, Fake<Descriptor>(value));
        }
        else
        {
            maps.m_appDescriptors.AddDescriptor(descriptor, Fake<AppDescriptor>(value));
        }
    }

    // Released 5, then 3: they come back in that order, whatever the kind.
    maps.m_implDescriptors.RemoveDescriptor(H(5));
    maps.m_statements.RemoveStatement(H(3));
    EXPECT_EQ(nullptr, maps.m_statements.MapStatementHandle(H(3)));
    EXPECT_EQ(nullptr, maps.m_implDescriptors.MapDescriptorHandle(H(5)));
    EXPECT_EQ(H(5), maps.m_connections.AddConnection(Fake<Connection>(5)));
    EXPECT_EQ(H(3), maps.m_connections.AddConnection(Fake<Connection>(30)));
    EXPECT_EQ(H(8), maps.m_environments.AddEnvironment(Fake<Environment>(8)));

    // Value 3 is a connection now, and no statement.
    EXPECT_EQ(Fake<Connection>(30), maps.m_connections.MapConnectionHandle(H(3)));
    EXPECT_EQ(nullptr, maps.m_statements.MapStatementHandle(H(3)));
    EXPECT_EQ(Fake<Connection>(2), maps.m_connections.MapConnectionHandle(H(2)));
    EXPECT_EQ(Fake<Descriptor>(4), maps.m_implDescriptors.MapDescriptorHandle(H(4)));
    EXPECT_EQ(nullptr, maps.m_appDescriptors.MapDescriptorHandle(H(4)));
    EXPECT_EQ(Fake<AppDescriptor>(7), maps.m_appDescriptors.MapDescriptorHandle(H(7)));
    EXPECT_EQ(Fake<Environment>(1), maps.m_environments.MapEnvironmentHandle(H(1)));
}

TEST(HandleMaps, LookupsOfUnknownHandlesAndTheCache)
{
    Maps maps;
    // An empty cache answers null for null.
    EXPECT_EQ(nullptr, maps.m_connections.MapConnectionHandle(nullptr));
    void* first = maps.m_connections.AddConnection(Fake<Connection>(1));
    void* second = maps.m_connections.AddConnection(Fake<Connection>(2));
    EXPECT_EQ(nullptr, maps.m_connections.MapConnectionHandle(nullptr));
    EXPECT_EQ(nullptr, maps.m_connections.MapConnectionHandle(H(99)));
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(Fake<Connection>(1), maps.m_connections.MapConnectionHandle(first));
    }
    // Removing another handle empties the cache; the next lookup searches.
    maps.m_connections.RemoveConnection(second);
    EXPECT_EQ(nullptr, maps.m_connections.MapConnectionHandle(second));
    EXPECT_EQ(Fake<Connection>(1), maps.m_connections.MapConnectionHandle(first));
    maps.m_connections.RemoveConnection(first);
    EXPECT_EQ(nullptr, maps.m_connections.MapConnectionHandle(first));
    EXPECT_EQ(nullptr, maps.m_connections.MapConnectionHandle(nullptr));
}

TEST(HandleMaps, NoValueLeftAfterTheCounterWraps)
{
    HandleGenerator<void*> generator(UINT64_MAX);
    EnvironmentHandleMap environments(&generator);
    ConnectionHandleMap connections(&generator);
    void* last = environments.AddEnvironment(Fake<Environment>(1));
    EXPECT_EQ(H(UINTPTR_MAX), last);
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        try
        {
            connections.AddConnection(Fake<Connection>(2));
            FAIL() << "a handle after the wrap";
        }
        catch (const ErrorException& e)
        {
            EXPECT_EQ(Kolvo::Support::DIAG_HANDLE_LIMIT_EXCEEDED, e.GetStateKey());
            EXPECT_EQ("TooManyHandles", e.GetMessageKeyOrText().GetAsAnsiString(Kolvo::Support::ENC_UTF8));
        }
    }
    EXPECT_EQ(nullptr, connections.MapConnectionHandle(nullptr));
    environments.RemoveEnvironment(last);
    EXPECT_EQ(last, connections.AddConnection(Fake<Connection>(2)));
    EXPECT_THROW(connections.AddConnection(Fake<Connection>(3)), ErrorException);
    EXPECT_EQ(Fake<Connection>(2), connections.MapConnectionHandle(last));
}

TEST(HandleMaps, ConcurrentDrawsNeverRepeatALiveValue)
{
    Maps maps;
    const int perThread = 2000;
    std::vector<std::vector<void*>> drawn(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back([&maps, &drawn, t] {
            for (int i = 0; i < perThread; ++i)
            {
                void* handle = maps.m_connections.AddConnection(Fake<Connection>(t));
                drawn[t].push_back(handle);
                if (i % 2 == 0)
                {
                    maps.m_connections.RemoveConnection(handle);
                    drawn[t].pop_back();
                }
            }
        });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    std::vector<void*> live;
    for (const std::vector<void*>& handles : drawn)
    {
        live.insert(live.end(), handles.begin(), handles.end());
    }
    std::sort(live.begin(), live.end());
    EXPECT_EQ(live.end(), std::adjacent_find(live.begin(), live.end()));
    for (int t = 0; t < 4; ++t)
    {
        for (void* handle : drawn[t])
        {
            ASSERT_EQ(Fake<Connection>(t), maps.m_connections.MapConnectionHandle(handle));
        }
    }
}

// Calls look their handles up from many threads without a lock while other
// handles come and go, in the first page, in pages made during the run, and
// far beyond the pages. Each round a churned handle goes, its value comes
// back at once as a lasting handle, and the next churned handle draws a new
// value, so the values walk into new pages. A lookup finds the object
// entered under that very value or nothing, never another's; a lasting
// handle is found from the moment its add returned. A race in the lookups
// shows under ThreadSanitizer (scripts/tsan.sh runs this test), a torn or
// stale page as a wrong object or a freed page under AddressSanitizer.
TEST(HandleMaps, LookupsWhileOtherHandlesComeAndGo)
{
    const size_t ROUNDS = 3000;
    const int READERS = 4;
    for (uint64_t first : { uint64_t{ 1 }, uint64_t{ 5000 }, uint64_t{ 1 } << 40 })
    {
        SCOPED_TRACE(first);
        HandleGenerator<void*> generator(first);
        StatementHandleMap statements(&generator);
        // The two objects a value is entered with: churned, then lasting.
        const auto churned = [](void* in_handle) { return Fake<Statement>(2 * reinterpret_cast<uintptr_t>(in_handle)); };
        const auto lasting = [](void* in_handle) { return Fake<Statement>(2 * reinterpret_cast<uintptr_t>(in_handle) + 1); };
        std::vector<void*> lastings(ROUNDS + 8);
        for (size_t i = 0; i < 8; ++i)
        {
            lastings[i] = statements.GenerateStatementHandle();
            statements.AddStatement(lastings[i], lasting(lastings[i]));
        }
        std::atomic<size_t> published(8);
        std::atomic<bool> stop(false);
        std::atomic<long> passes(0);
        std::atomic<int> missing(0);
        std::atomic<int> foreign(0);
        std::vector<std::thread> readers;
        for (int t = 0; t < READERS; ++t)
        {
            readers.emplace_back([&] {
                while (!stop.load())
                {
                    const size_t count = published.load(std::memory_order_acquire);
                    for (size_t i = 0; i < count; ++i)
                    {
                        if (statements.MapStatementHandle(lastings[i]) != lasting(lastings[i]))
                        {
                            ++missing;
                        }
                    }
                    // Every value drawn during the run, and some not yet drawn.
                    for (uintptr_t value = first; value < first + ROUNDS + 32; ++value)
                    {
                        Statement* found = statements.MapStatementHandle(H(value));
                        if (found != nullptr && found != churned(H(value)) && found != lasting(H(value)))
                        {
                            ++foreign;
                        }
                    }
                    ++passes;
                }
            });
        }
        int writerWrong = 0;
        void* churn = statements.GenerateStatementHandle();
        statements.AddStatement(churn, churned(churn));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (size_t round = 0; round < ROUNDS; ++round)
        {
            // Now and then, let the readers pass over the map as it is.
            if (round % 128 == 0)
            {
                const long seen = passes.load();
                while (passes.load() < seen + READERS && std::chrono::steady_clock::now() < deadline)
                {
                    std::this_thread::yield();
                }
            }
            statements.RemoveStatement(churn);
            writerWrong += (statements.MapStatementHandle(churn) != nullptr);
            void* kept = statements.GenerateStatementHandle();
            writerWrong += (kept != churn);
            statements.AddStatement(kept, lasting(kept));
            lastings[8 + round] = kept;
            published.store(9 + round, std::memory_order_release);
            churn = statements.GenerateStatementHandle();
            statements.AddStatement(churn, churned(churn));
            writerWrong += (statements.MapStatementHandle(churn) != churned(churn));
        }
        stop = true;
        for (std::thread& reader : readers)
        {
            reader.join();
        }
        EXPECT_LT(std::chrono::steady_clock::now(), deadline) << "the readers stalled";
        EXPECT_EQ(0, writerWrong);
        EXPECT_EQ(0, missing.load());
        EXPECT_EQ(0, foreign.load());
        // The values walked three pages on; unknown values stay unknown.
        EXPECT_EQ(H(first + 8 + ROUNDS), churn);
        EXPECT_EQ(nullptr, statements.MapStatementHandle(H(first + ROUNDS + 9)));
        EXPECT_EQ(nullptr, statements.MapStatementHandle(H(UINTPTR_MAX)));
        EXPECT_EQ(nullptr, statements.MapStatementHandle(H(uintptr_t{ 1 } << 20)));
    }
}

// The count of calls in a handle's slot, in the first page and far beyond
// the pages: a seal tells whether a call is inside; a call that comes while
// the slot is sealed waits for the decision and then finds the object
// (opened) or nothing (closed); a closed handle stays closed until its
// object is removed, and its value comes back unsealed.
TEST(HandleMaps, SealedHandlesKeepCallsOutUntilOpenedOrRemoved)
{
    for (uint64_t first : { uint64_t{ 1 }, uint64_t{ 1 } << 40 })
    {
        SCOPED_TRACE(first);
        HandleGenerator<void*> generator(first);
        StatementHandleMap statements(&generator);
        void* handle = statements.GenerateStatementHandle();
        statements.AddStatement(handle, Fake<Statement>(1));
        {
            HandleUse<Statement> call = statements.Use(handle);
            EXPECT_EQ(Fake<Statement>(1), call.Get());
            EXPECT_FALSE(statements.Seal(handle));
            statements.Open(handle);
        }
        EXPECT_FALSE(statements.Use(H(first + 1)));
        for (bool close : { false, true })
        {
            SCOPED_TRACE(close);
            EXPECT_TRUE(statements.Seal(handle));
            std::atomic<bool> entered(false);
            std::thread caller([&] {
                HandleUse<Statement> call = statements.Use(handle);
                EXPECT_EQ(close ? nullptr : Fake<Statement>(1), call.Get());
                entered = true;
            });
            // Nothing lets the call in while the slot is sealed.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            EXPECT_FALSE(entered.load());
            if (close)
            {
                statements.Close(handle);
            }
            else
            {
                statements.Open(handle);
            }
            caller.join();
            EXPECT_TRUE(entered.load());
        }
        EXPECT_FALSE(statements.Use(handle));
        EXPECT_EQ(Fake<Statement>(1), statements.MapStatementHandle(handle));
        statements.RemoveStatement(handle);
        void* again = statements.GenerateStatementHandle();
        ASSERT_EQ(handle, again);
        statements.AddStatement(again, Fake<Statement>(2));
        EXPECT_EQ(Fake<Statement>(2), statements.Use(again).Get());
        EXPECT_TRUE(statements.Seal(again));
        statements.Open(again);
    }
}

// A free seals the handle it holds itself: the slot is idle while no call
// but the sealing call's own is inside.
TEST(HandleMaps, ASealLeavesOutTheCallsOfTheSealingCall)
{
    HandleGenerator<void*> generator;
    StatementHandleMap statements(&generator);
    void* handle = statements.GenerateStatementHandle();
    statements.AddStatement(handle, Fake<Statement>(1));
    const struct
    {
        uint32_t m_calls;
        uint32_t m_own;
        bool m_idle;
    } cases[] = { { 0, 0, true }, { 0, 1, true }, { 1, 1, true }, { 1, 0, false }, { 2, 1, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.m_calls) + " calls, " + std::to_string(c.m_own) + " own");
        std::vector<HandleUse<Statement>> calls;
        while (calls.size() < c.m_calls)
        {
            calls.push_back(statements.Use(handle));
        }
        EXPECT_EQ(c.m_idle, statements.Seal(handle, c.m_own));
        statements.Open(handle);
    }
}

// A removed handle's value goes back to the generator only once no call
// counts on it (in the first page and far beyond it): while calls that
// found the object are inside, a value drawn is another one and a call that
// comes finds nothing; the last call out gives the value back, once.
TEST(HandleMaps, ARemovedValueComesBackOnlyOnceNoCallCountsOnIt)
{
    for (uint64_t first : { uint64_t{ 1 }, uint64_t{ 1 } << 40 })
    {
        for (size_t inside : { 0, 1, 2 })
        {
            SCOPED_TRACE(std::to_string(first) + ", " + std::to_string(inside) + " calls inside");
            HandleGenerator<void*> generator(first);
            StatementHandleMap statements(&generator);
            void* handle = statements.GenerateStatementHandle();
            statements.AddStatement(handle, Fake<Statement>(1));
            std::vector<HandleUse<Statement>> calls;
            while (calls.size() < inside)
            {
                calls.push_back(statements.Use(handle));
            }
            statements.RemoveStatement(handle);
            EXPECT_FALSE(statements.Use(handle));
            while (!calls.empty())
            {
                EXPECT_NE(handle, generator.GenerateHandle());
                calls.pop_back();
            }
            EXPECT_EQ(handle, generator.GenerateHandle());
            EXPECT_NE(handle, generator.GenerateHandle());
        }
    }
}
