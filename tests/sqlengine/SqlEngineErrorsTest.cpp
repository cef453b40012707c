// The SQL engine's error table and exception classes, and its constants.
#include "SqlEngineTestSupport.h"

#include "sqlengine/PSSqlSyntax.h"
#include "sqlengine/SEDefs.h"
#include "sqlengine/errors/PSParserException.h"
#include "sqlengine/errors/PSParserLogicException.h"
#include "sqlengine/errors/SEInvalidArgumentException.h"
#include "sqlengine/errors/SEInvalidOperationException.h"
#include "sqlengine/errors/SEInvalidParseTreeException.h"
#include "sqlengine/errors/SESqlErrorException.h"
#include "support/ComponentIds.h"
#include "support/DiagState.h"

#include <gtest/gtest.h>

using namespace Kolvo::SQLEngine;
using namespace Kolvo::SQLEngine::Test;
using namespace Kolvo::Support;

TEST(SqlEngineErrors, TableRowsAndStateRanges)
{
    // Diagnostic states by ranges of type.
    const struct
    {
        int m_first;
        int m_last;
        const char* m_sqlState;
    } ranges[] = {
        {0, 0, "07002"}, {1, 3, "07006"}, {4, 4, "21000"}, {5, 5, "21S01"}, {6, 6, "22001"}, {7, 10, "22003"},
        {11, 11, "22012"}, {12, 14, "22015"}, {15, 23, "22018"}, {24, 24, "22019"}, {25, 25, "22025"},
        {26, 104, "42000"}, {105, 105, "42S01"}, {106, 106, "42S02"}, {107, 107, "42S11"}, {108, 108, "42S12"},
        {109, 110, "42S22"}, {111, 127, "HY000"}, {128, 128, "HY004"}, {129, 129, "HY105"}, {130, 137, "HYC00"},
    };
    int rows = 0;
    for (const auto& range : ranges)
    {
        for (int type = range.m_first; type <= range.m_last; ++type, ++rows)
        {
            EXPECT_EQ(type, SESqlError::s_errorTable[type].m_type);
            EXPECT_STREQ(range.m_sqlState, GetDiagStateSqlState(SESqlError::s_errorTable[type].m_diagState)) << type;
        }
    }
    EXPECT_EQ(138, rows);
    EXPECT_EQ(138, SE_SQL_ERROR_TYPE_COUNT);

    const struct
    {
        SESqlErrorType m_type;
        const char* m_key;
    } keys[] = {
        {SE_ERR_INVALID_NUMBER_PARAMETERS, "InvalidNumberParameters"},
        {SE_ERR_LOB_IN_ORDER_BY_OR_GROUP_BY, "LOBInOrderByOrGroupBy"},
        {SE_ERR_MAX_IDENTIFIER_LEN_EXCEEDED, "MaxIdentifierLenExceeded"},
        {SE_ERR_RESERVED_KEYWORD_USED, "ReservedKeywordUsed"},
        {SE_ERR_TOP_AND_LIMIT, "TopAndLimit"},
        {SE_ERR_FEATURE_NOT_SUPPORTED, "FeatureNotSupported"},
    };
    for (const auto& k : keys)
    {
        EXPECT_STREQ(k.m_key, SESqlError::s_errorTable[k.m_type].m_msgKey);
    }
    EXPECT_EQ(89, SE_ERR_MAX_IDENTIFIER_LEN_EXCEEDED);
    EXPECT_EQ(100, SE_ERR_TOP_AND_LIMIT);
}

TEST(SqlEngineErrors, SqlErrorValues)
{
    SESqlError error(SE_ERR_TOP_AND_LIMIT);
    EXPECT_EQ(DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, error.GetDiagState());
    EXPECT_EQ("TopAndLimit", Utf8(error.GetMsgKey()));
    EXPECT_EQ(-1, error.GetRowNumber());
    EXPECT_EQ(-1, error.GetColNumber());

    SESqlError located(SE_ERR_INVALID_NUMBER_PARAMETERS, 7, 3);
    EXPECT_EQ(DIAG_COUNT_FIELD_INCORRECT, located.GetDiagState());
    located.Init(SE_ERR_FEATURE_NOT_SUPPORTED);
    EXPECT_EQ(DIAG_OPTL_FEAT_NOT_IMPLD, located.GetDiagState());
    EXPECT_EQ("FeatureNotSupported", Utf8(located.GetMsgKey()));
    EXPECT_EQ(7, located.GetRowNumber());
    EXPECT_EQ(3, located.GetColNumber());

    SESqlErrorException fromError(located, {Wide("p")});
    EXPECT_EQ(SQLENGINE_ERROR, fromError.GetComponentId());
    EXPECT_EQ(7, fromError.GetRowNumber());
    EXPECT_EQ(1u, fromError.GetMessageParams().size());
}

TEST(SqlEngineErrors, ClassesCarryTheirStatesAndComponents)
{
    PSErrorInfo info;
    info.m_errorColumn = 5;

    const struct
    {
        const char* m_name;
        ErrorException m_error;
        int m_state;
        int m_component;
    } cases[] = {
        {"engine", SESqlEngineException(DIAG_MEM_ALLOC_ERR, Wide("MemAllocErr"), -1, -1), DIAG_MEM_ALLOC_ERR,
         SQLENGINE_ERROR},
        {"preformatted", SESqlEngineException(true, DIAG_GENERAL_ERROR, 12, Wide("text"), -1, -1),
         DIAG_GENERAL_ERROR, 0},
        {"sql error by key", SESqlErrorException(Wide("Key")), DIAG_GENERAL_ERROR, SQLENGINE_ERROR},
        {"invalid tree", SEInvalidParseTreeException(Wide(SE_EK_INVALID_PT), {}), DIAG_GENERAL_ERROR,
         SQLENGINE_ERROR},
        {"invalid argument", SEInvalidArgumentException(Wide("InvalidArgument"), {}), DIAG_GENERAL_ERROR,
         SUPPORT_ERROR},
        {"invalid operation", SEInvalidOperationException(Wide("InvalidOperation"), {}), DIAG_GENERAL_ERROR,
         SUPPORT_ERROR},
        {"parser without parameters", PSParserException(info, Wide("ParsingFailure")), DIAG_GENERAL_ERROR,
         SQLENGINE_ERROR},
        {"parser with parameters", PSParserException(info, Wide("ParsingFailure"), {}),
         DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, SQLENGINE_ERROR},
        {"parser logic", PSParserLogicException(Wide("UknownParsingFailure")), DIAG_GENERAL_ERROR, SQLENGINE_ERROR},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.m_state, c.m_error.GetStateKey()) << c.m_name;
        EXPECT_EQ(c.m_component, c.m_error.GetComponentId()) << c.m_name;
        EXPECT_EQ(-1, c.m_error.GetRowNumber()) << c.m_name;
    }
    EXPECT_EQ(5, PSParserException(info, Wide("K")).GetErrorInfo().m_errorColumn);
    EXPECT_STREQ("InvalidParseTree", SE_EK_INVALID_PT);
}

TEST(SqlEngineConstants, CountsAndTexts)
{
#define KOLVO_COUNT_CONSTANT(name, text) +1
    EXPECT_EQ(161, 0 KOLVO_PS_SQL_SYNTAX_CONSTANTS(KOLVO_COUNT_CONSTANT));
    EXPECT_EQ(196, 0 KOLVO_SE_DEFS_CONSTANTS(KOLVO_COUNT_CONSTANT));
#undef KOLVO_COUNT_CONSTANT

    EXPECT_EQ("? = ", Utf8(PS_RETURNVAL_STR()));
    EXPECT_EQ(4, PS_RETURNVAL_STR().GetLength());
    EXPECT_TRUE(PS_EMPTY_STR().IsEmpty());
    EXPECT_FALSE(PS_EMPTY_STR().IsNull());
    EXPECT_EQ("VAR", Utf8(SE_VARIANCE_STR()));
    EXPECT_EQ("VAR", Utf8(PS_VARIANCE_STR()));
    EXPECT_EQ("+", Utf8(PS_CONCAT_STR()));
    EXPECT_EQ("\"\"", Utf8(PS_TWO_DOUBLEQUOTES_STR()));
    EXPECT_EQ("LTRIM", Utf8(SE_LTRIM_STR()));
    EXPECT_EQ("WEEK_ISO", Utf8(SE_WEEK_ISO_STR()));
    EXPECT_EQ("CHAR", Utf8(SE_CHARFN_STR()));
    EXPECT_EQ("SQL_INTERVAL_DAY_TO_SECOND", Utf8(SE_INTERVAL_DAY_TO_SECOND_STR()));
    EXPECT_EQ("SQL_TYPE_TIMESTAMP", Utf8(SE_TYPETIMESTAMP_STR()));
    EXPECT_EQ("INTERVAL MINUTE TO SECOND", Utf8(SE_SQL92_INTERVAL_MINUTE_TO_SECOND_STR()));
    EXPECT_EQ("SQL_TSI_FRAC_SECOND", Utf8(SE_SCALAR_INTERVAL_FRACTION()));
    EXPECT_EQ("binary plus", Utf8(SE_ADD_STR()));
    EXPECT_EQ(".", Utf8(Q_NAME_SEPARATOR()));
    EXPECT_EQ(std::wstring(L" \r\f\n\t"), SE_WHITESPACE());

    EXPECT_EQ(65535, SE_INVALID_COLUMN_NUMBER);
    EXPECT_EQ(65534, SE_MAX_COLUMN_NUMBER);
    EXPECT_DOUBLE_EQ(180.0, SE_PI * SE_RADIANS_TO_DEGREES);
    EXPECT_DOUBLE_EQ(SE_PI, 180.0 * SE_DEGREES_TO_RADIANS);
}
