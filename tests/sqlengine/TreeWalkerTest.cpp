// The pre-order tree walker with depths, and skipping subtrees.
#include "SqlEngineTestSupport.h"

#include "sqlengine/parsetree/PSNonTerminalParseNode.h"
#include "sqlengine/parsetree/PSNullParseNode.h"
#include "sqlengine/parsetree/PSTreeWalker.h"

#include <gtest/gtest.h>

using namespace Kolvo::SQLEngine;
using namespace Kolvo::SQLEngine::Test;
using namespace Kolvo::Support;

namespace
{
    // a(b, c(d, e(f)), g) with null leaves for b, d, f and g.
    class TreeWalkerTest : public ::testing::Test
    {
    protected:
        // The members are built in declaration order, inner nodes before leaves, and the body then
        // links them bottom-up. AddChild returns the parent, so calls chain and children keep the
        // order of the calls. The fixture owns all seven nodes and the four leaves are plain
        // members, so a parent must not delete its children.
        TreeWalkerTest() : m_a(Make()), m_c(Make()), m_e(Make())
        {
            m_e->AddChild(&m_f);
            m_c->AddChild(&m_d)->AddChild(m_e.get());
            m_a->AddChild(&m_b)->AddChild(m_c.get())->AddChild(&m_g);
        }

        static std::unique_ptr<PSNonTerminalParseNode> Make()
        {
            // The type maps must be filled before an inner node is constructed, else the
            // constructor throws. Repeated calls are fine: this runs three times per fixture.
            PSNonTerminalParseNode::InitializeMaps();
            return std::unique_ptr<PSNonTerminalParseNode>(new PSNonTerminalParseNode(PS_NT_VALUE_LIST));
        }

        // The nodes and depths that the walker hands out.
        std::vector<std::pair<PSParseNode*, unsigned int>> Walk(PSParseNode* in_start)
        {
            std::vector<std::pair<PSParseNode*, unsigned int>> visited;
            PSTreeWalker walker(in_start);
            while (walker.HasMore())
            {
                // The level belongs to the node that GetNext hands out next, so it has to be read
                // first. After GetNext it would describe the following node, and after the last
                // node it would raise.
                const unsigned int level = walker.GetNextLevel();
                visited.push_back(std::make_pair(walker.GetNext(), level));
            }
            return visited;
        }

        std::unique_ptr<PSNonTerminalParseNode> m_a;
        std::unique_ptr<PSNonTerminalParseNode> m_c;
        std::unique_ptr<PSNonTerminalParseNode> m_e;
        PSNullParseNode m_b;
        PSNullParseNode m_d;
        PSNullParseNode m_f;
        PSNullParseNode m_g;
    };
}

TEST_F(TreeWalkerTest, PreOrderWithDepths)
{
    const std::vector<std::pair<PSParseNode*, unsigned int>> expected = {
        {m_a.get(), 0}, {&m_b, 1}, {m_c.get(), 1}, {&m_d, 2}, {m_e.get(), 2}, {&m_f, 3}, {&m_g, 1}};
    EXPECT_EQ(expected, Walk(m_a.get()));

    // A subtree, and a single node.
    const std::vector<std::pair<PSParseNode*, unsigned int>> subtree = {
        {m_c.get(), 0}, {&m_d, 1}, {m_e.get(), 1}, {&m_f, 2}};
    // Depths count from the start node, so c is 0 here and not 1. The walk stays inside the
    // subtree: g, the next sibling of c, is not visited.
    EXPECT_EQ(subtree, Walk(m_c.get()));
    const std::vector<std::pair<PSParseNode*, unsigned int>> single = {{&m_g, 0}};
    EXPECT_EQ(single, Walk(&m_g));
}

TEST_F(TreeWalkerTest, SkipSubTree)
{
    PSTreeWalker walker(m_a.get());
    EXPECT_EQ(m_a.get(), walker.GetNext());
    EXPECT_EQ(&m_b, walker.GetNext());
    EXPECT_EQ(m_c.get(), walker.GetNext());
    // Skips d and e: g comes next.
    EXPECT_EQ(&m_g, walker.SkipSubTree());
    // SkipSubTree only peeks at g: its level can still be read, and GetNext hands out the same
    // node again.
    EXPECT_EQ(1u, walker.GetNextLevel());
    EXPECT_EQ(&m_g, walker.GetNext());
    EXPECT_FALSE(walker.HasMore());

    // Skipping below a last child ends the walk even with nodes left above.
    PSTreeWalker second(m_a.get());
    PSParseNode* last = nullptr;
    // Five steps hand out a, b, c, d and e; e is the last child of c.
    for (int i = 0; i < 5; ++i)
    {
        last = second.GetNext();
    }
    ASSERT_EQ(m_e.get(), last);
    EXPECT_EQ(nullptr, second.SkipSubTree());
    EXPECT_FALSE(second.HasMore());

    // Skipping before the first GetNext drops the start node itself.
    PSTreeWalker leaf(&m_b);
    EXPECT_EQ(nullptr, leaf.SkipSubTree());
    EXPECT_FALSE(leaf.HasMore());
}

TEST_F(TreeWalkerTest, MisuseRaises)
{
    EXPECT_THROW(PSTreeWalker(nullptr), ErrorException);

    PSTreeWalker walker(&m_b);
    // The single leaf is used up here, so both calls in the loop are made past the end.
    walker.GetNext();
    for (const char* operation : {"GetNext", "GetNextLevel"})
    {
        try
        {
            if (std::string(operation) == "GetNext")
            {
                walker.GetNext();
            }
            else
            {
                walker.GetNextLevel();
            }
            ADD_FAILURE() << operation;
        }
        catch (const ErrorException& error)
        {
            const ErrorSummary summary = Summarize(error);
            EXPECT_EQ("InvalidOperation", summary.m_key);
            // The error carries the name of the failing method first, then its source file.
            EXPECT_EQ(operation, summary.m_params.at(0));
            EXPECT_EQ("PSTreeWalker.cpp", summary.m_params.at(1));
        }
    }
}
