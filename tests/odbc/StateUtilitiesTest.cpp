// The ODBC 2.x SQLSTATEs, class and subclass origins and ODBC-specific
// states.
#include "odbc/OdbcTestSupport.h"

#include "odbc/diagnostics/StateUtilities.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace Kolvo::ODBC;
using namespace Kolvo::Support;
using KolvoTest::Utf8;

namespace
{
    // The result is copied into a std::string, so it outlives the temporary state that c_str()
    // points into.
    std::string To2x(const char* in_state)
    {
        return StateUtilities::ConvertODBC3xTo2xState(SQLState::FromString(in_state)).c_str();
    }
}

TEST(StateUtilities, TablesHoldTheirStatedCounts)
{
    EXPECT_EQ(StateUtilities::ODBC_2X_ENTRY_COUNT, StateUtilities::GetInstance().GetODBC2xEntryCount());
    // A set counts diagnostic states that share an SQLSTATE once and makes the order of the enum
    // irrelevant.
    std::set<std::string> specific;
    for (int state = 0; state < DIAG_STATE_COUNT; ++state)
    {
        if (StateUtilities::IsStateODBCSpecific(static_cast<DiagState>(state)))
        {
            specific.insert(GetDiagStateSqlState(state));
        }
    }
    const std::set<std::string> expected = { "01S00", "01S01", "01S02", "01S06", "01S07", "07S01", "08S01", "21S01", "21S02",
        "25S01", "25S02", "25S03", "42S01", "42S02", "42S11", "42S12", "42S21", "42S22", "HY095", "HY097", "HY098", "HY099",
        "HY100", "HY101", "HY105", "HY107", "HY109", "HY110", "HY111", "HYT00", "HYT01", "IM007", "IM008" };
    // The constant is checked against the list and the list against the function, so adding an
    // ODBC-specific state means changing all three together.
    EXPECT_EQ(StateUtilities::ODBC_SPECIFIC_STATE_COUNT, expected.size());
    EXPECT_EQ(expected, specific);
}

TEST(StateUtilities, ConvertsToODBC2xStates)
{
    // The pairs cover states with an entry of their own and those without one. An unknown subclass
    // of 01 falls back to the general warning (01ZZZ gives 01000), and an unknown class to the
    // general error (ZZ123 gives S1000). Converting twice is not harmless: HY001 gives S1001, but
    // S1001 as input gives S1000.
    const struct
    {
        const char* m_3x;
        const char* m_2x;
    } cases[] = {
        { "07009", "S1002" }, { "HY001", "S1001" }, { "HYC00", "S1C00" }, { "07005", "24000" }, { "42S02", "S0002" },
        { "42S22", "S0022" }, { "01S07", "01000" }, { "01S02", "01S02" }, { "01004", "01004" }, { "40002", "S1000" },
        { "HYT00", "S1000" }, { "HYT01", "S1000" }, { "HY000", "S1000" }, { "HY024", "S1000" }, { "S1002", "S1002" },
        { "S1T00", "S1T00" }, { "S1001", "S1000" }, { "01ZZZ", "01000" }, { "ZZ123", "S1000" }, { "IM009", "IM009" },
        { "HY093", "S1093" }, { "08S01", "08S01" }, { "22018", "S1000" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.m_2x, To2x(c.m_3x)) << c.m_3x;
    }
    // Every state of the diagnostic table but 40002 has its own entry.
    for (int state = 0; state < DIAG_STATE_COUNT; ++state)
    {
        // Two lookups by the same enum value must agree on the text, which catches a table whose
        // rows are out of step with the enum.
        const SQLState sqlState = StateUtilities::GetODBC3xState(static_cast<DiagState>(state));
        EXPECT_EQ(GetDiagStateSqlState(state), std::string(sqlState.c_str()));
    }
}

TEST(StateUtilities, Origins)
{
    // The class is the first two characters. 01S07 is on the ODBC-specific list above, yet its
    // class 01 still has the ISO origin.
    EXPECT_EQ("ODBC 3.0", Utf8(StateUtilities::GetClassOrigin(SQLState::FromString("IM008"))));
    EXPECT_EQ("ISO 9075", Utf8(StateUtilities::GetClassOrigin(SQLState::FromString("HY000"))));
    EXPECT_EQ("ISO 9075", Utf8(StateUtilities::GetClassOrigin(SQLState::FromString("01S07"))));
    EXPECT_EQ("ODBC 3.0", Utf8(StateUtilities::GetSubclassOrigin(DIAG_FRACTIONAL_TRUNC)));
    EXPECT_EQ("ISO 9075", Utf8(StateUtilities::GetSubclassOrigin(DIAG_UNABLE_TO_LOAD_TRANSLATION_LIB)));
    EXPECT_EQ("ISO 9075", Utf8(StateUtilities::GetSubclassOrigin(DIAG_OPTL_FEAT_NOT_IMPLD)));
    EXPECT_EQ("ISO 9075", Utf8(StateUtilities::GetSubclassOrigin(static_cast<DiagState>(107))));
    // DIAG_INVALID is answered with the ISO origin instead of an exception.
    EXPECT_EQ("ISO 9075", Utf8(StateUtilities::GetSubclassOrigin(DIAG_INVALID)));
    EXPECT_FALSE(StateUtilities::IsStateODBCSpecific(static_cast<DiagState>(500)));
}
