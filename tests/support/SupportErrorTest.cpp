/*
 * Pins the table of support errors and the exception classes built on it. Each error type is an
 * index into the table, whose row gives a diagnostic state and a message key; SupportError pairs
 * that row with a row and column number, and the exceptions pass all of this on to whoever catches
 * them. The first tests check the table and SupportError, the later ones how each constructor
 * fills an exception and which base classes can catch it.
 */
#include "support/BadPrecisionException.h"
#include "support/BadScaleException.h"
#include "support/ErrorLocation.h"
#include "support/InvalidArgumentException.h"
#include "support/InvalidOperationException.h"
#include "support/InvalidTypeConversionException.h"
#include "support/NumberConversionInvalidDataException.h"
#include "support/NumberConversionOutOfRangeException.h"
#include "support/SQLState.h"
#include "support/StartupInitException.h"
#include "support/SupportError.h"
#include "support/SupportException.h"

#include <gtest/gtest.h>

#include <string>

using namespace Kolvo::Support;

namespace
{
    // Turns wide strings into UTF-8 so that they compare with plain literals and print readably on
    // failure.
    std::string Utf8(const kolvo_wstring& in_text)
    {
        return in_text.GetAsAnsiString(ENC_UTF8);
    }
}

TEST(SupportErrorTest, TableHas72RowsIndexedByType)
{
    // Asserted first, because the loop indexes the table up to this count.
    ASSERT_EQ(72, SUPPORT_ERROR_TYPE_COUNT);
    int warnings = 0;
    int dataErrors = 0;
    int general = 0;
    for (int type = 0; type < SUPPORT_ERROR_TYPE_COUNT; ++type)
    {
        const SupportError::Row& row = SupportError::s_errorTable[type];
        // A row added or moved out of place would give every type after it the wrong state and
        // key. This finds the first such row.
        EXPECT_EQ(type, row.m_type);
        // Asserted because the next line reads through the pointer.
        ASSERT_NE(nullptr, row.m_msgKey);
        EXPECT_NE('\0', row.m_msgKey[0]);
        if (row.m_diagState == DIAG_STR_RIGHT_TRUNC || row.m_diagState == DIAG_FRACTIONAL_TRUNC)
        {
            ++warnings;
        }
        else if (row.m_diagState == DIAG_GENERAL_ERROR)
        {
            ++general;
        }
        else
        {
            ++dataErrors;
        }
    }
    // 0 to 29 carry conversion outcomes; 57 to 59 HY004 and HY013; the rest HY000.
    EXPECT_EQ(2, warnings);
    // Types 0 to 29 are 30 rows, two of them the truncation warnings, which leaves 28. Types 57 to
    // 59 add three.
    EXPECT_EQ(28 + 3, dataErrors);
    // The remaining 39 rows, so the three counts together cover all 72.
    EXPECT_EQ(72 - 2 - 31, general);
}

TEST(SupportErrorTest, RowsCarryStateAndKey)
{
    // Holds the number beside the enumerator, so that renumbering the enum fails here even if the
    // table moves along with it.
    struct Case
    {
        SupportErrorType type;
        int number;
        const char* sqlState;
        const char* key;
    } cases[] = {
        {ZV_ERR_STR_RIGHT_TRUNC, 0, "01004", "StrRightTrunc"},
        {ZV_ERR_FRACTIONAL_TRUNC, 1, "01S07", "FractionalTrunc"},
        {ZV_ERR_INVALID_MULTI_FIELD_INTERVAL_CONVERSION, 3, "07006", "InvalidMultiFieldIntervalConversion"},
        {ZV_ERR_NUMERIC_VAL_OUT_OF_RANGE, 5, "22003", "NumericValOutOfRange"},
        {ZV_ERR_INVALID_DATE_FORMAT, 7, "22007", "InvalidDateFormat"},
        {ZV_ERR_INVALID_SINGLE_FIELD_INTERVAL_VALUE, 22, "22007", "InvalidSingleFieldIntervalValue"},
        {ZV_ERR_INTERVAL_ARITH_OVERFLOW, 23, "22008", "IntervalArithOverflow"},
        {ZV_ERR_FRACTIONAL_PRECISION_EXCEEDED, 27, "22015", "FractionalPrecisionExceeded"},
        {ZV_ERR_INVALID_GUID_VALUE, 29, "22018", "InvalidGuidValue"},
        {ZV_ERR_INVALID_ARG, 32, "HY000", "InvalidArgument"},
        {ZV_ERR_INVALID_ARG_PARAM, 33, "HY000", "InvalidArgumentParam"},
        {ZV_ERR_INVALID_OPR, 34, "HY000", "InvalidOperation"},
        {ZV_ERR_DATA_CONV_ALG_NOT_SUPPORTED, 37, "HY000", "DataConvAlgorithmNotSupported"},
        {ZV_ERR_TDW_C_TYPE_NOT_FOUND, 40, "HY000", "TDWTypeNotFoundForCType"},
        {ZV_ERR_TDW_SQL_TYPE_NOT_FOUND, 46, "HY000", "TDWTypeNotFoundForSqlType"},
        {ZV_ERR_PREC_EXCEEDED, 52, "HY000", "MaxPrecisionExceeded"},
        {ZV_ERR_INVALID_SQL_TYPE, 56, "HY000", "SQLTypeNotSupported"},
        {ZV_ERR_INVALID_PARAM_SQL_DATA_TYPE, 57, "HY004", "InvalidParamSqlDataType"},
        {ZV_ERR_OUT_OF_MEMORY, 58, "HY013", "OutOfMemoryError"},
        {ZV_ERR_OUT_OF_MEM_TO_SERIALIZE, 59, "HY013", "OutOfMemToSerialize"},
        {ZV_ERR_GSSAPI_DELAY_LOAD_FAILED, 62, "HY000", "GSSAPILoadFailed"},
        {ZV_ERR_FAILED_GET_USERNAME, 64, "HY000", "FailedToGetUsername"},
        {ZV_ERR_SWAP_LIMIT, 71, "HY000", "SwapLimitErr"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(c.number, static_cast<int>(c.type));
        SupportError error(c.type);
        EXPECT_STREQ(c.sqlState, SQLState(error.GetDiagState()).c_str());
        EXPECT_EQ(c.key, Utf8(error.GetMsgKey()));
        // An error made from a type alone has no position, which is shown by -1 for both row and
        // column.
        EXPECT_EQ(-1, error.GetRowNumber());
        EXPECT_EQ(-1, error.GetColNumber());
    }
}

TEST(SupportErrorTest, InitKeepsRowAndColumn)
{
    SupportError error(ZV_ERR_STR_RIGHT_TRUNC, 8, 2);
    // Replaces the type, and with it the state and the key, but leaves the position from the
    // constructor as it was.
    error.Init(ZV_ERR_OUT_OF_MEMORY);
    EXPECT_EQ(DIAG_MEM_MGMT_ERR, error.GetDiagState());
    EXPECT_EQ("OutOfMemoryError", Utf8(error.GetMsgKey()));
    EXPECT_EQ(8, error.GetRowNumber());
    EXPECT_EQ(2, error.GetColNumber());
}

TEST(SupportExceptionTest, KindsCarryTheirErrorAndCatchAsTheirBases)
{
    const std::vector<kolvo_wstring> params(1, kolvo_wstring(L"p"));
    SupportError rowError(ZV_ERR_NUMERIC_VAL_OUT_OF_RANGE, 9, 4);

    // The braces are needed: with parentheses this line would declare a function that takes a
    // SupportError, not an object.
    SupportException plain{SupportError(ZV_ERR_NUMERIC_VAL_OUT_OF_RANGE)};
    EXPECT_EQ(DIAG_NUMERIC_VALUE_OUT_OF_RANGE, plain.GetStateKey());
    EXPECT_STREQ("22003", SQLState(plain.GetStateKey()).c_str());
    EXPECT_EQ(SUPPORT_ERROR, plain.GetComponentId());
    EXPECT_EQ("NumericValOutOfRange", Utf8(plain.GetMessageKeyOrText()));
    EXPECT_FALSE(plain.HasMessageParams());

    // The position travels inside the SupportError; the exception takes no row or column of its
    // own.
    SupportException withRow(rowError, params);
    EXPECT_EQ(9, withRow.GetRowNumber());
    EXPECT_EQ(4, withRow.GetColumnNumber());
    EXPECT_TRUE(withRow.HasMessageParams());

    try
    {
        // Caught only while BadTypeMetadataException is a base of the thrown class. Otherwise the
        // exception leaves the test body and fails the test.
        throw BadPrecisionException(SupportError(ZV_ERR_PREC_EXCEEDED), params);
    }
    catch (const BadTypeMetadataException& e)
    {
        EXPECT_EQ("MaxPrecisionExceeded", Utf8(e.GetMessageKeyOrText()));
    }
    try
    {
        throw BadScaleException(SupportError(ZV_ERR_SCALE_LESS_THAN_ZERO));
    }
    catch (const SupportException& e)
    {
        EXPECT_EQ("ScaleLessThanZero", Utf8(e.GetMessageKeyOrText()));
    }
    try
    {
        throw InvalidTypeConversionException(SupportError(ZV_ERR_DATA_CONV_ALG_NOT_SUPPORTED), params);
    }
    catch (const ErrorException& e)
    {
        EXPECT_EQ(SUPPORT_ERROR, e.GetComponentId());
    }
}

TEST(SupportExceptionTest, ArgumentAndOperationForms)
{
    // The order is argument, place, line number, with the number as text.
    const std::vector<kolvo_wstring> where = ArgumentErrorParams("in_value", "support/Thing", 12);
    ASSERT_EQ(3u, where.size());
    EXPECT_EQ("in_value", Utf8(where[0]));
    EXPECT_EQ("support/Thing", Utf8(where[1]));
    EXPECT_EQ("12", Utf8(where[2]));
    EXPECT_EQ(2u, LocationErrorParams("f", 1).size());
    // The operation comes first here, where ArgumentErrorParams has the argument.
    EXPECT_EQ("Wait(mSec)", Utf8(OperationErrorParams("Wait(mSec)", "f", 84)[0]));

    // The state comes from the error's table row, and the row number from the error itself.
    InvalidArgumentException fromError(SupportError(ZV_ERR_INVALID_ARG_PARAM, 3, 1), where);
    EXPECT_EQ(DIAG_GENERAL_ERROR, fromError.GetStateKey());
    EXPECT_EQ(SUPPORT_ERROR, fromError.GetComponentId());
    EXPECT_EQ("InvalidArgumentParam", Utf8(fromError.GetMessageKeyOrText()));
    EXPECT_EQ(3, fromError.GetRowNumber());

    // The state and component given to the constructor win over those of the error, which still
    // supplies the message key.
    InvalidArgumentException fromStateAndError(
        DIAG_INVALID_ATTR_VAL, ODBC_ERROR, SupportError(ZV_ERR_INVALID_ARG), std::vector<kolvo_wstring>());
    EXPECT_EQ(DIAG_INVALID_ATTR_VAL, fromStateAndError.GetStateKey());
    EXPECT_EQ(ODBC_ERROR, fromStateAndError.GetComponentId());
    EXPECT_EQ("InvalidArgument", Utf8(fromStateAndError.GetMessageKeyOrText()));

    InvalidOperationException fromKey(DIAG_FUNC_SQNCE_ERR, SQLENGINE_ERROR, ZV_EK_INVALID_OPR, std::vector<kolvo_wstring>());
    EXPECT_EQ(DIAG_FUNC_SQNCE_ERR, fromKey.GetStateKey());
    EXPECT_EQ(SQLENGINE_ERROR, fromKey.GetComponentId());
    EXPECT_EQ("InvalidOperation", Utf8(fromKey.GetMessageKeyOrText()));
    // The list passed in is empty, yet the exception counts as having parameters. In the test
    // above, one built without a list does not.
    EXPECT_TRUE(fromKey.HasMessageParams());
    EXPECT_EQ(-1, fromKey.GetRowNumber());
    EXPECT_EQ(-1, fromKey.GetColumnNumber());
    EXPECT_EQ("InvalidArgument", Utf8(kolvo_wstring(ZV_EK_INVALID_ARG)));
}

TEST(SupportExceptionTest, ProductFamilyIsAlwaysAGeneralSupportError)
{
    const std::vector<kolvo_wstring> params(1, kolvo_wstring(L"12x"));
    // Each element is copied into a plain ErrorException, which drops the derived part. The loop
    // thus checks what the base class itself carries.
    ErrorException cases[] = {
        ProductException(L"ThreadCreationFailed"),
        ProductException(L"CannotOpenFile", params),
        StartupInitException(L"DriverManagerEncoding setting is not a legal encoding."),
        NumberConversionInvalidDataException(L"StrToNumConvFailed", params),
        NumberConversionOutOfRangeException(L"StrToNumConvFailedOverflow", params),
    };
    for (const ErrorException& e : cases)
    {
        EXPECT_EQ(DIAG_GENERAL_ERROR, e.GetStateKey());
        EXPECT_EQ(SUPPORT_ERROR, e.GetComponentId());
        EXPECT_EQ(-1, e.GetRowNumber());
        EXPECT_EQ(-1, e.GetColumnNumber());
    }
    // The parameters belong to the base part, so they outlast that copy.
    EXPECT_TRUE(cases[1].HasMessageParams());
    try
    {
        // The array above loses the derived types, so the way from the out-of-range class to
        // NumberConversionException needs a real throw.
        throw NumberConversionOutOfRangeException(L"StrToNumConvFailedUnsigned", params);
    }
    catch (const NumberConversionException& e)
    {
        EXPECT_EQ("StrToNumConvFailedUnsigned", Utf8(e.GetMessageKeyOrText()));
    }
}
