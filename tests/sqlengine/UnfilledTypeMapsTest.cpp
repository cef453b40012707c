// The node-type maps are process-wide and are never emptied: this executable
// holds the one test that sees them before they are filled.
#include "sqlengine/parsetree/PSNonTerminalParseNode.h"
#include "support/ErrorException.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace Kolvo::SQLEngine;
using namespace Kolvo::Support;

TEST(UnfilledTypeMaps, NoInnerNodeBeforeTheFirstFillThenOneFillFromManyThreads)
{
    EXPECT_TRUE(PSNonTerminalParseNode::GetTypesToStringMap().empty());
    EXPECT_THROW(PSNonTerminalParseNode node(PS_NT_SELECT_STATEMENT), ErrorException);

    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
    {
        threads.emplace_back([]() { PSNonTerminalParseNode::InitializeMaps(); });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    EXPECT_EQ(142u, PSNonTerminalParseNode::GetTypesToStringMap().size());
    EXPECT_EQ(142u, PSNonTerminalParseNode::GetTypesToSQLMap().size());
    EXPECT_NO_THROW(PSNonTerminalParseNode node(PS_NT_SELECT_STATEMENT));
}
