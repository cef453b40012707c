// Parsing and writing back a statement allocates in proportion to its size:
// every byte requested through operator new is counted, so a collection that
// is grown one element at a time (copied whole for each node) shows as
// memory traffic that grows with the square of the statement. Its own
// executable: it replaces the global operator new.
#include "SqlEngineTestSupport.h"

#include "sqlengine/generator/PSSql92Generator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
    std::atomic<unsigned long long> s_requested(0);

    void* Allocate(std::size_t in_size)
    {
        s_requested += in_size;
        void* memory = std::malloc((0 == in_size) ? 1 : in_size);
        if (nullptr == memory)
        {
            throw std::bad_alloc();
        }
        return memory;
    }
}

void* operator new(std::size_t in_size)
{
    return Allocate(in_size);
}

void* operator new[](std::size_t in_size)
{
    return Allocate(in_size);
}

void* operator new(std::size_t in_size, const std::nothrow_t&) noexcept
{
    try
    {
        return Allocate(in_size);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

void* operator new[](std::size_t in_size, const std::nothrow_t& in_tag) noexcept
{
    return operator new(in_size, in_tag);
}

void operator delete(void* in_memory) noexcept
{
    std::free(in_memory);
}

void operator delete[](void* in_memory) noexcept
{
    std::free(in_memory);
}

void operator delete(void* in_memory, std::size_t) noexcept
{
    std::free(in_memory);
}

void operator delete[](void* in_memory, std::size_t) noexcept
{
    std::free(in_memory);
}

using namespace Kolvo::SQLEngine;
using namespace Kolvo::SQLEngine::Test;

namespace
{
    // Bytes requested while a filter of the given number of OR terms (with
    // delimited names and a function call each) is parsed and written back.
    unsigned long long BytesFor(size_t in_terms)
    {
        std::string statement = "SELECT \"a\" FROM \"t\" WHERE UPPER(\"a\") = 'x'";
        for (size_t i = 1; i < in_terms; ++i)
        {
            statement += " OR UPPER(\"a\") = 'x'";
        }
        const unsigned long long before = s_requested;
        std::unique_ptr<PSRootParseNode> root = ParseStatement(statement);
        PSSql92Generator generator(true, true);
        generator.SetRootNode(root.get());
        EXPECT_FALSE(generator.GenerateSqlStatement().IsEmpty());
        return s_requested - before;
    }
}

TEST(ParseAllocation, GrowsInProportionToTheStatement)
{
    BytesFor(10);
    const unsigned long long small = BytesFor(1000);
    const unsigned long long large = BytesFor(8000);
    // Eight times the terms: eight times the bytes, give or take; one
    // collection regrown per node would make it about sixty-four.
    EXPECT_LT(large, 12 * small) << small << " bytes for 1,000 terms, " << large << " for 8,000";
    EXPECT_GT(large, 4 * small) << small << " bytes for 1,000 terms, " << large << " for 8,000";
}
