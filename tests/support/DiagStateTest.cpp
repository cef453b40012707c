/*
 * Pins the table that maps diagnostic state numbers to five-character SQLSTATE codes, and the
 * small class that holds one such code. The first two tests check the table as a whole and then
 * named states with their numbers. The others check how a code is read from text and when it
 * counts as set.
 */
#include "support/DiagState.h"
#include "support/SQLState.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

using namespace Kolvo::Support;

TEST(DiagStateTest, TableHas107StatesInSqlStateOrder)
{
    ASSERT_EQ(107, DIAG_STATE_COUNT);
    std::set<std::string> seen;
    std::string previous;
    for (int state = 0; state < DIAG_STATE_COUNT; ++state)
    {
        const char* code = GetDiagStateSqlState(state);
        // These two checks must stop the test: strlen needs a non-null pointer, and the class
        // check below reads two characters.
        ASSERT_NE(nullptr, code);
        ASSERT_EQ(5u, strlen(code));
        // previous is a string, so this compares characters and not addresses. The strict order
        // also rules out duplicates.
        EXPECT_LT(previous, code) << state;
        previous = code;
        // Class 01 is exactly the warnings.
        EXPECT_EQ(IsWarningDiagState(state), std::string(code, 2) == "01") << state;
        seen.insert(code);
    }
    EXPECT_EQ(107u, seen.size());
    EXPECT_EQ(nullptr, GetDiagStateSqlState(DIAG_INVALID));
    // Valid numbers run from 0 to 106, so 107 is the first one past the end and gives null like
    // DIAG_INVALID.
    EXPECT_EQ(nullptr, GetDiagStateSqlState(107));
}

TEST(DiagStateTest, NamedStatesCarryTheirSqlStates)
{
    // Each row ties a name to its number and code. The number is the position in the sorted table,
    // so a state inserted in the middle shifts the later ones and shows up here;
    // DIAG_GENERAL_ERROR, for example, has to stay 63.
    struct Case
    {
        DiagState state;
        int value;
        const char* code;
    } cases[] = {
        {DIAG_STR_RIGHT_TRUNC, 4, "01004"},
        {DIAG_FRACTIONAL_TRUNC, 12, "01S07"},
        {DIAG_INVALID_KEYWORD, 14, "01S09"},
        {DIAG_WRONG_NUM_PARAMS, 15, "07001"},
        {DIAG_PREPD_STMT_NOT_CURSOR_SPEC, 17, "07005"},
        {DIAG_INVALID_DSCPTR_INDEX, 19, "07009"},
        {DIAG_UNABLE_TO_ESTABLISH_CONN, 21, "08001"},
        {DIAG_INVALID_ESC_CHAR, 38, "22019"},
        {DIAG_INVALID_ESC_SQNCE, 39, "22025"},
        {DIAG_INVALID_CURSOR_STATE, 42, "24000"},
        {DIAG_INVALID_AUTH_SPEC, 47, "28000"},
        {DIAG_INVALID_CURSOR_NAME, 48, "34000"},
        {DIAG_DUPLICATE_CURSOR_NAME, 49, "3C000"},
        {DIAG_GENERAL_ERROR, 63, "HY000"},
        {DIAG_MEM_ALLOC_ERR, 64, "HY001"},
        {DIAG_INVALID_APP_BUFFER_TYPE, 65, "HY003"},
        {DIAG_INVALID_SQL_DATA_TYPE, 66, "HY004"},
        {DIAG_STMT_NOT_PREPARED, 67, "HY007"},
        {DIAG_INVALID_NULL_PTR, 69, "HY009"},
        {DIAG_FUNC_SQNCE_ERR, 70, "HY010"},
        {DIAG_INVALID_TRANSACTION_OPCODE, 72, "HY012"},
        {DIAG_MEM_MGMT_ERR, 73, "HY013"},
        {DIAG_CANT_MODIFY_ROW_DSCPTR, 76, "HY016"},
        {DIAG_INCONSISTENT_DSCPTR_INFO, 81, "HY021"},
        {DIAG_INVALID_ATTR_VAL, 82, "HY024"},
        {DIAG_INVALID_STR_OR_BUFFER_LENGTH, 83, "HY090"},
        {DIAG_INVALID_DSCPTR_FIELD_IDENT, 84, "HY091"},
        {DIAG_INVALID_ATTR_OPT_IDENT, 85, "HY092"},
        {DIAG_INVALID_PRECISION_OR_SCALE, 94, "HY104"},
        {DIAG_INVALID_CURSOR_POS, 98, "HY109"},
        {DIAG_OPTL_FEAT_NOT_IMPLD, 101, "HYC00"},
        {DIAG_UNABLE_TO_LOAD_TRANSLATION_LIB, 106, "IM009"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.value, static_cast<int>(c.state)) << c.code;
        // The temporary SQLState lives until the end of the statement, so its c_str() is still
        // valid during the comparison.
        EXPECT_STREQ(c.code, SQLState(c.state).c_str());
    }
}

TEST(SQLStateTest, FromStringTrimsAndPads)
{
    // Blanks and tabs around the text go first, then it is brought to five characters: "42" is
    // filled with zeros to "42000", and "HY000-and-more" is cut to "HY000". Empty or blank text
    // becomes "00000".
    struct Case
    {
        const char* text;
        const char* expected;
    } cases[] = {
        {"  01004\t", "01004"},
        {"42", "42000"},
        {"", "00000"},
        {" \t ", "00000"},
        {"HY000-and-more", "HY000"},
    };
    for (const Case& c : cases)
    {
        SQLState state = SQLState::FromString(c.text);
        EXPECT_STREQ(c.expected, state.c_str()) << c.text;
        // This holds for blank text too: "00000" is a set state, unlike a cleared one.
        EXPECT_TRUE(state.IsSet()) << c.text;
    }
}

TEST(SQLStateTest, ClearedOrDefaultIsNotSet)
{
    SQLState state(DIAG_GENERAL_ERROR);
    EXPECT_TRUE(state.IsSet());
    state.Clear();
    EXPECT_FALSE(state.IsSet());
    EXPECT_STREQ("", state.c_str());
    EXPECT_FALSE(SQLState().IsSet());
    // A cleared state equals a default one, so the earlier code leaves no trace in the comparison.
    EXPECT_EQ(SQLState(), state);
    EXPECT_NE(SQLState(DIAG_GENERAL_ERROR), SQLState(DIAG_MEM_ALLOC_ERR));
}
