// Statements as analytic applications and reporting tools write them: every
// one must parse.
#include "SqlEngineTestSupport.h"

#include <gtest/gtest.h>

using namespace Kolvo::SQLEngine;
using namespace Kolvo::SQLEngine::Test;

TEST(ParserCorpus, AnalyticStatementsParse)
{
    for (const char* statement : AnalyticCorpus())
    {
        SCOPED_TRACE(statement);
        try
        {
            std::unique_ptr<PSRootParseNode> root = ParseStatement(statement);
            ASSERT_NE(nullptr, root);
            EXPECT_NE(nullptr, root->GetRootNode());
        }
        catch (const Kolvo::Support::ErrorException& error)
        {
            ADD_FAILURE() << Utf8(error.ToString());
        }
    }
}
