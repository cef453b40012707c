/*
 * Turns the result of converting one output value into a diagnostic with a state and an
 * error-or-warning flag. A caller either gives both directly or passes a conversion code, which is
 * looked up in one fixed table. The base exception carries the state, message key, row and column,
 * while the flag is kept here.
 */
#include "odbc/exceptions/DataWarningOrError.h"

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    namespace
    {
        struct ResultState
        {
            int m_result;
            DiagState m_state;
            bool m_isError;
        };

        const ResultState s_resultStates[] = {
            { 2, DIAG_INVALID_DATETIME_FORMAT, true },
            { 3, DIAG_INVALID_DATETIME_FORMAT, true },
            { 4, DIAG_INVALID_CHAR_VALUE_FOR_CAST, true },
            { 5, DIAG_NUMERIC_VALUE_OUT_OF_RANGE, true },
            { 6, DIAG_STR_RIGHT_TRUNC, false },
            { 7, DIAG_FRACTIONAL_TRUNC, false },
            { 8, DIAG_MEM_ALLOC_ERR, true },
        };
    }

    DataWarningOrError::DataWarningOrError(
        bool in_isError, DiagState in_state, const kolvo_wstring& in_msgKey, long long in_rowNum, int in_colNum) :
        ErrorException(in_state, ODBC_ERROR, in_msgKey, in_rowNum, in_colNum),
        m_isError(in_isError)
    {
    }

    // The base needs a state before the code can be looked up, so it starts as a general error and
    // the body replaces that.
    DataWarningOrError::DataWarningOrError(
        int in_conversionResult, const kolvo_wstring& in_msgKey, long long in_rowNum, int in_colNum) :
        ErrorException(DIAG_GENERAL_ERROR, ODBC_ERROR, in_msgKey, in_rowNum, in_colNum),
        m_isError(true)
    {
        SetDiagStateForConversionResult(in_conversionResult);
    }

    void DataWarningOrError::SetDiagStateForConversionResult(int in_conversionResult)
    {
        for (const ResultState& row : s_resultStates)
        {
            if (row.m_result == in_conversionResult)
            {
                SetStateKey(row.m_state);
                m_isError = row.m_isError;
                return;
            }
        }
        // A code without a row, such as 9, ends as an error, so an unknown result is not taken for
        // a warning.
        SetStateKey(DIAG_GENERAL_ERROR);
        m_isError = true;
    }
}
}
