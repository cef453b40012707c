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
#include <cstdint>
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
// handles come and go: a live handle always finds its object, a removed one
// never does, whether its value lies in the first page or far beyond it.
TEST(HandleMaps, LookupsWhileOtherHandlesComeAndGo)
{
    for (uint64_t first : { uint64_t{ 1 }, uint64_t{ 5000 }, uint64_t{ 1 } << 40 })
    {
        SCOPED_TRACE(first);
        HandleGenerator<void*> generator(first);
        StatementHandleMap statements(&generator);
        std::vector<void*> stable;
        for (uintptr_t i = 0; i < 8; ++i)
        {
            void* handle = statements.GenerateStatementHandle();
            statements.AddStatement(handle, Fake<Statement>(i));
            stable.push_back(handle);
        }
        std::atomic<bool> stop(false);
        std::atomic<int> wrong(0);
        std::vector<std::thread> readers;
        for (int t = 0; t < 4; ++t)
        {
            readers.emplace_back([&] {
                while (!stop.load())
                {
                    for (uintptr_t i = 0; i < stable.size(); ++i)
                    {
                        if (statements.MapStatementHandle(stable[i]) != Fake<Statement>(i))
                        {
                            ++wrong;
                        }
                    }
                }
            });
        }
        for (int round = 0; round < 2000; ++round)
        {
            void* handle = statements.GenerateStatementHandle();
            statements.AddStatement(handle, Fake<Statement>(100));
            ASSERT_EQ(Fake<Statement>(100), statements.MapStatementHandle(handle));
            statements.RemoveStatement(handle);
            ASSERT_EQ(nullptr, statements.MapStatementHandle(handle));
        }
        stop = true;
        for (std::thread& reader : readers)
        {
            reader.join();
        }
        EXPECT_EQ(0, wrong.load());
        // Unknown values around the live ones, and far off.
        EXPECT_EQ(nullptr, statements.MapStatementHandle(H(first + 1000)));
        EXPECT_EQ(nullptr, statements.MapStatementHandle(H(UINTPTR_MAX)));
        EXPECT_EQ(nullptr, statements.MapStatementHandle(H(uintptr_t{ 1 } << 20)));
    }
}
