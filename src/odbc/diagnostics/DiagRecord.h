// One error or warning in a handle's diagnostic area. Its text is its own
// copy, or a text that the diagnostic manager owns and shares among many
// records (the string-truncation warning). The rank orders records within a
// row; it is computed just before a sort.
#ifndef KOLVO_ODBC_DIAGRECORD_H
#define KOLVO_ODBC_DIAGRECORD_H

#include "support/DiagState.h"
#include "support/SQLState.h"
#include "support/kolvo_wstring.h"

#include <cstdint>

namespace Kolvo
{
namespace ODBC
{
    class DiagRecord
    {
    public:
        DiagRecord();

        DiagRecord(const DiagRecord&) = delete;
        DiagRecord& operator=(const DiagRecord&) = delete;

        // With in_copyText the record keeps its own copy of the text;
        // otherwise it points to in_text, which must outlive it.
        void InitializeRecord(
            int64_t in_rowNumber,
            int32_t in_columnNumber,
            Support::DiagState in_state,
            const Support::SQLState& in_sqlState,
            int32_t in_nativeErrorCode,
            const Support::kolvo_wstring* in_text,
            bool in_copyText);

        void UpdateRank() { m_rank = GetSqlStateRank(*this); }

        // Class 02: 100. Class 01: 1, or 0 for an ODBC-defined state. Any
        // other class: 250 for the transaction states, else 200, plus 1 for
        // an ISO-defined state.
        static int32_t GetSqlStateRank(const DiagRecord& in_record);

        // ODBC order: lower row numbers first, then higher ranks.
        static bool RecordCompare(const DiagRecord& in_left, const DiagRecord& in_right);

        const Support::kolvo_wstring& GetText() const { return *m_text; }
        int64_t GetRowNumber() const { return m_rowNumber; }
        int32_t GetColumnNumber() const { return m_columnNumber; }
        Support::DiagState GetDiagState() const { return m_state; }
        const Support::SQLState& GetSQLState() const { return m_sqlState; }
        int32_t GetRank() const { return m_rank; }
        int32_t GetNativeErrorCode() const { return m_nativeErrorCode; }

    private:
        Support::kolvo_wstring m_ownText;
        const Support::kolvo_wstring* m_text;
        int64_t m_rowNumber;
        int32_t m_columnNumber;
        Support::DiagState m_state;
        Support::SQLState m_sqlState;
        int32_t m_rank;
        int32_t m_nativeErrorCode;
    };
}
}

#endif
