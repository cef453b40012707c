/*
 * Holds the predefined statement kinds to the list in KOLVO_EXECUTED_SQL_KINDS: one table row per
 * kind, each checked for its code and its description, followed by spot checks on single
 * constants, the null description and copying.
 */
#include "dsi/ExecutedSQLInfo.h"
#include "dsi/interfaces/IResult.h"

#include <gtest/gtest.h>

#include <algorithm>

using Kolvo::DSI::ExecutedSQLInfo;

TEST(ExecutedSQLInfo, ConstantsCarryTheDynamicFunctionCodes)
{
    struct Case
    {
        const ExecutedSQLInfo& m_info;
        short m_code;
        const char* m_text;
    };
    const Case cases[] = {
#define KOLVO_TEST_ROW(name, code, text) { *ExecutedSQLInfo::name, code, #name },
        KOLVO_EXECUTED_SQL_KINDS(KOLVO_TEST_ROW)
#undef KOLVO_TEST_ROW
    };
    // A kind added to or dropped from the list must change this 29 too.
    EXPECT_EQ(29u, sizeof(cases) / sizeof(cases[0]));
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.m_code, c.m_info.GetCode()) << c.m_text;
        // The text is the constant's name with blanks.
        std::string expected(c.m_text);
        std::replace(expected.begin(), expected.end(), '_', ' ');
        EXPECT_EQ(expected, c.m_info.GetDescription().GetAsAnsiString(Kolvo::Support::ENC_UTF8)) << c.m_text;
    }
    EXPECT_EQ(-1, ExecutedSQLInfo::CREATE_INDEX->GetCode());
    EXPECT_EQ(-2, ExecutedSQLInfo::DROP_INDEX->GetCode());
    EXPECT_EQ(85, ExecutedSQLInfo::SELECT_CURSOR->GetCode());

    // This constant cannot be a row of the table, since the loop would demand the text UNKNOWN
    // STATEMENT where the description is null.
    EXPECT_EQ(0, ExecutedSQLInfo::UNKNOWN_STATEMENT->GetCode());
    EXPECT_TRUE(ExecutedSQLInfo::UNKNOWN_STATEMENT->GetDescription().IsNull());
    EXPECT_TRUE(ExecutedSQLInfo().GetDescription().IsNull());

    ExecutedSQLInfo copy(*ExecutedSQLInfo::GRANT);
    EXPECT_EQ(48, copy.GetCode());
    copy = ExecutedSQLInfo(7, Kolvo::Support::kolvo_wstring(L"CALL"));
    EXPECT_EQ("CALL", copy.GetDescription().GetAsAnsiString(Kolvo::Support::ENC_UTF8));
}
