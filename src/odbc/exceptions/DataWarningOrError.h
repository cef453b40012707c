// The outcome of converting one output value, warning or error, carried from
// the output converters to the cursor, which fills in its row and column and
// posts it to the statement's diagnostics.
#ifndef KOLVO_ODBC_DATAWARNINGORERROR_H
#define KOLVO_ODBC_DATAWARNINGORERROR_H

#include "support/ErrorException.h"

namespace Kolvo
{
namespace ODBC
{
    class DataWarningOrError : public Support::ErrorException
    {
    public:
        DataWarningOrError(
            bool in_isError, Support::DiagState in_state, const Support::kolvo_wstring& in_msgKey, long long in_rowNum, int in_colNum);

        // The state and kind from a conversion result code (see
        // SetDiagStateForConversionResult).
        DataWarningOrError(int in_conversionResult, const Support::kolvo_wstring& in_msgKey, long long in_rowNum, int in_colNum);

        // 2 and 3: 22007; 4: 22018; 5: 22003 (errors); 6: 01004 and 7: 01S07
        // (warnings); 8: HY001; any other code HY000 (errors).
        void SetDiagStateForConversionResult(int in_conversionResult);

        bool IsError() const { return m_isError; }

    private:
        bool m_isError;
    };
}
}

#endif
