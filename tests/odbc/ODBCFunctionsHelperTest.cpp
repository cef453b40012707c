// The answers of SQLGetFunctions in its three forms.
#include "odbc/functions/ODBCFunctionsHelper.h"

#include <gtest/gtest.h>

#include <sqlext.h>

#include <algorithm>
#include <numeric>
#include <vector>

using Kolvo::ODBC::ODBCFunctionsHelper;

namespace
{
    bool InBitmap(const std::vector<uint16_t>& in_bitmap, int in_id)
    {
        // The macro tests bit id % 16 of word id / 16, so an id must stay below 250 * 16 = 4000,
        // the range of the full bitmap.
        return SQL_FUNC_EXISTS(in_bitmap.data(), in_id) == SQL_TRUE;
    }

    uint16_t Single(int in_id, int in_version)
    {
        // Neither 0 nor 1, so an answer that was never written fails the comparisons.
        uint16_t supported = 99;
        ODBCFunctionsHelper::FunctionIsSupported(static_cast<uint16_t>(in_id), &supported, in_version);
        return supported;
    }
}

TEST(ODBCFunctionsHelper, TheThreeFormsAgree)
{
    // Both are filled with values that show up if left unwritten: a 7 fails the comparison with 0
    // or 1, and a stray bit counts as a declared function.
    std::vector<uint16_t> odbc2(100, 7);
    std::vector<uint16_t> odbc3(SQL_API_ODBC3_ALL_FUNCTIONS_SIZE, 0xFFFF);
    ODBCFunctionsHelper::GetFunctionsODBC2(odbc2.data());
    ODBCFunctionsHelper::GetFunctionsODBC3(odbc3.data());
    EXPECT_EQ(54, std::accumulate(odbc2.begin(), odbc2.end(), 0));

    // Ids an ODBC 2 application is told are supported even where the bitmap lacks them. Id 10,
    // SQLError, has its bit clear and is 0 for ODBC 3, but 1 for ODBC 2 and in the array.
    const std::vector<int> mapped = { 1, 2, 3, 6, 10, 14, 15, 22, 23, 42, 46, 50, 51, 64 };
    int declared = 0;
    for (int id = 0; id < SQL_API_ODBC3_ALL_FUNCTIONS_SIZE * 16; ++id)
    {
        const bool inTable = InBitmap(odbc3, id);
        declared += inTable ? 1 : 0;
        EXPECT_EQ(inTable ? 1 : 0, Single(id, SQL_OV_ODBC3)) << id;
        const bool isMapped = std::find(mapped.begin(), mapped.end(), id) != mapped.end();
        EXPECT_EQ((inTable || isMapped) ? 1 : 0, Single(id, SQL_OV_ODBC2)) << id;
        // The ODBC 2 array has 100 entries, so larger ids have no place in it.
        if (id < 100)
        {
            EXPECT_EQ((inTable || isMapped) ? 1 : 0, odbc2[id]) << id;
        }
    }
    // The bits set over all 4000 ids must add up to the constant, so the two have to change
    // together.
    EXPECT_EQ(static_cast<int>(ODBCFunctionsHelper::SUPPORTED_FUNCTION_COUNT), declared);
}

TEST(ODBCFunctionsHelper, DeclaredAndUndeclaredFunctions)
{
    std::vector<uint16_t> odbc2(100);
    std::vector<uint16_t> odbc3(SQL_API_ODBC3_ALL_FUNCTIONS_SIZE);
    ODBCFunctionsHelper::GetFunctionsODBC2(odbc2.data());
    ODBCFunctionsHelper::GetFunctionsODBC3(odbc3.data());
    // Not declared although exported (SQLSetPos), or not offered at all.
    for (int id : { SQL_API_SQLSETPOS, SQL_API_SQLBULKOPERATIONS, SQL_API_SQLSETSCROLLOPTIONS })
    {
        EXPECT_EQ(0, odbc2[id]) << id;
        EXPECT_FALSE(InBitmap(odbc3, id)) << id;
        EXPECT_EQ(0, Single(id, SQL_OV_ODBC3)) << id;
    }
    // The ODBC 2 array is left out here because SQLAllocHandle is 1001, far beyond its 100
    // entries.
    for (int id : { SQL_API_SQLDATASOURCES, SQL_API_SQLDRIVERS, SQL_API_SQLALLOCHANDLE, SQL_API_SQLTABLES })
    {
        EXPECT_EQ(1, Single(id, SQL_OV_ODBC3_80)) << id;
        EXPECT_TRUE(InBitmap(odbc3, id)) << id;
    }
    // SQLCancelHandle under 1022, bit 14 of word 63, not under 1550.
    EXPECT_EQ(1, Single(1022, SQL_OV_ODBC3_80));
    EXPECT_EQ(0, Single(1550, SQL_OV_ODBC3_80));
    // 63 * 16 + 14 = 1022. Reading the word directly checks the layout without the macro.
    EXPECT_EQ(1 << 14, odbc3[63] & (1 << 14));
    // SQLError: in the ODBC 2 array always, singly only for an ODBC 2 application.
    EXPECT_EQ(1, odbc2[SQL_API_SQLERROR]);
    EXPECT_EQ(1, Single(SQL_API_SQLERROR, SQL_OV_ODBC2));
    EXPECT_EQ(0, Single(SQL_API_SQLERROR, SQL_OV_ODBC3));
    EXPECT_FALSE(InBitmap(odbc3, SQL_API_SQLERROR));
    // SQLColAttributes shares its number with SQLColAttribute.
    EXPECT_TRUE(InBitmap(odbc3, SQL_API_SQLCOLATTRIBUTES));
}
